#pragma once
// The terminal tracker's setting.

#include "app/core/setting.h"

namespace velmorix::termsettings {

using namespace Qt::StringLiterals;

/// Tracking is switched on: the panes are listed and a finished one is announced.
inline const Setting<bool> on{u"terminals"_s, false};

} // namespace velmorix::termsettings
