#include "agents/Terminals/termcenter.h"
#include "island/Requests/islandrequests.h"

#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmorix {

bool terminalEventsAllowed() {
    static const bool allowed = !QStandardPaths::findExecutable(u"tmux"_s).isEmpty();
    return allowed;
}

std::optional<Term> TermCenter::term(const QString &tty) const {
    for (const Term &t : m_items.items())
        if (t.tty == tty)
            return t;
    return std::nullopt;
}

bool TermCenter::isFrontTab(const QString &tty) const {
    Q_UNUSED(tty)
    return false;
}

void TermCenter::markUnseen(const QString &tty) {
    if (!m_unseen.isEmpty() && m_unseen.last() == tty && m_unseen.count(tty) == 1)
        return;
    m_unseen.removeAll(tty);
    m_unseen << tty;
    Q_EMIT unseenChanged();
}

void TermCenter::reschedule() {
    m_items.assign({});
    if (!m_unseen.isEmpty()) {
        m_unseen.clear();
        Q_EMIT unseenChanged();
    }
}

void TermCenter::provideToIsland() {
    auto &requests = islandRequests();
    requests.provideSign(SignRule::terminalsUnseen, [](const QDateTime &) { return !instance().unseen().isEmpty(); });
    requests.follow(&instance(), &TermCenter::unseenChanged);
}

} // namespace velmorix
