// The app itself under a private display and session bus: it comes up, stays up and quits
// cleanly, with its quit-time saves, when the session asks it to; at rest it carries none of the
// backend modules and starts no speech daemon.
#include "testmain.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtTest/QTest>
#include <csignal>

using namespace Qt::StringLiterals;

class TestLaunch : public QObject {
    Q_OBJECT
    static bool running() {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.velmorix.Velmorix"_s).value();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariable("DISPLAY").isEmpty(), "no private display");
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no private session bus");
    }

    void startsStaysUpAndQuitsOnSigterm() {
        // The notes of a former run: the quit-time save of the notes stand-in must not touch them.
        const QString notes = qEnvironmentVariable("XDG_DATA_HOME") + u"/Velmorix/notes.json"_s;
        const QByteArray stored =
            R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"keep me","changed":788918400}])";
        velmorix::test::writeFile(notes, stored);
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(qEnvironmentVariable("VELMORIX_APP"), {});
        QVERIFY(app.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(running(), 10000);
        QVERIFY(app.state() == QProcess::Running);
        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QTRY_VERIFY(!running());
        QCOMPARE(velmorix::test::readFile(notes), stored);
    }

    void restsWithoutItsBackendModules() {
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(qEnvironmentVariable("VELMORIX_APP"), {});
        QVERIFY(app.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(running(), 10000);
        // Whatever start-up leaves for its first turns of the event loop has run by then.
        QTest::qWait(2000);
        QVERIFY(app.state() == QProcess::Running);
        const QString maps = QString::fromLatin1(velmorix::test::readFile(u"/proc/%1/maps"_s.arg(app.processId())));
        QVERIFY(maps.contains(u"libQt6Quick"_s));
        // The modules, and the libraries they keep out of the app.
        QStringList loaded;
        for (const QString &name : {u"libvelmorix_"_s, u"libecal-"_s, u"libedataserver-"_s, u"libpocketsphinx"_s,
                                    u"libpulse"_s, u"libgmime-"_s, u"libtesseract"_s})
            if (maps.contains(u'/' + name))
                loaded << name;
        // Asking speech-dispatcher for its voices would start the daemon in the runtime folder.
        if (QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + u"/speech-dispatcher"_s))
            loaded << u"speech-dispatcher"_s;
        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(10000));
        QTRY_VERIFY(!running());
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded.join(u", "_s)));
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestLaunch)
#include "tst_launch.moc"
