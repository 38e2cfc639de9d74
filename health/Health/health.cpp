#include "health/Health/health.h"

#include "platform/clock.h"

namespace velmorix {

void Health::saveDays() { m_saved = platform::clock().now(); }

} // namespace velmorix
