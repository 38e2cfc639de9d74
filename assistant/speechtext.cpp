/*
 * Prepares answer text for speaking and picks a voice for it. takeSentences cuts finished
 * sentences from a growing buffer, and speakableText strips the markdown from a text.
 * detectLanguages produces the guess that chooseVoice weighs against the interface language. The
 * functions keep no state between calls except the compiled patterns and one shared language
 * detector.
 */
#include "assistant/speechtext.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <libexttextcat/textcat.h>
#include <mutex>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

/// Trimmed of white space and line breaks, Unicode's included.
QString trimmed(const QString &text) {
    static const QRegularExpression ends(u"^\\s+|\\s+$"_s, unicode);
    QString out = text;
    return out.remove(ends);
}

} // namespace

QStringList takeSentences(QString &buffer) {
    // A mark counts only with white space after it, so "3.5" is not cut and a full stop at the
    // very end of the buffer waits for more text.
    static const QRegularExpression end(u"[.!?…:][\\s\\n]+|\\n+"_s, unicode);
    QStringList out;
    for (;;) {
        const auto first = end.match(buffer);
        if (!first.hasMatch())
            break;
        const qsizetype firstEnd = first.capturedEnd();
        const QString piece = trimmed(buffer.left(firstEnd));
        // A piece of up to three characters, such as the "1." of a numbered list, is not spoken
        // alone but joined to the next sentence: "1. Open it. " comes out as "1. Open it.".
        if (piece.size() > 3) {
            out << piece;
            buffer.remove(0, firstEnd);
            continue;
        }
        const auto second = end.match(buffer, firstEnd);
        // The short start stays in the buffer until the sentence after it is finished.
        if (!second.hasMatch())
            break;
        out << trimmed(buffer.left(second.capturedEnd()));
        buffer.remove(0, second.capturedEnd());
    }
    return out;
}

QString speakableText(const QString &text) {
    static const QRegularExpression link(u"\\[([^\\]]+)\\]\\([^)]+\\)"_s, unicode);
    // White space must follow the marker, so "#tag" and a line opening with "**bold**" are not
    // taken for a heading or a list item.
    static const QRegularExpression marker(u"(?m)^\\s*(#+|[-*•])\\s+"_s, unicode);
    QString out = text;
    out.replace(link, u"\\1"_s);
    out.remove(marker);
    out.remove(u"**"_s);
    out.remove(u'`');
    return trimmed(out);
}

std::optional<Voice> chooseVoice(const QString &text, const QList<Voice> &voices, bool turkish, const QString &region,
                                 const LanguageGuess &guess) {
    const auto candidatesOf = [&](const QString &code) {
        QList<Voice> out;
        for (const Voice &v : voices) {
            if (v.novelty)
                continue;
            // The separator is part of the test, so "en" takes "en-US" and "en_GB" but not a
            // longer code that merely begins with "en".
            if (v.language == code || v.language.startsWith(code + u'-') || v.language.startsWith(code + u'_'))
                out << v;
        }
        return out;
    };
    QString code = turkish ? u"tr"_s : u"en"_s;
    QList<Voice> candidates = candidatesOf(code);
    if (guess.size() == 1 && text.size() > 12 && !guess.first().isEmpty()) {
        // A detected language without a voice leaves the interface language's candidates in place.
        if (auto detected = candidatesOf(guess.first()); !detected.isEmpty()) {
            code = guess.first();
            candidates = std::move(detected);
        }
    }
    if (candidates.isEmpty())
        return std::nullopt;
    // Every string ends with the empty one, so an unset region has to be ruled out first.
    const auto ofRegion = [&](const Voice &v) { return !region.isEmpty() && v.language.endsWith(region); };
    Voice best = candidates.first();
    for (const Voice &v : candidates) {
        // Only a strictly better voice replaces the best, which keeps the earliest of equals. With
        // region "GB", a normal en-GB replaces a normal en-US, and an enhanced en-AU then replaces
        // both.
        if (v.quality > best.quality || (v.quality == best.quality && ofRegion(v) && !ofRegion(best)))
            best = v;
    }
    return best;
}

LanguageGuess detectLanguages(const QString &text) {
    static std::mutex lock;
    // Set up once, on the first call, and kept for the life of the process; null when the
    // configuration file is absent, and then each call returns an empty guess.
    static void *handle = [] {
        const char *folder = "/usr/share/libexttextcat/";
        const QByteArray conf = QByteArray(folder) + "fpdb.conf";
        return QFile::exists(QString::fromLatin1(conf)) ? special_textcat_Init(conf.constData(), folder) : nullptr;
    }();
    if (!handle)
        return {};
    const QByteArray bytes = text.toUtf8();
    QString result;
    {
        // The detector is shared by all callers and its answer lies in memory it owns, so the copy
        // is made while the lock is held.
        std::lock_guard guard(lock);
        result = QString::fromLatin1(textcat_Classify(handle, bytes.constData(), size_t(bytes.size())));
    }
    // "[en--utf8][de--utf8]", or a word for no answer ("SHORT", "UNKNOWN").
    LanguageGuess out;
    // Takes the letters after each bracket up to the first other character: the example gives "en"
    // and "de", while a bare word matches nothing and leaves the list empty.
    static const QRegularExpression candidate(u"\\[([A-Za-z]+)[^\\]]*\\]"_s);
    for (auto it = candidate.globalMatch(result); it.hasNext();)
        out << it.next().captured(1).toLower();
    return out;
}

} // namespace velmorix
