#include "codelook.h"

#include "agent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
/// Characters as the user counts them (one emoji is one), not UTF-16 units.
qsizetype characterCount(const QString &text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() >= 0)
        ++n;
    return n;
}
} // namespace

QString CodeLook::agentSymbol(const QString &agent) {
    return agents::fromRaw(agent) == Agent::codex ? u"hexagon.fill"_s : u"sun.max.fill"_s;
}

QString CodeLook::agentName(const QString &agent) {
    return agents::displayName(agents::fromRaw(agent).value_or(Agent::claude));
}

QVariantList CodeLook::agentTints(const QString &agent) {
    const auto [first, second] = agents::tints(agents::fromRaw(agent).value_or(Agent::claude));
    return {first, second};
}

QString CodeLook::approvalTitle(const QString &project, const QString &tool) {
    if (tool == u"Bash"_s || tool == u"shell"_s)
        return QCoreApplication::translate("CodeTab", "%1: wants to run this").arg(project);
    return QCoreApplication::translate("CodeTab", "%1: wants to use %2").arg(project, tool);
}

QString CodeLook::longTextNote(const QString &text) {
    const qsizetype lines = 1 + text.count(u'\n');
    if (lines <= 8 && (text.size() <= 700 || characterCount(text) <= 700))
        return {};
    return QCoreApplication::translate("CodeTab", "%1 lines, scroll to see all").arg(lines);
}

QString CodeLook::moreText(int count) { return QCoreApplication::translate("CodeTab", "%1 more").arg(count); }

QString CodeLook::age(const QDateTime &at, const QDateTime &now) {
    const qint64 s = std::max<qint64>(0, at.secsTo(now));
    if (s < 60)
        return QCoreApplication::translate("CodeTab", "%1 sec. ago").arg(s);
    if (s < 3600)
        return QCoreApplication::translate("CodeTab", "%1 min. ago").arg(s / 60);
    if (s < 86400)
        return QCoreApplication::translate("CodeTab", "%1 hr. ago").arg(s / 3600);
    return QCoreApplication::translate("CodeTab", "%1 days ago").arg(s / 86400);
}

} // namespace velmorix
