// Waking from sleep as logind tells it, on a private system bus with python3-dbusmock's logind:
// PrepareForSleep(false) from logind wakes us once; going to sleep, and the same signal sent by
// another program, do not.

#include "platform/linux/logindsleep.h"
#include "testmain.h"

#include <QtCore/QProcess>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace velmorix;

namespace {
bool gdbus(const QStringList &args) {
    QProcess p;
    p.start(u"gdbus"_s, QStringList{args.first(), u"--system"_s} + args.mid(1));
    return p.waitForFinished(5000) && p.exitCode() == 0;
}
bool logindSays(bool sleeping) {
    return gdbus({u"call"_s, u"--dest"_s, u"org.freedesktop.login1"_s, u"--object-path"_s, u"/org/freedesktop/login1"_s,
                  u"--method"_s, u"org.freedesktop.DBus.Mock.EmitSignal"_s, u"org.freedesktop.login1.Manager"_s,
                  u"PrepareForSleep"_s, u"b"_s, sleeping ? u"[<true>]"_s : u"[<false>]"_s});
}
} // namespace

class TestSleep : public QObject {
    Q_OBJECT
    QProcess logind;
private Q_SLOTS:
    void initTestCase() {
        logind.start(u"/usr/bin/python3"_s, {u"-m"_s, u"dbusmock"_s, u"--template"_s, u"logind"_s, u"--system"_s});
        QVERIFY(logind.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(gdbus({u"introspect"_s, u"--dest"_s, u"org.freedesktop.login1"_s, u"--object-path"_s,
                                        u"/org/freedesktop/login1"_s}),
                                 10000);
    }
    void cleanupTestCase() {
        logind.terminate();
        logind.waitForFinished(3000);
    }

    void onlyLogindsWakeCounts() {
        platform::LogindSleep watch;
        QSignalSpy woke(&watch, &platform::SleepWatch::woke);
        QTest::qWait(200); // the match rule reaches the bus
        // another program sends the same signal: ignored
        QVERIFY(gdbus({u"emit"_s, u"--object-path"_s, u"/org/freedesktop/login1"_s, u"--signal"_s,
                       u"org.freedesktop.login1.Manager.PrepareForSleep"_s, u"false"_s}));
        QVERIFY(logindSays(true));
        QTest::qWait(300);
        QCOMPARE(woke.count(), 0);
        QVERIFY(logindSays(false));
        QTRY_COMPARE(woke.count(), 1);
        QTest::qWait(200);
        QCOMPARE(woke.count(), 1);
    }
};

VELMORIX_TEST_MAIN_APP(QGuiApplication, TestSleep, (void)0)
#include "tst_sleep.moc"
