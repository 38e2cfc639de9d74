#pragma once
// The currency-rate cache of the search tab. (Least shape: the tools issue builds it.)

#include "singleton.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class Rates : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VELMORIX_SINGLETON(Rates)

private:
    Rates() = default;
};

} // namespace velmorix
