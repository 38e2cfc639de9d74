#pragma once
// Watches the output volume and the power source for the mute and battery badges.
// stand-in: the volume and power watcher; watches nothing.

#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class SystemWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VELMORIX_SINGLETON(SystemWatch)
public:
    /// The service does its work. While it does not, its rows in the settings window stay disabled.
    static constexpr bool built = false;
    void start() {}

private:
    SystemWatch() = default;
};

} // namespace velmorix
