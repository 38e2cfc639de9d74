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
    /// Restarts watching the screenshot folders when collecting is on. (Nothing is watched yet.)
    void restart() {}

private:
    ShotStore() = default;
};

} // namespace velmorix
