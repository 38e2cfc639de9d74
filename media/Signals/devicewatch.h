#pragma once
// Bluetooth connect and disconnect notices.
// stand-in: the Bluetooth device watcher; watches nothing.

#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class DeviceWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VELMORIX_SINGLETON(DeviceWatch)
public:
    /// The service does its work. While it does not, its rows in the settings window stay disabled.
    static constexpr bool built = false;
    /// Registers or drops the notices by "devices"; runs again whenever it is assigned.
    void apply() {}

private:
    DeviceWatch();
};

} // namespace velmorix
