#pragma once
// The clipboard history.
// stand-in: the clipboard history; empty, follows the "clipboardOn" setting, polls nothing.

#include "app/core/singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

/// One clipboard entry. (No fields yet.)
struct Clip {
    bool operator==(const Clip &) const = default;
};

class ClipboardStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY clipsChanged)
    VELMORIX_SINGLETON(ClipboardStore)
public:
    /// The service does its work. While it does not, its rows in the settings window stay disabled.
    static constexpr bool built = false;
    [[nodiscard]] const QList<Clip> &clips() const { return m_clips; }
    [[nodiscard]] int count() const { return int(m_clips.size()); }
    /// Restarts the clipboard poll when "clipboardOn" is on; runs again whenever it is assigned.
    /// (There is no poll yet: nothing starts.)
    void start() {}

Q_SIGNALS:
    void clipsChanged();

private:
    ClipboardStore();
    QList<Clip> m_clips;
};

} // namespace velmorix
