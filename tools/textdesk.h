#pragma once
// The text tool's model. (Least shape: the tools issue builds it.)

#include "singleton.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class TextDesk : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VELMORIX_SINGLETON(TextDesk)

private:
    TextDesk() = default;
};

} // namespace velmorix
