#include "assistant/assistant.h"
#include "island/Requests/islandrequests.h"

using namespace Qt::StringLiterals;

namespace velmorix {

std::pair<QColor, QColor> brainTints(Brain brain) {
    switch (brain) {
    case Brain::apple:
        return {QColor(168, 164, 255), QColor(106, 75, 232)};
    case Brain::claude:
        return {QColor(233, 161, 124), QColor(196, 96, 58)};
    case Brain::gpt:
        return {QColor(95, 211, 176), QColor(18, 135, 106)};
    case Brain::gemini:
        return {QColor(116, 180, 255), QColor(58, 102, 240)};
    }
    return {};
}

void Assistant::toggle() {
    // Asking the heard text while listening comes with the recogniser that hears it.
    if (m_state == State::idle)
        startListening();
    else
        reset();
}

void Assistant::reset() {
    if (m_state == State::idle && m_level == 0)
        return;
    m_state = State::idle;
    m_level = 0;
    Q_EMIT changed();
}

void Assistant::provideToIsland() {
    auto &requests = islandRequests();
    const auto busy = [] { return instance().state() != State::idle; };
    requests.provideSign(SignRule::assistant, [busy](const QDateTime &) { return busy(); });
    requests.keepOpenOn(Tab::assistant, busy);
    requests.follow(&instance(), &Assistant::changed);
}

void Assistant::resetState() {
    setState(State::idle);
    setLevel(0);
    setBrain(Brain::apple);
}

} // namespace velmorix
