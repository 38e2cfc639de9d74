// The conversation cycle on the fake recogniser, synthesiser and clock: listening and its
// silences, the level, asking by voice, speaking sentence by sentence, going on listening, and
// resets at every step; answers come from a loopback server playing the local model server.
#include "app/core/json.h"
#include "app/core/language.h"
#include "app/core/resets.h"
#include "assistant/assistant.h"
#include "replayserver.h"
#include "testmain.h"

using namespace velmorix;
using namespace Qt::StringLiterals;
using platform::fake;
using test::ReplayServer;
using State = Assistant::State;

namespace {

/// The local model server's stream of `text`, one piece per word.
ReplayServer::Reply answer(const QString &text, int gapMs = 2) {
    ReplayServer::Reply r;
    for (const QString &word : text.split(u' ')) {
        const json line = {{"choices", json::array({{{"delta", {{"content", (word + u' ').toStdString()}}}}})}};
        r.pieces << "data: " + QByteArray::fromStdString(line.dump()) + "\n\n";
    }
    r.pieces << "data: [DONE]\n\n";
    r.gapMs = gapMs;
    return r;
}

Assistant &a() { return Assistant::instance(); }

} // namespace

class TestCycle : public QObject {
    Q_OBJECT

    std::unique_ptr<ReplayServer> server;

private Q_SLOTS:
    void init() {
        fake().reset();
        openSettingsFile()->clear();
        resetShared();
        fake().speaker.autoFinish = false;
        server = std::make_unique<ReplayServer>();
        assistantSettings::localModelPort.write(server->port());
        assistantSettings::localModel.write(u"m"_s); // no model listing first
    }

    // Listening ends by itself: after 8 s with nothing heard, 1.5 s after the transcript last
    // changed, or at once on a final result.
    void silences_data() {
        QTest::addColumn<QStringList>("script"); // "t=<seconds>", "hear:<text>", "final:<text>"
        QTest::addColumn<double>("endsAt");      // seconds after the start when listening ends
        QTest::addColumn<QString>("asked");      // empty: nothing asked
        QTest::addRow("nothing heard") << QStringList{} << 8.0 << QString();
        QTest::addRow("a pause after words") << QStringList{u"t=2"_s, u"hear:what time"_s} << 3.5 << u"what time"_s;
        QTest::addRow("each change re-arms the pause")
            << QStringList{u"t=1"_s, u"hear:what"_s, u"t=2"_s, u"hear:what time"_s, u"t=3.4"_s, u"hear:what time"_s}
            << 3.5 << u"what time"_s;
        QTest::addRow("words late in the 8 s")
            << QStringList{u"t=7.5"_s, u"hear:hello"_s} << 9.0 << u"hello"_s;
        QTest::addRow("a final result") << QStringList{u"t=1"_s, u"hear:open"_s, u"t=1.2"_s, u"final:open the notes"_s}
                                        << 1.2 << u"open the notes"_s;
        QTest::addRow("an empty final (an error)") << QStringList{u"t=0.5"_s, u"final:"_s} << 0.5 << QString();
        QTest::addRow("an error after words asks them")
            << QStringList{u"t=1"_s, u"hear:stop"_s, u"t=1.1"_s, u"final:"_s} << 1.1 << u"stop"_s;
    }
    void silences() {
        QFETCH(QStringList, script);
        QFETCH(double, endsAt);
        QFETCH(QString, asked);
        server->replies = {answer(u"Fine."_s)};
        a().setSpoken(false);
        a().toggle();
        QCOMPARE(a().state(), State::listening);
        QVERIFY(fake().listener.running);
        double now = 0;
        const auto moveTo = [&](double at) {
            fake().clock.advance(at - now);
            now = at;
        };
        for (const QString &step : script) {
            if (step.startsWith(u"t="_s))
                moveTo(step.mid(2).toDouble());
            else if (step.startsWith(u"hear:"_s))
                fake().listener.hear(step.mid(5));
            else
                fake().listener.hear(step.mid(6), true);
            QCoreApplication::processEvents();
        }
        if (endsAt - 0.01 > now) {
            moveTo(endsAt - 0.01);
            QCOMPARE(a().state(), State::listening);
            moveTo(endsAt);
        }
        QVERIFY(a().state() != State::listening);
        QVERIFY(!fake().listener.running); // the microphone is freed
        QCOMPARE(a().level(), 0.0);
        if (asked.isEmpty()) {
            QCOMPARE(a().state(), State::idle);
            QVERIFY(a().turns().isEmpty());
            QVERIFY(a().error().isEmpty());
            return;
        }
        QCOMPARE(a().state(), State::thinking);
        QCOMPARE(a().turns().first().text, asked);
        QVERIFY(a().heard().isEmpty());
        QTRY_COMPARE(a().state(), State::idle);
        QCOMPARE(a().error(), QString());
        QCOMPARE(a().turns().size(), 2);
        QCOMPARE(a().turns().last().text, u"Fine. "_s);
    }

    void level_data() {
        QTest::addColumn<QList<double>>("rms");
        QTest::addColumn<double>("level");
        QTest::addRow("silence") << QList<double>{0, 0} << 0.0;
        QTest::addRow("rms 0.05 reads 0.6, smoothed once") << QList<double>{0.05} << 0.24;
        QTest::addRow("full scale is capped") << QList<double>{1} << 0.4;
        QTest::addRow("loud, loud, quiet") << QList<double>{0.5, 0.5, 0} << 0.384;
    }
    void level() {
        QFETCH(QList<double>, rms);
        QFETCH(double, level);
        QCOMPARE(Ear::levelOf(0.05), 0.6);
        a().startListening();
        for (double r : rms)
            fake().listener.sound(r);
        QCoreApplication::processEvents();
        QVERIFY(qAbs(a().level() - level) < 1e-9);
        // Outside listening the level is not read.
        a().reset();
        fake().listener.sound(1);
        QCoreApplication::processEvents();
        QCOMPARE(a().level(), 0.0);
    }

    // The microphone action in each state.
    void toggle() {
        a().toggle();
        QCOMPARE(a().state(), State::listening);
        a().toggle(); // nothing heard: stops
        QCOMPARE(a().state(), State::idle);
        QVERIFY(!fake().listener.running);
        server->replies = {answer(u"One. Two."_s, 60)};
        a().toggle();
        fake().listener.hear(u"count"_s);
        QCoreApplication::processEvents();
        QCOMPARE(a().heard(), u"count"_s);
        a().toggle(); // heard: asks it
        QCOMPARE(a().state(), State::thinking);
        QCOMPARE(a().turns().first().text, u"count"_s);
        QTRY_COMPARE(a().state(), State::speaking);
        a().toggle(); // speaking: stops, and the rest of the answer is disowned
        QCOMPARE(a().state(), State::idle);
        QCOMPARE(a().mouth().waiting(), 0);
        QCOMPARE(fake().speaker.stops, 1);
        QTest::qWait(200);
        QCOMPARE(a().state(), State::idle);
        QVERIFY(a().error().isEmpty());
    }

    // A voice conversation goes on listening after the last sentence was spoken, and only then.
    void conversationGoesOn_data() {
        QTest::addColumn<bool>("spoken");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("listensAgain");
        QTest::addRow("spoken answer") << true << u"It is noon. Anything else?"_s << true;
        QTest::addRow("reading aloud off") << false << u"It is noon."_s << false;
        QTest::addRow("nothing speakable") << true << u"... !!! ```"_s << false;
    }
    void conversationGoesOn() {
        QFETCH(bool, spoken);
        QFETCH(QString, reply);
        QFETCH(bool, listensAgain);
        a().setSpoken(spoken);
        server->replies = {answer(reply)};
        a().toggle();
        fake().listener.hear(u"what time is it"_s);
        QCoreApplication::processEvents();
        fake().clock.advance(1.5);
        QCOMPARE(a().state(), State::thinking);
        QTRY_VERIFY(!a().streaming());
        int finished = 0;
        while (fake().speaker.finish()) {
            ++finished;
            QVERIFY(a().state() == State::speaking);
        }
        QCOMPARE(finished, spoken && listensAgain ? 2 : 0);
        QCOMPARE(a().mouth().waiting(), 0);
        QTRY_COMPARE(a().state(), listensAgain ? State::listening : State::idle);
        QCOMPARE(fake().listener.starts, listensAgain ? 2 : 1);
        QCOMPARE(fake().listener.running, listensAgain);
        // A typed question never goes on by voice.
        a().reset();
        a().ask(u"typed"_s);
        QTRY_VERIFY(!a().streaming());
        while (fake().speaker.finish()) {
        }
        QTest::qWait(20);
        QCOMPARE(a().state(), State::idle);
    }

    // Resets mid-answer, and utterances that end after the mouth forgot them.
    void resetMidAnswer() {
        server->replies = {answer(u"First sentence. Second sentence. Third sentence."_s, 80)};
        a().ask(u"talk"_s);
        QTRY_COMPARE(a().state(), State::speaking);
        QCOMPARE(a().mouth().waiting(), 1);
        const int stale = fake().speaker.speaking.first();
        a().reset();
        QCOMPARE(a().mouth().waiting(), 0);
        QVERIFY(fake().speaker.speaking.isEmpty()); // cut off
        Q_EMIT fake().speaker.ended(stale);          // a late end of the forgotten one
        QTest::qWait(300);
        QCOMPARE(a().mouth().waiting(), 0);
        QCOMPARE(a().state(), State::idle);
        QVERIFY(a().turns().last().text.startsWith(u"First"_s));
        QVERIFY(!a().turns().last().text.contains(u"Third"_s));
        // Switching reading aloud off mid-answer stops speech at once; the answer still ends.
        server->replies = {answer(u"One. Two. Three."_s, 40)};
        a().ask(u"again"_s);
        QTRY_COMPARE(a().state(), State::speaking);
        a().setSpoken(false);
        QCOMPARE(a().mouth().waiting(), 0);
        QTRY_COMPARE(a().state(), State::idle);
        QCOMPARE(a().turns().last().text, u"One. Two. Three. "_s);
    }

    // A synthesiser that is missing speaks nothing and holds nothing up.
    void noSpeechService() {
        fake().speaker.available = false;
        server->replies = {answer(u"Hello there. Bye."_s)};
        a().toggle();
        fake().listener.hear(u"hi"_s, true);
        QCoreApplication::processEvents();
        QTRY_VERIFY(!a().streaming());
        QTRY_VERIFY(a().state() != State::speaking);
        QCOMPARE(a().mouth().waiting(), 0);
    }

    void failures_data() {
        using F = platform::Listener::Failure;
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("text");
        QTest::addRow("no recogniser") << int(F::notReady) << u"Speech recognition isn't ready."_s;
        QTest::addRow("monitor only") << int(F::noMicrophone) << u"No microphone found."_s;
        QTest::addRow("busy device") << int(F::cannotOpen) << u"The microphone couldn't be opened."_s;
    }
    void failures() {
        QFETCH(int, failure);
        QFETCH(QString, text);
        fake().listener.failure = platform::Listener::Failure(failure);
        a().toggle();
        QCOMPARE(a().state(), State::idle);
        QCOMPARE(a().error(), text);
        QVERIFY(!fake().listener.running);
        // Asking clears it.
        a().toggle();
        fake().listener.failure.reset();
        a().toggle();
        QVERIFY(a().error().isEmpty());
        QCOMPARE(a().state(), State::listening);
    }

    void listensInTheInterfaceLanguage() {
        a().startListening();
        fake().system.languages = {u"tr-TR"_s};
        a().startListening();
        QCOMPARE(fake().listener.languages, (QStringList{u"en"_s, u"tr"_s}));
    }

    // A web brain without a key: the microphone does nothing at all.
    void notReadyDoesNothing() {
        a().setBrain(Brain::claude);
        QVERIFY(!a().ready());
        a().toggle();
        QCOMPARE(a().state(), State::idle);
        QCOMPARE(fake().listener.starts, 0);
        QVERIFY(a().error().isEmpty());
    }

    // Ten presses a second for two seconds: the state and the microphone always agree.
    void hammeredButton() {
        server->replies = {answer(u"Yes."_s)};
        for (int i = 0; i < 20; ++i) {
            a().toggle();
            if (i % 3 == 1)
                fake().listener.hear(u"word "_s + QString::number(i));
            QTest::qWait(5);
            fake().clock.advance(0.1);
            QCOMPARE(fake().listener.running, a().state() == State::listening);
            QVERIFY(a().mouth().waiting() >= 0);
        }
        a().reset();
        QCOMPARE(a().state(), State::idle);
        QVERIFY(!fake().listener.running);
    }

    // 40 turns are kept; a question goes with the last 20 at most, from a question on.
    void turnsKeptAndSent() {
        assistantSettings::consent.member(u"claude"_s).write(true);
        fake().keyring.items[{keyService, u"claude"_s}] = u"sk-ant-test-1234567890"_s;
        qputenv("VELMORIX_API_BASE", server->base());
        a().resetState();
        a().setBrain(Brain::claude);
        QTRY_VERIFY(a().ready());
        a().setSpoken(false);
        ReplayServer::Reply r;
        r.pieces = {"event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":"
                    "{\"type\":\"text_delta\",\"text\":\"ok\"}}\n\nevent: message_stop\ndata: {\"type\":\"message_stop\"}\n\n"};
        server->replies = {r};
        for (int i = 0; i < 25; ++i) {
            a().ask(u"q"_s + QString::number(i));
            QVERIFY(a().turns().size() <= 40);
            QTRY_VERIFY(!a().streaming());
        }
        // After the last question: q0 … q4 and their answers are gone, and a4 leads.
        QCOMPARE(a().turns().size(), 41);
        QCOMPARE(a().turns().at(1).text, u"q5"_s);
        const auto sent = json::parse(server->requests.last().body.toStdString());
        const auto &messages = sent["messages"];
        QCOMPARE(int(messages.size()), 19); // the 20th-last turn is an answer
        QCOMPARE(QString::fromStdString(messages[0]["role"].get<std::string>()), u"user"_s);
        qunsetenv("VELMORIX_API_BASE");
    }
};

VELMORIX_TEST_MAIN(TestCycle)
#include "tst_cycle.moc"
