// Dictating into a prompt, heard for real: espeak-ng's voice played into a private PulseAudio's
// microphone is recognised by PocketSphinx, and the words land after the prompt's text; a pause
// between two phrases does not end dictation, the silence after the last one does.
#include "agents/Code/dictation.h"
#include "agents/Code/prompts.h"
#include "app/core/resets.h"
#include "testmain.h"
#include "tests/assistant/spokenaudio.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

using namespace velmorix;
using namespace Qt::StringLiterals;

class TestDictationVoice : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("PEERS_MIC"));
        QVERIFY(test::listenForCommands(dir.path()));
        resetShared();
    }

    void wordsFollowThePromptAndAPauseKeepsListening() {
        const QByteArray first = test::spoken(u"open the calendar"_s, dir.path());
        const QByteArray second = test::spoken(u"stop the music"_s, dir.path());
        QVERIFY(first.size() > 16000 && second.size() > 16000);
        auto &store = PromptStore::instance();
        store.add(u"Please"_s);
        const QUuid id = *store.selected();
        const QString key = id.toString(QUuid::WithoutBraces);
        auto &d = Dictation::instance();
        test::Microphone mic(qgetenv("PEERS_MIC"));
        QVERIFY(mic.open());
        d.toggle(u"Please"_s, [&](const QString &text) { store.update(id, text); });
        QTRY_VERIFY(d.on());
        QCOMPARE(d.error(), QString());
        // Two phrases with three seconds of silence between them: longer than the recogniser's
        // own end of an utterance, shorter than the five seconds that end dictation.
        mic.play(first + test::silence(3) + second);
        QTRY_COMPARE_WITH_TIMEOUT(store.textOf(key), u"Please open the calendar"_s, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(store.textOf(key), u"Please open the calendar stop the music"_s, 15000);
        QVERIFY(d.on());
        // Five seconds after the last word it stops by itself, and nothing more is written.
        QElapsedTimer quiet;
        quiet.start();
        QTRY_VERIFY_WITH_TIMEOUT(!d.on(), 10000);
        QVERIFY2(quiet.elapsed() > 3000, "the silence limit counts from the last word");
        QTest::qWait(500);
        QCOMPARE(store.textOf(key), u"Please open the calendar stop the music"_s);
        QCOMPARE(d.error(), QString());
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestDictationVoice)
#include "tst_dictationvoice.moc"
