#pragma once
// The screenshot collector.
// stand-in: the screenshot collector; stopped, watches no folder.

#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class ShotStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VELMORIX_SINGLETON(ShotStore)
public:
    /// The service does its work. While it does not, its rows in the settings window stay disabled.
    static constexpr bool built = false;
    /// Restarts watching the screenshot folders when collecting is on. (Nothing is watched yet.)
    void restart() {}

private:
    ShotStore() = default;
};

} // namespace velmorix
