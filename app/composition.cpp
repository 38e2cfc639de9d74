/*
 * Makes the island the receiver first, then has each feature register with it through its own
 * static provideToIsland().
 */
#include "app/composition.h"

#include "agents/Agents/agenthub.h"
#include "agents/Code/dictation.h"
#include "agents/Terminals/termcenter.h"
#include "assistant/assistant.h"
#include "clipboard/shelfstore.h"
#include "health/Health/health.h"
#include "island/Island/islandside.h"
#include "media/musiccenter.h"
#include "organiser/calendarstore.h"
#include "organiser/countdowntimer.h"
#include "tools/toolsmodel.h"

namespace velmorix {

void composeIsland() {
    static bool composed = false;
    if (composed)
        return;
    // Set before the calls, so a registration that came back here would return at once instead of
    // starting a second pass.
    composed = true;
    installIsland();
    Assistant::provideToIsland();
    AgentHub::provideToIsland();
    TermCenter::provideToIsland();
    CalendarStore::provideToIsland();
    CountdownTimer::provideToIsland();
    MusicCenter::provideToIsland();
    Health::provideToIsland();
    Dictation::provideToIsland();
    ShelfStore::provideToIsland();
    ToolsModel::provideToIsland();
}

} // namespace velmorix
