#pragma once
// The mail reader's setting.

#include "app/core/setting.h"

namespace velmorix::mailsettings {

using namespace Qt::StringLiterals;

/// The user switched unread mail on.
inline const Setting<bool> on{u"mail"_s, false};

} // namespace velmorix::mailsettings
