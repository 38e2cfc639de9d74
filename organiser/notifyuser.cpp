/*
 * Passes one alert to the island, the sound player and the desktop notifier in turn, without
 * waiting for or checking a result from any of them.
 */
#include "organiser/notifyuser.h"

#include "island/Requests/islandrequests.h"
#include "platform/notifications.h"
#include "platform/sounds.h"

using namespace Qt::StringLiterals;

namespace velmorix {

void notifyUser(const QString &icon, const QString &title, const QString &text) {
    Popup card;
    card.icon = icon;
    card.title = title;
    card.text = text;
    islandRequests().showPopup(card, nullptr, 7);
    platform::sounds().play(u"Glass"_s);
    platform::notifications().notify(title, text);
}

} // namespace velmorix
