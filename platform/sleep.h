#pragma once
// Tells when the computer woke from sleep, so that what waits on the clock looks again.

#include "platform/platform.h"

#include <QtCore/QObject>

namespace velmorix::platform {

class SleepWatch : public QObject {
    Q_OBJECT
public:
    ~SleepWatch() override = default;
Q_SIGNALS:
    /// The computer has just woken.
    void woke();
};

inline SleepWatch &sleepWatch() { return current().get<SleepWatch>(); }

} // namespace velmorix::platform
