#include "devicewatch.h"

#include "prefs.h"

namespace velmorix {

DeviceWatch::DeviceWatch() { connect(&Prefs::instance(), &Prefs::devicesChanged, this, &DeviceWatch::apply); }

} // namespace velmorix
