#pragma once
// The application uninstaller. (Least shape: the uninstaller issue builds it.)

#include "singleton.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class Uninstaller : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VELMORIX_SINGLETON(Uninstaller)

private:
    Uninstaller() = default;
};

} // namespace velmorix
