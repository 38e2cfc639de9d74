// The record list brings its rows to a new list row by row: a record with the same key keeps
// its row, a changed record is announced in place, and only the rows out of order move.
#include "app/core/recordlist.h"
#include "testmain.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

struct Note {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(int value MEMBER value)
public:
    QString id;
    int value = 0;
    bool operator==(const Note &) const = default;
};

/// "a b=2 c": notes a, b and c in that order, b of value 2 and the others of value 0.
QList<Note> notes(const QString &text) {
    QList<Note> out;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(u'=');
        out << Note{parts[0], parts.size() > 1 ? parts[1].toInt() : 0};
    }
    return out;
}

} // namespace

class TestRecordList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void assignChangesOnlyWhatDiffers_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("changed");
        QTest::addRow("from nothing") << "" << "a b c" << 0 << 3 << 0 << 0;
        QTest::addRow("to nothing") << "a b c" << "" << 3 << 0 << 0 << 0;
        QTest::addRow("insert between") << "a c" << "a b c d" << 0 << 2 << 0 << 0;
        QTest::addRow("remove between") << "a b c d" << "a d" << 2 << 0 << 0 << 0;
        QTest::addRow("first to last") << "a b c d" << "b c d a" << 0 << 0 << 1 << 0;
        QTest::addRow("reversed") << "a b c" << "c b a" << 0 << 0 << 2 << 0;
        QTest::addRow("change in place") << "a b c" << "a b=2 c" << 0 << 0 << 0 << 1;
        QTest::addRow("moved and changed") << "a b c" << "c=5 a b" << 0 << 0 << 1 << 1;
        QTest::addRow("all at once") << "a b c d e" << "e x b=1 d" << 2 << 1 << 1 << 1;
        QTest::addRow("a key twice") << "a a b" << "b a" << 1 << 0 << 1 << 0;
        QTest::addRow("the same") << "a b=1" << "a b=1" << 0 << 0 << 0 << 0;
    }
    void assignChangesOnlyWhatDiffers() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, removed);
        QFETCH(int, inserted);
        QFETCH(int, moved);
        QFETCH(int, changed);
        RecordList<Note> list;
        list.assign(notes(from));
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // a persistent index on every row, to see where each one ends up
        QList<QPersistentModelIndex> kept;
        for (int r = 0; r < list.count(); ++r)
            kept << QPersistentModelIndex(list.index(r));
        QSignalSpy removes(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserts(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy moves(&list, &QAbstractItemModel::rowsMoved);
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy counts(&list, &RecordListBase::countChanged);

        list.assign(notes(to));
        QCOMPARE(list.items(), notes(to));
        const auto rows = [](const QSignalSpy &spy) {
            int n = 0;
            for (const QList<QVariant> &signal : spy)
                n += signal.at(2).toInt() - signal.at(1).toInt() + 1;
            return n;
        };
        QCOMPARE(rows(removes), removed);
        QCOMPARE(rows(inserts), inserted);
        QCOMPARE(moves.size(), moved);
        QCOMPARE(changes.size(), changed);
        QCOMPARE(counts.size(), notes(from).size() == notes(to).size() ? 0 : 1);
        // every row that was not removed is still the row of its key
        qsizetype valid = 0;
        for (qsizetype r = 0; r < kept.size(); ++r) {
            if (!kept[r].isValid())
                continue;
            ++valid;
            QCOMPARE(list.items()[kept[r].row()].id, notes(from)[r].id);
        }
        QCOMPARE(valid, kept.size() - removed);
    }

    void upsertChangesOneRowOrAppends() {
        RecordList<Note> list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.assign(notes(u"a b"_s));
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        list.upsert(Note{u"a"_s, 7});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toModelIndex().row(), 0);
        list.upsert(Note{u"a"_s, 7}); // the same record: nothing to say
        QCOMPARE(changed.size(), 1);
        list.upsert(Note{u"c"_s, 1});
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(list.items(), notes(u"a=7 b c=1"_s));
        QVERIFY(list.remove(u"b"_s));
        QVERIFY(!list.remove(u"b"_s));
        QCOMPARE(list.items(), notes(u"a=7 c=1"_s));
        // the roles are the record's properties
        QCOMPARE(list.roleNames().value(Qt::UserRole + 2), QByteArray("value"));
        QCOMPARE(list.data(list.index(1), Qt::UserRole + 2), QVariant(1));
    }
};

VELMORIX_TEST_MAIN(TestRecordList)
#include "tst_recordlist.moc"
