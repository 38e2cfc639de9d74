// Answers read aloud by speech-dispatcher (its espeak-ng module, speaking into a private
// PulseAudio): one utterance after another, each seen ending once, however it ends.
#include "assistant/mouth.h"
#include "platform/linux/speechdspeaker.h"
#include "testmain.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

/// The streams playing into the private PulseAudio.
int playing() {
    // pactl prints one line per sink input, so the count of line feeds is the count of streams. If
    // pactl can't run or takes too long, the output is empty and the result is 0, which the
    // polling callers simply ask for again.
    QProcess p;
    p.start(u"pactl"_s, {u"list"_s, u"short"_s, u"sink-inputs"_s});
    p.waitForFinished(5000);
    return int(p.readAllStandardOutput().count('\n'));
}

} // namespace

// The cases share one daemon and one speaker and run in the order they are declared. Each makes
// its own Mouth and spies, so signal counts start at zero, and the case that kills the daemon
// starts a new one before it ends.
class TestSpeech : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after dir, so it is destroyed before the directory that holds its socket and log.
    QProcess daemon;
    // Not owned here: the platform holds the object, and initTestCase keeps this pointer for the
    // signal spies.
    platform::SpeechdSpeaker *speaker = nullptr;

    void startDaemon() {
        const QString socket = dir.filePath(u"spd.sock"_s);
        // A killed daemon can leave its socket behind. With the old file there, the wait below
        // would succeed before the new daemon listens.
        QFile::remove(socket);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, dir.path());
        env.insert(u"XDG_RUNTIME_DIR"_s, dir.path());
        daemon.setProcessEnvironment(env);
        daemon.setStandardOutputFile(dir.filePath(u"spd.log"_s), QIODevice::Append);
        daemon.setStandardErrorFile(dir.filePath(u"spd.log"_s), QIODevice::Append);
        // -s keeps the daemon in the foreground, so this QProcess is the daemon itself and kill()
        // reaches it; -t 0 keeps it from leaving when no client is connected.
        daemon.start(u"speech-dispatcher"_s, {u"-s"_s, u"-t"_s, u"0"_s, u"-c"_s, u"unix_socket"_s, u"-S"_s, socket});
        QVERIFY(daemon.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).toUtf8());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER"), "runs under the private PulseAudio");
        startDaemon();
        if (!platform::installed())
            platform::install(std::make_unique<platform::Platform>());
        speaker = &platform::current().set<platform::Speaker>(std::make_unique<platform::SpeechdSpeaker>());
    }
    void cleanupTestCase() {
        daemon.kill();
        daemon.waitForFinished();
    }

    void sentencesOneAfterAnother() {
        Mouth mouth;
        QSignalSpy quiet(&mouth, &Mouth::quiet);
        QSignalSpy ended(speaker, &platform::Speaker::ended);
        QElapsedTimer clock;
        clock.start();
        mouth.speak(u"The first sentence of the answer."_s);
        mouth.speak(u"**Two.**"_s);
        // Four calls, but only three utterances are queued: waiting() and the ended count are both
        // 3.
        mouth.speak(u"```"_s); // nothing to speak
        mouth.speak(u"And 3."_s);
        QCOMPARE(mouth.waiting(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(playing() > 0, 10000); // the voice reaches the sound server
        QTRY_COMPARE_WITH_TIMEOUT(quiet.size(), 1, 30000);
        QCOMPARE(ended.size(), 3);
        QCOMPARE(mouth.waiting(), 0);
        QVERIFY2(clock.elapsed() > 800, "three sentences were spoken, not dropped");
        // Leaves time for a wrong second quiet signal to arrive before the count is checked again.
        QTest::qWait(300);
        QCOMPARE(quiet.size(), 1);
    }

    void cutOffMidSentence() {
        Mouth mouth;
        QSignalSpy quiet(&mouth, &Mouth::quiet);
        QSignalSpy ended(speaker, &platform::Speaker::ended);
        mouth.speak(u"This is a long sentence that goes on and on so that it can be cut off in the middle."_s);
        mouth.speak(u"Never heard."_s);
        QTRY_VERIFY_WITH_TIMEOUT(playing() > 0, 10000);
        mouth.stop();
        QCOMPARE(mouth.waiting(), 0);
        // One, not two: the queued "Never heard." was not started, so it has no end to report, and
        // stop() brings no quiet signal either.
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000); // the cut-off one ends, once
        QTest::qWait(500);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(quiet.size(), 0);
        // Speaking goes on afterwards.
        mouth.speak(u"Again."_s);
        QTRY_COMPARE_WITH_TIMEOUT(quiet.size(), 1, 15000);
    }

    void daemonDiesMidSentence() {
        Mouth mouth;
        QSignalSpy quiet(&mouth, &Mouth::quiet);
        QSignalSpy ended(speaker, &platform::Speaker::ended);
        mouth.speak(u"This sentence is spoken by a speech service that will not live to see its end, sadly."_s);
        QTRY_VERIFY_WITH_TIMEOUT(playing() > 0, 10000);
        // No end report can come from a dead daemon, so the speaker has to notice the loss and
        // emit ended itself; otherwise the mouth would wait forever.
        daemon.kill();
        daemon.waitForFinished();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 3000);
        QTRY_COMPARE(quiet.size(), 1);
        QCOMPARE(mouth.waiting(), 0);
        // A new daemon is found again.
        startDaemon();
        mouth.speak(u"Back."_s);
        // Two in all: one quiet after the lost sentence, one after "Back."
        QTRY_COMPARE_WITH_TIMEOUT(quiet.size(), 2, 15000);
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestSpeech)
#include "tst_speech.moc"
