#pragma once
// The application's updates.
// stand-in: the updater; never finds an update.

#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmorix {

class Updates : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString ready READ readyText NOTIFY readyChanged)
    VELMORIX_SINGLETON(Updates)
public:
    /// Back to the state it had when made.
    void resetState() { setReady(std::nullopt); }
    /// There is an updater to ask. While there is none, "Check for updates…" stays disabled.
    static constexpr bool built = false;

    /// The version of an update that waits to be installed; none when none waits.
    [[nodiscard]] const std::optional<QString> &ready() const { return m_ready; }
    /// `ready` for QML: empty when none waits.
    [[nodiscard]] QString readyText() const { return m_ready.value_or(QString()); }
    /// Records the update that waits, or none (the updater's delegate and tests).
    void setReady(const std::optional<QString> &version) {
        if (version == m_ready)
            return;
        m_ready = version;
        Q_EMIT readyChanged();
    }

    /// Starts the updater. (There is no updater yet: nothing starts.)
    void startUpdater() {}
    /// A check the user asked for. (There is no updater yet.)
    Q_INVOKABLE void checkForUpdates() {}

Q_SIGNALS:
    void readyChanged();

private:
    Updates() = default;
    std::optional<QString> m_ready;
};

} // namespace velmorix
