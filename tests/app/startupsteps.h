/*
 * Gives the names of the start-up steps from Language to welcome as one list, so that a single
 * comparison shows a step that is missing, added, renamed or out of place.
 */
#pragma once
// The start-up steps in their fixed order, as AppDelegate::startupSteps() records them.
#include <QtCore/QStringList>

// Inline, so that several sources can include the header without a duplicate definition. Each call
// builds a new list.
inline QStringList expectedStartupSteps() {
    return {
        QStringLiteral("Language"),
        QStringLiteral("makeMainMenu"),
        QStringLiteral("statusItem"),
        QStringLiteral("statusMenu"),
        QStringLiteral("Prefs"),
        QStringLiteral("MusicCenter.observePlayers"),
        QStringLiteral("CalendarStore.start"),
        QStringLiteral("ClipboardStore.start"),
        QStringLiteral("HotKey.register"),
        QStringLiteral("SystemWatch.start"),
        QStringLiteral("ShotStore.restart"),
        QStringLiteral("MailCenter.start"),
        QStringLiteral("DeviceWatch.apply"),
        QStringLiteral("AgentHub.start"),
        QStringLiteral("SiteWatch.rearmTimer"),
        QStringLiteral("Health.start"),
        QStringLiteral("TermCenter.reschedule"),
        QStringLiteral("services"),
        QStringLiteral("IslandController.start"),
        QStringLiteral("Updates.startUpdater"),
        QStringLiteral("welcome"),
    };
}
