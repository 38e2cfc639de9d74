// The code tab's terminals section as the user sees it: the tracker's states, the rows in the
// list's order with their marks, and a click that brings a pane forward.
#include "agents/Agents/agenthub.h"
#include "agents/Terminals/termcenter.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "app/core/resets.h"
#include "island/Requests/islandrequests.h"
#include "testmain.h"
#include "viewhost.h"

#include <QtQuick/QQuickItem>

using namespace velmorix;
using namespace Qt::StringLiterals;

using test::findItem;
using test::showsText;

namespace {

QString record(qint64 window, const QString &tty, const QString &title, const QString &name, const QString &program) {
    return QStringList{u"@%1"_s.arg(window), u"/dev/"_s + tty, u"false"_s, u"false"_s, title, name, program}.join(QChar(0x1f)) +
           QChar(0x1e) + u'\n';
}

} // namespace

class TestTermList : public QObject {
    Q_OBJECT
    test::ViewHost host;
    QQuickItem *list = nullptr;

    QQuickItem *shown(const QString &name) { return findItem(list, name, true); }

private Q_SLOTS:
    void init() {
        platform::fake().reset();
        resetShared();
        Prefs::instance().setLanguage(u"en"_s);
        Language::instance().apply();
        // A server that answers, and a tmux that never runs: the listings are the test's own.
        platform::fake().terminals.answer = platform::Terminals::Access::usable;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PATH"_s, u"/nonexistent"_s);
        TermCenter::instance().runner().setEnvironment(env);
        QQuickItem *root = host.show("import QtQuick\nimport Velmorix.Code\n"
                  "Rectangle { width: 680; height: 234; color: \"black\"\n"
                  "  TermList { objectName: \"list\"; anchors.fill: parent } }");
        QVERIFY2(root, qPrintable(host.error()));
        list = findItem(root, u"list"_s, false);
        QVERIFY(list);
    }
    void cleanup() {
        host.reset();
        TermCenter::instance().setOn(false);
        TermCenter::instance().runner().setEnvironment(QProcessEnvironment::systemEnvironment());
    }

    void statesInTheirOrder() {
        auto &tc = TermCenter::instance();
        QVERIFY(shown(u"termIntro"_s));
        QVERIFY(showsText(list, u"Find the right terminal"_s));
        tc.setOn(true);
        QVERIFY(shown(u"termWaiting"_s)); // before the first listing
        QTRY_VERIFY(!tc.busy());          // tmux could not run: still waiting
        QVERIFY(shown(u"termWaiting"_s));
        tc.received({QString(), 0});
        QVERIFY(shown(u"termNone"_s));
        QVERIFY(showsText(list, u"No Terminal window"_s));
        tc.received({record(3, u"pts/5"_s, u"✳ Done"_s, u"/src/api — w"_s, u"claude"_s), 0});
        QVERIFY(shown(u"termRows"_s));
        tc.received({std::nullopt, Runner::refused});
        QVERIFY(shown(u"termRefused"_s)); // though the rows are still there
        QCOMPARE(tc.items().size(), 1);
        QVERIFY(showsText(list, u"Try again"_s));
        QVERIFY(!showsText(list, u"Open Settings"_s));
    }

    void rowsFinishedFirstWithTheirMarks() {
        auto &tc = TermCenter::instance();
        tc.setOn(true);
        QTRY_VERIFY(!tc.busy());
        tc.received({record(3, u"pts/5"_s, u"⠋ Fix tests"_s, u"/src/api — w"_s, u"claude"_s) +
                         record(1, u"pts/7"_s, u""_s, u"/src/web — w"_s, u"sleep"_s) +
                         record(3, u"pts/2"_s, u"✳ Done"_s, u"/src/docs — w"_s, u"vim"_s),
                     0});
        tc.markUnseen(u"pts/5"_s);
        QStringList order;
        for (int i = 0; i < tc.rowList()->count(); ++i)
            order << tc.rowList()->data(tc.rowList()->index(i), tc.rowList()->roleNames().key("tty")).toString();
        QCOMPARE(order, (QStringList{u"pts/5"_s, u"pts/7"_s, u"pts/2"_s}));
        QTRY_VERIFY(showsText(list, u"Finished"_s));
        QVERIFY(showsText(list, u"Ready"_s));
        QVERIFY(showsText(list, u"Open"_s));
        QVERIFY(!showsText(list, u"Working"_s)); // the unseen mark goes before its state
        QVERIFY(showsText(list, u"docs  ·  vim"_s));
        QVERIFY(showsText(list, u"web"_s)); // the program equals the title: only the folder
    }
};

VELMORIX_TEST_MAIN(TestTermList)
#include "tst_termlist.moc"
