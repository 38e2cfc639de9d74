// Speaking into a prompt on a scripted recogniser and the fake clock: the heard words after the
// prompt's text, the ticket that keeps one recognition running, the two silence limits, the end
// at a final result, and the failures the user is told about.
#include "agents/Code/dictation.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "app/core/resets.h"
#include "assistant/assistant.h"
#include "island/Requests/islandrequests.h"
#include "platform/fake/fakeplatform.h"
#include "testmain.h"

using namespace velmorix;
using namespace Qt::StringLiterals;

class TestDictation : public QObject {
    Q_OBJECT
    Dictation &dictation() { return Dictation::instance(); }
    platform::FakeListener &listener() { return platform::fake().listener; }
    QStringList applied;

    /// Starts dictating into `base` and lets the permission answer come.
    void start(const QString &base) {
        dictation().toggle(base, [this](const QString &text) { applied << text; });
        QCoreApplication::processEvents();
    }
    /// The recogniser reports, and its report reaches the dictation.
    void hear(const QString &text, bool final = false) {
        listener().hear(text, final);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() { Dictation::provideToIsland(); }
    void init() {
        platform::fake().reset();
        resetShared();
        Prefs::instance().setLanguage(u"en"_s);
        Language::instance().apply();
        applied.clear();
    }

    void heardWordsFollowTheBase_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::addRow("one word") << u"Fix"_s << u"Fix the tests"_s;
        QTest::addRow("ends in a space") << u"Fix "_s << u"Fix the tests"_s;
        QTest::addRow("ends in a line break") << u"Fix:\n"_s << u"Fix:\nthe tests"_s;
        QTest::addRow("empty") << QString() << u"the tests"_s;
    }
    void heardWordsFollowTheBase() {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        start(base);
        QVERIFY(dictation().on());
        hear(u"the tests"_s);
        QCOMPARE(applied, QStringList{expected});
    }

    void growingPartialsReplaceEachOther() {
        start(u"Please"_s);
        hear(u"run"_s);
        hear(u"run the"_s);
        hear(u"run the tests"_s);
        QCOMPARE(applied.last(), u"Please run the tests"_s);
        QCOMPARE(applied.size(), 3);
        hear(QString()); // an empty result changes nothing
        QCOMPARE(applied.size(), 3);
    }

    void aSecondPressWhilePermissionIsAskedRunsOneRecognition() {
        // The assistant listens: dictation takes the microphone from it.
        Assistant::instance().startListening();
        QCOMPARE(Assistant::instance().state(), Assistant::State::listening);
        const int before = listener().starts;
        dictation().toggle(u"A"_s, [this](const QString &text) { applied << u"first: "_s + text; });
        QCOMPARE(Assistant::instance().state(), Assistant::State::idle);
        QVERIFY(!dictation().on()); // still waiting for the answer
        dictation().toggle(u"B"_s, [this](const QString &text) { applied << u"second: "_s + text; });
        QCoreApplication::processEvents();
        QCOMPARE(listener().starts - before, 1);
        QVERIFY(dictation().on());
        hear(u"go"_s);
        QCOMPARE(applied, QStringList{u"second: B go"_s});
    }

    void anotherEarsLateResultIsNotHeard() {
        Assistant::instance().startListening();
        const int assistantSession = listener().current;
        start(u"Base"_s);
        QVERIFY(listener().current != assistantSession);
        // What the assistant's stopped session still reports arrives after dictation started.
        Q_EMIT listener().heard(assistantSession, u"open the calendar"_s, true);
        QCoreApplication::processEvents();
        QVERIFY(applied.isEmpty());
        QVERIFY(dictation().on());
    }

    void theAssistantTakesTheMicrophone() {
        start(u"Base"_s);
        QVERIFY(dictation().on());
        Assistant::instance().startListening();
        QVERIFY(!dictation().on());
        QCOMPARE(Assistant::instance().state(), Assistant::State::listening);
        // Ending dictation again leaves the assistant's recognition running.
        dictation().stop();
        QVERIFY(listener().running);
        hear(u"open the notes"_s);
        QVERIFY(applied.isEmpty());
        QCOMPARE(Assistant::instance().heard(), u"open the notes"_s);
    }

    void silenceEndsListening_data() {
        QTest::addColumn<QString>("word"); // heard 3 s after the start, or nothing
        QTest::addColumn<double>("lastsUntil");
        QTest::addRow("no speech: 10 s after the start") << QString() << 10.0;
        QTest::addRow("5 s after the last word") << u"hello"_s << 8.0;
    }
    void silenceEndsListening() {
        QFETCH(QString, word);
        QFETCH(double, lastsUntil);
        auto &clock = platform::fake().clock;
        start(u"Base"_s);
        clock.advance(3.0);
        if (!word.isEmpty())
            hear(word);
        clock.advance(lastsUntil - 3.0 - 0.05);
        QVERIFY(dictation().on());
        QVERIFY(listener().running);
        QVERIFY(islandRequests().keepsOpen(Tab::code)); // the island stays on "code" meanwhile
        clock.advance(0.1);
        QVERIFY(!dictation().on());
        QVERIFY(!listener().running); // the microphone is let go
        QVERIFY(!islandRequests().keepsOpen(Tab::code));
        // Nothing of the ended run is taken any more.
        const int before = int(applied.size());
        hear(u"late words"_s);
        QCOMPARE(applied.size(), before);
    }

    void aFinalResultStops() {
        start(QString());
        hear(u"done now"_s, true);
        QCOMPARE(applied, QStringList{u"done now"_s});
        QVERIFY(!dictation().on());
        QVERIFY(!listener().running);
        QVERIFY(!dictation().quietPending());
    }

    void aSecondToggleStops() {
        start(u"x"_s);
        QVERIFY(dictation().on());
        dictation().toggle(u"x"_s, [this](const QString &text) { applied << text; });
        QVERIFY(!dictation().on());
        QVERIFY(!listener().running);
        QCoreApplication::processEvents();
        QVERIFY(!dictation().on()); // no permission question was asked again
    }

    void failuresAreShownUntilTheNextStart_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("expected");
        QTest::addRow("refused") << u"en"_s << true
                                 << u"Allow the microphone and speech recognition in your desktop's settings."_s;
        QTest::addRow("refused, Turkish")
            << u"tr"_s << true << u"Masaüstünün ayarlarından mikrofona ve konuşma tanımaya izin ver."_s;
        QTest::addRow("no microphone") << u"en"_s << false << u"No microphone found."_s;
    }
    void failuresAreShownUntilTheNextStart() {
        QFETCH(QString, language);
        QFETCH(bool, refuse);
        QFETCH(QString, expected);
        Prefs::instance().setLanguage(language);
        Language::instance().apply();
        listener().refused = refuse;
        if (!refuse)
            listener().failure = platform::Listener::Failure::noMicrophone;
        start(u"Base"_s);
        QCOMPARE(dictation().error(), expected);
        QVERIFY(!dictation().on());
        QVERIFY(!dictation().quietPending());
        dictation().stop(); // stopping keeps the error
        QCOMPARE(dictation().error(), expected);
        listener().refused = false;
        listener().failure.reset();
        dictation().toggle(u"Base"_s, [](const QString &) {});
        QCOMPARE(dictation().error(), QString()); // a new start clears it at once
        QCoreApplication::processEvents();
        QVERIFY(dictation().on());
    }
};

VELMORIX_TEST_MAIN(TestDictation)
#include "tst_dictation.moc"
