#pragma once
// Waking from sleep as logind tells it on the system bus: PrepareForSleep(false), taken only from
// logind itself.

#include "platform/sleep.h"

namespace velmorix::platform {

class LogindSleep final : public SleepWatch {
    Q_OBJECT
public:
    LogindSleep();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);
};

} // namespace velmorix::platform
