/*
 * Defines the logging category function that the header declares.
 */
#include "app/core/logging.h"

namespace velmorix {
// Critical messages pass this threshold too.
Q_LOGGING_CATEGORY(coreLog, "velmorix.core", QtWarningMsg)
}
