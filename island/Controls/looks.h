#pragma once
// The desktop's accessibility settings, read by every control that moves or is translucent.

#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

/// The desktop's accessibility settings as the views read them.
class Looks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Animations stand still.
    Q_PROPERTY(bool still READ still NOTIFY changed)
    /// No translucent tint, no glass and no album art behind the content.
    Q_PROPERTY(bool opaque READ opaque NOTIFY changed)
public:
    VELMORIX_SINGLETON(Looks)

public:
    [[nodiscard]] bool still() const;
    [[nodiscard]] bool opaque() const;
Q_SIGNALS:
    void changed();

private:
    Looks();
};

} // namespace velmorix
