/*
 * Turns the gap between two moments into one translated phrase, in whole units rounded down: 3599
 * seconds read as 59 minutes.
 */
#include "app/core/ago.h"

#include <QtCore/QCoreApplication>
#include <algorithm>

namespace velmorix {

QString agoText(const QDateTime &at, const QDateTime &now) {
    if (!at.isValid() || !now.isValid())
        return {};
    const qint64 s = std::max<qint64>(0, at.secsTo(now));
    if (s < 60)
        return QCoreApplication::translate("Ago", "%1 sec. ago").arg(s);
    if (s < 3600)
        return QCoreApplication::translate("Ago", "%1 min. ago").arg(s / 60);
    if (s < 86400)
        return QCoreApplication::translate("Ago", "%1 hr. ago").arg(s / 3600);
    // Covers 86400 to 172799 seconds, so the plural below starts at 2.
    if (s < 2 * 86400)
        return QCoreApplication::translate("Ago", "1 day ago");
    return QCoreApplication::translate("Ago", "%1 days ago").arg(s / 86400);
}

} // namespace velmorix
