// The hook event's field readers and the texts made from it, on any bytes: read as a hook event
// (as the hub reads one), as UTF-8 text and as UTF-16 text. No invisible or control character
// (but tab and line feed) survives into a text that is shown.

#include "agents/Agents/eventjson.h"
#include "agents/Agents/hooktexts.h"
#include "agents/Agents/jsondepth.h"
#include "fuzzcheck.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTextBoundaryFinder>
#include <cstdint>
#include <cstring>

using namespace velmorix;

namespace {

/// The characters escapeInvisibles promises to turn into markers, judged on their own here.
bool invisible(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
        return c != U'\t' && c != U'\n';
    case QChar::Other_Format:
    case QChar::Other_PrivateUse:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

void checkShown(const QString &text) {
    for (const char32_t c : text.toUcs4())
        FUZZ_ASSERT(!invisible(c));
}

qsizetype graphemes(const QString &text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() >= 0)
        ++n;
    return n;
}

/// The approval card's piece of a long text: its head and its tail, cut between characters,
/// with the code points between them counted. Small limits, so that short inputs reach the cuts.
void checkBounded(const QString &text) {
    constexpr qsizetype head = 16, tail = 8;
    const BoundedText b = boundedText(text, head, tail);
    if (text.size() <= head + tail) {
        FUZZ_ASSERT(b.head == text && b.tail.isEmpty() && b.hidden == 0);
        return;
    }
    FUZZ_ASSERT(b.head.size() <= head && b.tail.size() <= tail);
    FUZZ_ASSERT(text.startsWith(b.head) && text.endsWith(b.tail));
    // Neither cut falls inside a surrogate pair.
    FUZZ_ASSERT(!(text.at(b.head.size()).isLowSurrogate() && b.head.size() > 0 &&
                  text.at(b.head.size() - 1).isHighSurrogate()));
    const qsizetype tailStart = text.size() - b.tail.size();
    FUZZ_ASSERT(
        !(tailStart < text.size() && text.at(tailStart).isLowSurrogate() && text.at(tailStart - 1).isHighSurrogate()));
    const QString middle = text.mid(b.head.size(), text.size() - b.head.size() - b.tail.size());
    FUZZ_ASSERT(b.hidden == middle.toUcs4().size());
}

void checkText(const QString &text) {
    checkShown(escapeInvisibles(text));
    const QString clipped = clipText(text);
    checkShown(clipped);
    FUZZ_ASSERT(graphemes(clipped) <= 200);
    FUZZ_ASSERT(!clipped.contains(u'\n'));
    const auto last = lastCharacter(text);
    FUZZ_ASSERT(last.has_value() == !text.isEmpty());
    FUZZ_ASSERT(!last || (!last->isEmpty() && text.endsWith(*last)));
    const QString component = lastPathComponent(text);
    FUZZ_ASSERT(component == u"/" || !component.contains(u'/'));
    checkBounded(text);
}

void checkEvent(const nlohmann::json &event) {
    // The readers: a field of the wrong kind reads as absent, never throws.
    for (const char *key : {"hook_event_name", "session_id", "cwd", "tool_name", "prompt", "message", "command"}) {
        const auto value = eventjson::text(event, key);
        const auto *member = eventjson::member(event, key);
        FUZZ_ASSERT(!value || (member && member->is_string()));
        if (value) {
            checkText(*value);
            checkShown(escapeInvisibles(lastPathComponent(*value)));
        }
    }
    checkShown(Hooks::toolSummary(event));
    const auto *input = eventjson::member(event, "tool_input");
    const nlohmann::json &in = input ? *input : event;
    checkShown(Hooks::inputSummary(in));
    const nlohmann::json rest = Hooks::otherInput(in);
    FUZZ_ASSERT(rest.is_object() && !rest.contains("file_path") && !rest.contains("description"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzcheck::UnitTimer timer;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // As the hub reads a hook body: too deep is no event, not JSON is no event.
    if (shallowEnough(bytes)) {
        const nlohmann::json event = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (!event.is_discarded())
            checkEvent(event);
    }
    checkText(QString::fromUtf8(bytes));
    QString utf16(qsizetype(size / 2), Qt::Uninitialized); // any code units, lone surrogates too
    std::memcpy(utf16.data(), data, size_t(utf16.size()) * 2);
    checkText(utf16);
    return 0;
}
