#pragma once
// The desktop's accessibility settings that change how the island draws: less motion and less
// transparency.

#include "platform/platform.h"

#include <QtCore/QObject>

namespace velmorix::platform {

class Accessibility : public QObject {
    Q_OBJECT
public:
    /// Animations should stand still (the desktop turned animations off).
    [[nodiscard]] virtual bool reduceMotion() const = 0;
    /// Surfaces should be opaque: no translucent tints, no pictures behind the content.
    [[nodiscard]] virtual bool reduceTransparency() const = 0;
Q_SIGNALS:
    void changed();
};

inline Accessibility &accessibility() { return current().get<Accessibility>(); }

} // namespace velmorix::platform
