#pragma once
// The title of a local site's root page, as the sites section shows it.

#include <QtCore/QString>

namespace velmorix {

/// The title of an HTML page: the text of its first title element, a few entities read, white
/// space folded, control and direction-changing characters dropped, at most 120 characters.
[[nodiscard]] QString pageTitle(const QString &html);

} // namespace velmorix
