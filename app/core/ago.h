#pragma once
// How long ago something happened, in the short form the island's rows use: "5 sec. ago",
// "3 min. ago", "2 hr. ago", "1 day ago", "4 days ago" (Turkish "5 sn. önce" …, "4 gün önce").

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace velmorix {

/// The time from `at` to `now`; a moment in the future counts as now, an invalid one gives "".
[[nodiscard]] QString agoText(const QDateTime &at, const QDateTime &now);

} // namespace velmorix
