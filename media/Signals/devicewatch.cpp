/*
 * Has apply run each time the devices preference signals a change.
 */
#include "media/Signals/devicewatch.h"

#include "app/core/prefs.h"

namespace velmorix {

DeviceWatch::DeviceWatch() { connect(&Prefs::instance(), &Prefs::devicesChanged, this, &DeviceWatch::apply); }

} // namespace velmorix
