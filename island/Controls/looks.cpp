/*
 * Reads both flags live from the platform object on each call and relays its one change signal for
 * both.
 */
#include "island/Controls/looks.h"

#include "platform/accessibility.h"

namespace velmorix {

Looks::Looks() { connect(&platform::accessibility(), &platform::Accessibility::changed, this, &Looks::changed); }

bool Looks::still() const { return platform::accessibility().reduceMotion(); }

bool Looks::opaque() const { return platform::accessibility().reduceTransparency(); }

} // namespace velmorix
