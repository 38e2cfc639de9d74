/*
 * Holds global key combinations through the platform layer and turns a press into an action.
 * registerKeys sets which ones are held, and runs again at each change of the preference. A press
 * travels from the platform's signal to handleEvent, through the event queue to dispatch, and ends
 * in the dispatched signal.
 */
#include "app/hotkey.h"

#include "agents/Terminals/termcenter.h"
#include "app/appdelegate.h"
#include "app/core/prefs.h"
#include "assistant/assistant.h"
#include "island/Island/islandcontroller.h"
#include "tools/Extras/screentext.h"

#include "platform/hotkeys.h"

namespace velmorix {

// Only connects; nothing is grabbed until registerKeys is called or the preference changes.
HotKey::HotKey() { connect(&Prefs::instance(), &Prefs::hotkeyChanged, this, &HotKey::registerKeys); }

const std::array<HotKey::Entry, 6> &HotKey::table() {
    // Each id has to match its case in dispatch.
    static const std::array<Entry, 6> entries{{
        {1, QKeyCombination(Qt::AltModifier, Qt::Key_Space), true},
        {2, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_V), true},
        {3, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_T), ScreenText::built},
        {4, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_A), Assistant::built},
        {5, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_E), ScreenText::built},
        {6, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_G), TermCenter::built},
    }};
    return entries;
}

void HotKey::registerKeys() {
    auto &keys = platform::globalKeys();
    // Releasing comes before the preference is checked, so turning it off frees the keys.
    for (int id : std::as_const(m_refs))
        keys.release(id);
    m_refs.clear();
    if (!Prefs::instance().hotkey())
        return;
    // The connection stays when the keys are released; a second one would run each action twice
    // per press.
    if (!m_installed) {
        m_installed = true;
        connect(&keys, &platform::GlobalKeys::pressed, this, &HotKey::handleEvent);
    }
    // Only successful grabs are recorded, so the next call releases just what is held.
    for (const Entry &e : table())
        if (e.built && keys.grab(e.id, e.keys))
            m_refs.push_back(e.id);
}

void HotKey::handleEvent(int id) {
    QMetaObject::invokeMethod(
        this, [this, id] { dispatch(id); }, Qt::QueuedConnection);
}

void HotKey::dispatch(int id) {
    switch (id) {
    case 1:
        IslandController::instance().toggle(Tab::search);
        break;
    case 2:
        IslandController::instance().toggle(Tab::clipboard);
        break;
    case 3:
        ScreenText::instance().start(false);
        break;
    case 4:
        AppDelegate::toggleListening();
        break;
    case 5:
        ScreenText::instance().start(true);
        break;
    case 6:
        TermCenter::instance().goToWaiting();
        break;
    default:
        return; // not one of ours
    }
    Q_EMIT dispatched(id);
}

} // namespace velmorix
