#pragma once
// The search tab's index of applications. (Least shape: the tools issue builds it.)

#include "singleton.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class AppIndex : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VELMORIX_SINGLETON(AppIndex)

private:
    AppIndex() = default;
};

} // namespace velmorix
