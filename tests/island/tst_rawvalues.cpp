// The raw texts of the enumerations kept in files and read by the views and the hooks: every value
// has the text it has always had, and only that text reads back as it.

#include "agents/Agents/agent.h"
#include "app/core/tab.h"
#include "assistant/assistant.h"
#include "health/Health/health.h"
#include "island/Island/island.h"
#include "testmain.h"

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

/// Every value of E in order, its text, and what reads back from that text and from a few near misses.
template <class E>
void checkTexts(const QStringList &texts) {
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    QCOMPARE(meta.keyCount(), int(texts.size()));
    for (int i = 0; i < texts.size(); ++i) {
        const E value = E(i);
        QCOMPARE(rawValue(value), texts[i]);
        QCOMPARE(fromRaw<E>(texts[i]), std::optional(value));
        QCOMPARE(fromRaw<E>(texts[i].toUpper()), std::nullopt);
        QCOMPARE(fromRaw<E>(texts[i] + u' '), std::nullopt);
        QCOMPARE(fromRaw<E>(QString::fromLatin1(meta.enumName()) + u"::"_s + texts[i]), std::nullopt);
        QCOMPARE(fromRaw<E>(QString::number(i)), std::nullopt);
    }
    QCOMPARE(rawValues(QList<E>{E(texts.size() - 1), E(0)}), (QStringList{texts.last(), texts.first()}));
    QCOMPARE(fromRaw<E>(u""_s), std::nullopt);
}

} // namespace

class TestRawValues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void agents() { checkTexts<Agent>({u"claude"_s, u"codex"_s}); }
    void tabs() {
        checkTexts<Tab>({u"home"_s, u"code"_s, u"assistant"_s, u"music"_s, u"mail"_s, u"search"_s, u"calendar"_s,
                         u"todo"_s, u"notes"_s, u"clipboard"_s, u"shelf"_s, u"tools"_s, u"health"_s, u"system"_s});
    }
    void brains() { checkTexts<Brain>({u"apple"_s, u"claude"_s, u"gpt"_s, u"gemini"_s}); }
    void nudges() { checkTexts<Nudge>({u"ask"_s, u"move"_s, u"water"_s, u"posture"_s, u"eyes"_s}); }
    void activities() {
        checkTexts<Island::Activity>(
            {u"none"_s, u"music"_s, u"timer"_s, u"meeting"_s, u"badge"_s, u"assistant"_s, u"agents"_s});
    }
};

VELMORIX_TEST_MAIN(TestRawValues)
#include "tst_rawvalues.moc"
