// A spoken question, end to end: espeak-ng's voice played into a private PulseAudio's
// microphone is heard by PocketSphinx, asked of a loopback local model server, and its answer
// is read aloud by speech-dispatcher; then the voice conversation goes on listening.
#include "app/core/json.h"
#include "app/core/resets.h"
#include "assistant/assistant.h"
#include "platform/linux/speechdspeaker.h"
#include "replayserver.h"
#include "testmain.h"
#include "tests/assistant/spokenaudio.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;
using State = Assistant::State;

namespace {

test::ReplayServer::Reply answer(const QString &text) {
    test::ReplayServer::Reply r;
    const json line = {{"choices", json::array({{{"delta", {{"content", text.toStdString()}}}}})}};
    r.pieces = {"data: " + QByteArray::fromStdString(line.dump()) + "\n\n", "data: [DONE]\n\n"};
    return r;
}

} // namespace

class TestListening : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<test::ReplayServer> server;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("PEERS_MIC"));
        QVERIFY(test::listenForCommands(dir.path()));
        platform::current().set<platform::Speaker>(std::make_unique<platform::SpeechdSpeaker>());
        openSettingsFile()->clear();
        resetShared();
        server = std::make_unique<test::ReplayServer>();
        assistantSettings::localModelPort.write(server->port());
        assistantSettings::localModel.write(u"m"_s);
        Assistant::instance().resetState();
    }

    void spokenQuestionIsAskedAndAnswerSpoken() {
        const QByteArray question = test::spoken(u"open the calendar"_s, dir.path());
        QVERIFY(question.size() > 16000);
        test::Microphone mic(qgetenv("PEERS_MIC"));
        QVERIFY(mic.open());
        server->replies = {answer(u"The calendar is open. Anything else?"_s)};
        auto &a = Assistant::instance();
        QSignalSpy ended(&platform::speaker(), &platform::Speaker::ended);
        a.toggle();
        QCOMPARE(a.error(), QString());
        QCOMPARE(a.state(), State::listening);
        mic.play(question);
        QTRY_VERIFY_WITH_TIMEOUT(a.level() > 0.05, 5000); // the voice is loud enough to see
        QTRY_VERIFY_WITH_TIMEOUT(!a.heard().isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(a.state() != State::listening, 10000); // 1.5 s after the last word
        QVERIFY(!a.turns().isEmpty());
        QCOMPARE(a.turns().first().text, u"open the calendar"_s);
        QTRY_COMPARE_WITH_TIMEOUT(a.state(), State::speaking, 10000);
        // Both sentences are spoken, then the conversation goes on.
        QTRY_COMPARE_WITH_TIMEOUT(a.state(), State::listening, 30000);
        QCOMPARE(ended.size(), 2);
        QCOMPARE(a.turns().size(), 2);
        a.toggle(); // nothing heard yet: stops, and the microphone is freed
        QCOMPARE(a.state(), State::idle);
    }

    void silenceEndsListening() {
        test::Microphone mic(qgetenv("PEERS_MIC"));
        auto &a = Assistant::instance();
        a.toggle();
        QCOMPARE(a.state(), State::listening);
        QTest::qWait(7000);
        QCOMPARE(a.state(), State::listening);
        QTRY_COMPARE_WITH_TIMEOUT(a.state(), State::idle, 3000);
        QVERIFY(a.heard().isEmpty());
    }

    void aMonitorIsNoMicrophone() {
        QProcess::execute(u"pactl"_s, {u"set-default-source"_s, u"vsink.monitor"_s});
        auto &a = Assistant::instance();
        a.toggle();
        QCOMPARE(a.state(), State::idle);
        QCOMPARE(a.error(), u"No microphone found."_s);
        QProcess::execute(u"pactl"_s, {u"set-default-source"_s, u"vmic"_s});
    }

    // Last: the microphone goes away while the assistant listens.
    void theMicrophoneIsRemoved() {
        test::Microphone mic(qgetenv("PEERS_MIC"));
        auto &a = Assistant::instance();
        a.toggle();
        QCOMPARE(a.state(), State::listening);
        QTest::qWait(300);
        QProcess modules;
        modules.start(u"pactl"_s, {u"list"_s, u"short"_s, u"modules"_s});
        QVERIFY(modules.waitForFinished());
        QString index;
        for (const QByteArray &line : modules.readAllStandardOutput().split('\n'))
            if (line.contains("module-pipe-source"))
                index = QString::fromLatin1(line.split('\t').value(0));
        QVERIFY(!index.isEmpty());
        QCOMPARE(QProcess::execute(u"pactl"_s, {u"unload-module"_s, index}), 0);
        // PulseAudio moves the stream to the fallback source: nothing more is heard, and the
        // silence limit ends listening; nothing hangs and the microphone is let go.
        QTRY_COMPARE_WITH_TIMEOUT(a.state(), State::idle, 10000);
        QVERIFY(a.heard().isEmpty());
        a.toggle();
        a.reset();
        QCOMPARE(a.state(), State::idle);
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestListening)
#include "tst_listening.moc"
