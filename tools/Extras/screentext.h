#pragma once
// Text from a picked area of the screen.
// stand-in: the screen-text grab; grabs nothing, its controls stay disabled.

#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class ScreenText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool built READ isBuilt CONSTANT)
    VELMORIX_SINGLETON(ScreenText)
public:
    /// The screen grab exists. While it does not, what starts it (the status menu's row, the
    /// code tab's button, the two hot keys) stays disabled or is not grabbed.
    static constexpr bool built = false;
    [[nodiscard]] bool isBuilt() const { return built; }

    /// Lets the user pick an area and reads its text; `fix` turns it into a fix-this-error prompt.
    /// (There is no screen grab yet: this does nothing.)
    Q_INVOKABLE void start(bool fix) { Q_UNUSED(fix) }

private:
    ScreenText() = default;
};

} // namespace velmorix
