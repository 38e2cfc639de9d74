#pragma once
// Speaking into a prompt.
// stand-in: dictation into the code tab's prompt; never on, hears nothing.

#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class Dictation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool on READ on NOTIFY onChanged)
    VELMORIX_SINGLETON(Dictation)
public:
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    /// Dictation is listening.
    [[nodiscard]] bool on() const { return m_on; }

Q_SIGNALS:
    void onChanged();

private:
    Dictation() = default;
    bool m_on = false;
};

} // namespace velmorix
