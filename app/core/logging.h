#pragma once
// The core's logging category. Each module logs under one category of its own, "velmorix.<module>";
// only warnings are shown unless QT_LOGGING_RULES asks for more.

#include <QtCore/QLoggingCategory>

namespace velmorix {
Q_DECLARE_LOGGING_CATEGORY(coreLog)
}
