#include "hooktexts.h"
#include "eventjson.h"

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
    QString out;
    out.reserve(text.size());
    const auto scalars = text.toUcs4();
    for (char32_t c : scalars) {
        if (invisible(c))
            out += u"⟨U+"_s + QString::number(uint(c), 16).toUpper() + u"⟩"_s;
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString clipText(const QString &text) {
    const QString escaped = escapeInvisibles(text);
    const auto lines = escaped.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (std::any_of(line.begin(), line.end(), [](QChar c) { return !blank(c); }))
            return graphemePrefix(line, 200);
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
