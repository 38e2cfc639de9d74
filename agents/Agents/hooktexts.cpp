#include "agents/Agents/hooktexts.h"
#include "agents/Agents/eventjson.h"

#include <QtCore/QStringList>
#include <QtCore/QTextBoundaryFinder>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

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

/// Whitespace as the one-line displays trim it: space separators and tab.
bool blank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString graphemePrefix(const QString &text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    qsizetype pos = 0;
    while (n < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        pos = next;
        ++n;
    }
    return text.left(pos);
}

/// The character boundary nearest to `at` in the given direction. Only a short stretch around
/// it is examined, so that a cut in a long text costs the same as in a short one; when that
/// stretch holds no boundary (a very long combining sequence), only surrogate pairs are kept.
qsizetype characterBoundary(const QString &text, qsizetype at, bool backward) {
    constexpr qsizetype reach = 32;
    const qsizetype from = std::max<qsizetype>(0, at - reach);
    const qsizetype to = std::min(text.size(), at + reach);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + from, to - from);
    finder.setPosition(at - from);
    qsizetype cut = at;
    if (!finder.isAtBoundary()) {
        const qsizetype found = backward ? finder.toPreviousBoundary() : finder.toNextBoundary();
        // The ends of the stretch count as boundaries to the finder; they are only real ones at
        // the ends of the text.
        const bool real = found > 0 ? (found < to - from || to == text.size()) : from == 0 && found == 0;
        if (real)
            cut = from + found;
    }
    // The finder takes some pairs (of code points not yet assigned) apart; a cut never does.
    const bool splitsPair =
        cut > 0 && cut < text.size() && text[cut].isLowSurrogate() && text[cut - 1].isHighSurrogate();
    return splitsPair ? (backward ? cut - 1 : cut + 1) : cut;
}

QString str(const nlohmann::json &v) { return QString::fromStdString(v.get<std::string>()); }

using eventjson::member;
using eventjson::text;

/// The lines of a text split at each line feed, empty lines kept. A carriage return right
/// before the line feed belongs to it as one character, so that pair does not split.
QStringList editLines(const QString &text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n' && !(i > 0 && text.at(i - 1) == u'\r')) {
            lines << text.mid(start, i - start);
            start = i + 1;
        }
    }
    lines << text.mid(start);
    return lines;
}

QString prefixed(const QString &text, const QString &prefix) {
    QStringList lines = editLines(text);
    for (QString &l : lines)
        l.prepend(prefix);
    return lines.join(u'\n');
}

} // namespace

BoundedText boundedText(const QString &text, qsizetype headSize, qsizetype tailSize) {
    if (text.size() <= headSize + tailSize)
        return {text, {}, 0};
    const qsizetype headEnd = characterBoundary(text, headSize, true);
    const qsizetype tailStart = characterBoundary(text, text.size() - tailSize, false);
    qsizetype hidden = 0;
    for (qsizetype i = headEnd; i < tailStart; ++i)
        if (!(text[i].isLowSurrogate() && i > headEnd && text[i - 1].isHighSurrogate()))
            ++hidden;
    return {text.left(headEnd), text.mid(tailStart), hidden};
}

QString lastPathComponent(const QString &path) {
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    const QString trimmed = path.left(end);
    if (trimmed == u"/")
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

QString escapeInvisibles(const QString &text) {
    // Copied in runs, and not at all when nothing needs a marker: agents send texts of megabytes.
    const qsizetype n = text.size();
    const QChar *d = text.constData();
    QString out;
    bool changed = false;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n;) {
        const char16_t u = d[i].unicode();
        char32_t c = u;
        qsizetype length = 1;
        bool escape = false, replace = false;
        if (u < 0x80) {
            escape = (u < 0x20 && u != u'\t' && u != u'\n') || u == 0x7f;
        } else if (QChar::isSurrogate(u)) {
            if (QChar::isHighSurrogate(u) && i + 1 < n && d[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(u, d[i + 1].unicode());
                length = 2;
                escape = invisible(c);
            } else {
                replace = true; // a lone half of a pair is no character
            }
        } else {
            escape = invisible(c);
        }
        if (escape || replace) {
            if (!changed) {
                out.reserve(n + 16);
                changed = true;
            }
            out.append(d + copied, i - copied);
            if (escape)
                out += u"⟨U+"_s + QString::number(uint(c), 16).toUpper() + u"⟩"_s;
            else
                out += QChar(QChar::ReplacementCharacter);
            copied = i + length;
        }
        i += length;
    }
    if (!changed)
        return text;
    out.append(d + copied, n - copied);
    return out;
}

QString clipText(const QString &text) {
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).mid(start, end - start);
        start = end + 1;
        if (std::none_of(line.begin(), line.end(), [](QChar c) { return !blank(c); }))
            continue;
        // Only as much of a long line is escaped as its first characters need: a piece is enough
        // once a character follows the last one kept.
        for (qsizetype piece = 1024;; piece *= 4) {
            if (piece >= line.size())
                return graphemePrefix(escapeInvisibles(line.toString()), 200);
            const qsizetype cut = line[piece - 1].isHighSurrogate() ? piece - 1 : piece;
            const QString escaped = escapeInvisibles(line.left(cut).toString());
            const QString prefix = graphemePrefix(escaped, 200);
            if (prefix.size() < escaped.size())
                return prefix;
        }
    }
    return {};
}

std::optional<QString> lastCharacter(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype start = finder.toPreviousBoundary();
    return text.mid(start < 0 ? 0 : start);
}

namespace Hooks {

QString toolSummary(const nlohmann::json &event) {
    const QString tool = text(event, "tool_name").value_or(QString());
    const auto *in = member(event, "tool_input");
    const nlohmann::json input = in && in->is_object() ? *in : nlohmann::json::object();
    if (const auto command = text(input, "command"))
        return clipText(*command);
    const auto *path = member(input, "file_path");
    if (!path)
        path = member(input, "notebook_path");
    if (path && path->is_string())
        return escapeInvisibles(tool) + u" · "_s + escapeInvisibles(lastPathComponent(str(*path)));
    return escapeInvisibles(tool);
}

nlohmann::json otherInput(const nlohmann::json &input) {
    nlohmann::json rest = input.is_object() ? input : nlohmann::json::object();
    for (const char *key : {"file_path", "notebook_path", "url", "old_string", "new_string", "description"})
        rest.erase(key);
    return rest;
}

QString inputSummary(const nlohmann::json &input) {
    if (const auto command = text(input, "command"))
        return escapeInvisibles(*command);
    QStringList parts;
    for (const char *key : {"file_path", "notebook_path", "url"})
        if (const auto v = text(input, key))
            parts << *v;
    const auto oldText = text(input, "old_string");
    const auto newText = text(input, "new_string");
    if (oldText && newText) {
        parts << prefixed(*oldText, u"- "_s);
        parts << prefixed(*newText, u"+ "_s);
    }
    const nlohmann::json rest = otherInput(input);
    const auto content = rest.find("content");
    if (rest.size() == 1 && content != rest.end() && content->is_string()) {
        parts << str(*content);
    } else if (!rest.empty()) {
        try {
            parts << QString::fromStdString(rest.dump(2));
        } catch (const nlohmann::json::exception &) {
            // A value that cannot be written leaves the rest out.
        }
    }
    return escapeInvisibles(parts.join(u'\n'));
}

} // namespace Hooks
} // namespace velmorix
