#pragma once
#include <QtGui/QIcon>

namespace velmorix {

/// The status item's image: three half circles on an equilateral triangle, 18 by 18 points,
/// drawn once and kept. Trays neither tint images nor tell the panel's colour, so the arcs are
/// a light stroke with a thin dark outline, visible on dark and light panels alike.
const QIcon &statusImage();

/// The drawing at `pixels` by `pixels`.
QImage drawStatusImage(int pixels);

} // namespace velmorix
