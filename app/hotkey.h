#pragma once
// The six system-wide key combinations of the island.

#include "app/core/singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtGui/QKeySequence>
#include <array>

namespace velmorix {

/// Holds the global hot keys while "hotkey" is on and turns each press into its action, always
/// later on the main thread and never inside the platform's event handling.
class HotKey : public QObject {
    Q_OBJECT
    VELMORIX_SINGLETON(HotKey)
public:
    struct Entry {
        int id;
        QKeyCombination keys;
        /// What the combination runs exists; one that does not is never taken from the desktop.
        bool built;
    };
    /// The combinations in registration order: Alt+Space the search tab, Ctrl+Alt+V the
    /// clipboard tab, Ctrl+Alt+T screen text to the text tool, Ctrl+Alt+A the assistant,
    /// Ctrl+Alt+E screen text as a fix-this-error prompt, Ctrl+Alt+G the waiting terminal.
    static const std::array<Entry, 6> &table();

    /// Gives back every combination held, then, while "hotkey" is on, takes each built one of
    /// the table; a combination another program holds is left out without a message.
    void registerKeys();
    /// Runs the action of `id` on the main thread later; ids outside 1…6 are ignored.
    void handleEvent(int id);
    void dispatch(int id);

    /// The ids held by the last registerKeys().
    [[nodiscard]] const QList<int> &refs() const { return m_refs; }
    /// The press handler is connected (once per process, on the first registration).
    [[nodiscard]] bool installed() const { return m_installed; }

Q_SIGNALS:
    /// An action ran for `id`.
    void dispatched(int id);

private:
    HotKey();
    QList<int> m_refs;
    bool m_installed = false;
};

} // namespace velmorix
