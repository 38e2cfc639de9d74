// The voices speech-dispatcher lists (started on demand, as it is for every client), and the
// choice of one of them for English, Turkish and German text.
#include "assistant/speechtext.h"
#include "platform/linux/speechdvoices.h"
#include "testmain.h"

using namespace velmorix;
using namespace Qt::StringLiterals;

class TestVoices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listedAndChosen() {
        platform::SpeechdVoices backend;
        std::optional<QList<platform::Voices::Voice>> got;
        backend.list([&](QList<platform::Voices::Voice> v) { got = std::move(v); });
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 20000);
        QVERIFY2(!got->isEmpty(), "speech-dispatcher listed no voice");
        QList<Voice> voices;
        for (const auto &v : *got)
            voices << Voice{v.name, v.language};
        const auto language = [&](const QString &text, bool turkish) {
            const auto v = chooseVoice(text, voices, turkish, u"US"_s, detectLanguages(text));
            return v ? v->language.left(2) : QString();
        };
        QCOMPARE(language(u"Hello"_s, false), u"en"_s);
        QCOMPARE(language(u"Merhaba"_s, true), u"tr"_s);
        QCOMPARE(language(u"Guten Tag, wie geht es dir heute? Ich hoffe, das Wetter ist schön."_s, false), u"de"_s);
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestVoices)
#include "tst_voices.moc"
