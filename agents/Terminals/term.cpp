#include "agents/Terminals/term.h"

#include <QtCore/QRegularExpression>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

constexpr QChar unitSeparator(0x1f);
constexpr QChar recordSeparator(0x1e);

bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

QString trimSpaces(const QString &s) {
    qsizetype from = 0, to = s.size();
    while (from < to && isSpaceOrTab(s.at(from)))
        ++from;
    while (to > from && isSpaceOrTab(s.at(to - 1)))
        --to;
    return s.mid(from, to - from);
}

bool isBidiControl(char16_t c) {
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

/// C0 controls, DEL and the bidi controls removed: a field can neither break a record nor turn
/// the text around it in the views.
QString withoutControls(const QString &s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f && !isBidiControl(c.unicode()))
            out += c;
    return out;
}

bool isDecimal(const QString &s, qint64 *value) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(u"[+-]?[0-9]+"_s));
    if (!form.match(s).hasMatch())
        return false;
    bool ok = false;
    *value = s.toLongLong(&ok);
    return ok;
}

QString hostName() {
    static const QString name = [] {
        char buf[256] = {};
        return ::gethostname(buf, sizeof buf - 1) == 0 ? QString::fromLocal8Bit(buf) : QString();
    }();
    return name;
}

} // namespace

const QStringList &Term::ignoredPrograms() {
    static const QStringList names{u"login"_s, u"-zsh"_s, u"zsh"_s, u"-bash"_s, u"bash"_s, u"caffeinate"_s, u"git"_s,
                                   // what sits under the program in a tmux pane on Linux
                                   u"-sh"_s, u"sh"_s, u"dash"_s, u"-fish"_s, u"fish"_s, u"tmux"_s};
    return names;
}

std::pair<Term::State, QString> Term::readTitle(const QString &title) {
    const QString trimmed = trimSpaces(title);
    if (trimmed.isEmpty())
        return {State::plain, {}};
    const char32_t first = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1
                               ? QChar::surrogateToUcs4(trimmed.at(0), trimmed.at(1))
                               : char32_t(trimmed.at(0).unicode());
    const QString rest = trimSpaces(trimmed.mid(first > 0xffff ? 2 : 1));
    if (first == U'◐' || first == U'◓' || first == U'◑' || first == U'◒' || (first >= 0x2800 && first <= 0x28ff))
        return {State::working, rest};
    if (first == U'✳')
        return {State::ready, rest};
    return {State::plain, trimmed};
}

std::optional<Term> Term::parse(const QString &record) {
    const QStringList fields = record.split(unitSeparator);
    if (fields.size() != 7)
        return std::nullopt;
    Term t;
    // tmux names its windows "@N"; the listing may carry the id with or without it.
    QString window = fields.at(0);
    if (window.startsWith(u'@'))
        window.remove(0, 1);
    if (!isDecimal(window, &t.window))
        return std::nullopt;
    const QString &device = fields.at(1);
    if (device.startsWith(u"/dev/tty"_s))
        t.tty = device.mid(5);
    else if (device.startsWith(u"/dev/pts/"_s) && device.size() > 9)
        t.tty = device.mid(5);
    else
        return std::nullopt;
    if (t.tty.contains(u'/') && !t.tty.startsWith(u"pts/"_s))
        return std::nullopt;
    QString title = withoutControls(fields.at(4));
    // tmux titles a pane with the host's name until its program sets a title of its own.
    if (title == hostName())
        title.clear();
    const auto [state, text] = readTitle(title);
    const QStringList name = withoutControls(fields.at(5)).split(u" — "_s);
    if (name.size() >= 2) {
        t.folder = name.first();
        t.session = name.at(1);
        // tmux gives the pane's whole working folder: its last part names it.
        if (t.folder.contains(u'/')) {
            const QStringList parts = t.folder.split(u'/', Qt::SkipEmptyParts);
            t.folder = parts.isEmpty() ? u"/"_s : parts.last();
        }
    }
    const QStringList programs = withoutControls(fields.at(6)).split(u' ', Qt::SkipEmptyParts);
    for (auto it = programs.crbegin(); it != programs.crend(); ++it)
        if (!ignoredPrograms().contains(*it)) {
            t.program = *it;
            break;
        }
    t.title = !text.isEmpty() ? text : !t.program.isEmpty() ? t.program : t.folder;
    t.mini = fields.at(2) == u"true"_s;
    t.front = fields.at(3) == u"true"_s;
    t.state = state;
    return t;
}

QList<Term> Term::parseListing(const QString &text) {
    QList<Term> out;
    for (QString record : text.split(recordSeparator)) {
        // tmux ends each pane's line with a line feed after the record separator.
        if (record.startsWith(u'\n'))
            record.remove(0, 1);
        if (record.isEmpty())
            continue;
        if (auto t = parse(record))
            out << *t;
    }
    return out;
}

int Term::ttyHue(const QString &tty) {
    int h = 7;
    for (const char32_t c : tty.toUcs4())
        h = int((qint64(h) * 137 + qint64(c) * 47) % 360);
    return h;
}

bool Term::rowOrder(const Term &a, const Term &b, const QStringList &unseen) {
    const bool aNew = unseen.contains(a.tty), bNew = unseen.contains(b.tty);
    if (aNew != bNew)
        return aNew;
    if (a.window == b.window)
        return a.tty < b.tty;
    return a.window < b.window;
}

bool Term::fitTty(const QString &tty) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(u"pts/[0-9]{1,6}|tty[A-Za-z0-9]{1,8}"_s));
    return form.match(tty).hasMatch();
}

QStringList Term::listingArguments() {
    // Outside text (titles, folders, session and program names) loses its control characters in
    // tmux itself, so no field can carry a separator of the record; the parser drops them again.
    const QString clean = u"s/[\x01-\x1f\x7f]//:"_s;
    const QString format = u"#{window_id}\x1f#{pane_tty}\x1f" u"false\x1f"
                           u"#{?#{&&:#{pane_active},#{window_active}},true,false}\x1f"
                           u"#{"_s + clean + u"pane_title}\x1f#{"_s + clean + u"pane_current_path} — #{"_s + clean +
                           u"session_name}\x1f#{"_s + clean + u"pane_current_command}\x1e"_s;
    return {u"list-panes"_s, u"-a"_s, u"-F"_s, format};
}

} // namespace velmorix
