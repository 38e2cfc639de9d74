// With no Evolution Data Server on the bus, the to-do list stays local and linking says so at once.

#include "edsplatform.h"
#include "organiser/todostore.h"
#include "testmain.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace velmorix;

class TestNoEds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linkingSetsProblemWithinASecond() {
        auto &store = TodoStore::instance();
        store.add(u"stays here"_s);
        QVERIFY(store.linkable());
        QElapsedTimer t;
        t.start();
        store.setLinked(true);
        QTRY_VERIFY_WITH_TIMEOUT(store.problem(), 1000);
        QVERIFY(t.elapsed() < 1000);
        QVERIFY(!store.linked());
        QCOMPARE(store.items().size(), 1);
        QVERIFY(!organiser::useReminders.read());
    }
};

VELMORIX_TEST_MAIN_APP(QGuiApplication, TestNoEds, ::velmorix::test::installEdsPlatform())
#include "tst_noeds.moc"
