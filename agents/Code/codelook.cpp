/*
 * Supplies the Code tab with its labels, colours, titles and notes, worked out from plain values
 * that QML passes in. Nothing is stored between calls; only the session title and the section list
 * also depend on the terminals and on whether their events are allowed. Agents arrive as text, and
 * an unknown name is shown as Claude throughout. The long-text notes count characters as the user
 * sees them, using the piecewise counter below.
 */
#include "agents/Code/codelook.h"

#include "app/core/ago.h"

#include "agents/Agents/agent.h"
#include "agents/Agents/agenthub.h"
#include "agents/Agents/hooktexts.h"
#include "agents/Terminals/termcenter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTextBoundaryFinder>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
// Debug messages are off by default in this category; noteWaiting and noteCard print only once a
// logging rule enables them.
Q_LOGGING_CATEGORY(codeLog, "velmorix.code", QtWarningMsg)

/// Whether the text holds more than `most` characters as the user counts them (one emoji is
/// one), not UTF-16 units. It is read in pieces and stops once the answer is known, so a long
/// text costs no more than a short one.
bool moreCharactersThan(const QString &text, qsizetype most) {
    // A character takes at least one UTF-16 unit, so a text with no more units than the limit
    // cannot exceed it.
    if (text.size() <= most)
        return false;
    constexpr qsizetype piece = 4096;
    qsizetype n = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype end = std::min(text.size(), at + piece);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + at, end - at);
        qsizetype last = 0;
        for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary()) {
            // The characters since the last certain boundary are read again with the next piece.
            // If that boundary is at 4094 of 4096, the next piece starts there and the last two
            // units are seen whole.
            if (b == end - at && end < text.size())
                break; // the end of a piece is not known to fall between characters
            last = b;
            if (++n > most)
                return true;
        }
        if (end == text.size())
            break;
        if (last == 0)
            ++n; // one character longer than a piece
        // Always moves forward: to the last certain boundary or, when the piece had none, past the
        // whole piece. Without the second case the loop would never end.
        at = last > 0 ? at + last : end;
    }
    return n > most;
}
using State = AgentSession::State;
} // namespace

// Values that match no state fall through to "Idle", as they do to the dim white in stateColor.
QString CodeLook::stateLabel(int state) {
    switch (State(state)) {
    case State::working:
        return QCoreApplication::translate("AgentList", "Working");
    case State::waiting:
        return QCoreApplication::translate("AgentList", "Needs you");
    case State::done:
        return QCoreApplication::translate("AgentList", "Done");
    case State::idle:
        break;
    }
    return QCoreApplication::translate("AgentList", "Idle");
}

QColor CodeLook::stateColor(int state) {
    switch (State(state)) {
    case State::working:
        return QColor::fromRgbF(0.4f, 0.8f, 1.0f);
    case State::waiting:
        return amber();
    case State::done:
        return mintGreen();
    case State::idle:
        break;
    }
    return QColor::fromRgbF(1, 1, 1, 0.4f);
}

QString CodeLook::sessionTitle(const QString &tty, const QString &project, const QString &agent) {
    // A terminal's own title wins unless its state is plain; next comes the project, then the
    // agent's name. The title is escaped because programs in the terminal can set it.
    if (!tty.isEmpty())
        if (const auto term = TermCenter::instance().term(tty); term && term->state != Term::State::plain)
            return escapeInvisibles(term->title);
    if (!project.isEmpty())
        return project;
    return agentName(agent);
}

QString CodeLook::agentSymbol(const QString &agent) {
    return fromRaw<Agent>(agent) == Agent::codex ? u"hexagon.fill"_s : u"sun.max.fill"_s;
}

QString CodeLook::agentName(const QString &agent) {
    return agents::displayName(fromRaw<Agent>(agent).value_or(Agent::claude));
}

QVariantList CodeLook::agentTints(const QString &agent) {
    const auto [first, second] = agents::tints(fromRaw<Agent>(agent).value_or(Agent::claude));
    return {first, second};
}

QString CodeLook::approvalTitle(const QString &project, const QString &tool) {
    // For these two tools the command itself is what matters, so the title leaves out the tool's
    // name.
    if (tool == u"Bash"_s || tool == u"shell"_s)
        return QCoreApplication::translate("CodeTab", "%1: wants to run this").arg(project);
    // Both values go into one arg call, so a "%2" inside the project name is not taken for a
    // placeholder.
    return QCoreApplication::translate("CodeTab", "%1: wants to use %2").arg(project, tool);
}

QString CodeLook::longTextNote(const QString &text) {
    // Counts line feeds plus one, so an empty text is one line and a closing line feed adds
    // another. Eight lines with 700 characters get no note; a ninth line or a 701st character
    // brings it.
    const qsizetype lines = 1 + text.count(u'\n');
    if (lines <= 8 && !moreCharactersThan(text, 700))
        return {};
    return QCoreApplication::translate("CodeTab", "%1 lines, scroll to see all").arg(lines);
}

QString CodeLook::approvalNote(const QVariant &approval) {
    const Approval a = approval.value<Approval>();
    const QString note = longTextNote(a.text);
    if (a.shown.hidden == 0)
        return note;
    const QString hidden = QCoreApplication::translate("CodeTab", "%1 characters not shown").arg(a.shown.hidden);
    // Both facts can hold at once, as in "12 lines, scroll to see all · 500 characters not shown".
    return note.isEmpty() ? hidden : note + u" · "_s + hidden;
}

void CodeLook::noteWaiting(int count) { qCDebug(codeLog, "approvals %d", count); }

void CodeLook::noteCard(const QString &id, int characters) {
    qCDebug(codeLog, "card %s shows %d units", qPrintable(id), characters);
}

QString CodeLook::moreText(int count) { return QCoreApplication::translate("CodeTab", "%1 more").arg(count); }

QString CodeLook::age(const QDateTime &at, const QDateTime &now) { return agoText(at, now); }

QStringList CodeLook::sections() {
    QStringList out;
    // The terminals section leads the list when allowed; the other three follow in a fixed order
    // either way.
    if (terminalEventsAllowed())
        out << QStringLiteral("terminals");
    out << QStringLiteral("agents") << QStringLiteral("prompts") << QStringLiteral("sites");
    return out;
}

} // namespace velmorix
