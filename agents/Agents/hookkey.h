#pragma once
// The hook key: the secret every hook request carries. Read from the keyring, else from the
// "hook-key" file, else made once and kept; a key an earlier version kept in the settings is taken
// over. A key is only relied on once it reads back as written.

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace velmorix {

class HookKey {
public:
    /// Where the key is kept in the keyring.
    static inline const QString service = QStringLiteral("Velmorix");
    static inline const QString account = QStringLiteral("hook");

    HookKey() = default;
    HookKey(const HookKey &) = delete;
    HookKey &operator=(const HookKey &) = delete;

    /// Calls `done` with the key once it is known (at once when it is). None when it could not be
    /// read or kept (a locked keyring, a prompt, a timeout): then no new key is made either. Calls
    /// made while the keyring has not answered yet wait for the same answer.
    void load(std::function<void(std::optional<QString>)> done);
    /// The key when it is known already.
    [[nodiscard]] const std::optional<QString> &known() const { return m_key; }
    /// Forgets a known key, so that the next `load` reads it again; a reading under way goes on.
    void forget();

private:
    void finish(std::optional<QString> key);
    void fromFile(bool keyringAvailable);
    void keep(const QString &key, bool keyringAvailable, bool takenOver);
    void intoFile(const QString &key, bool takenOver);

    std::optional<QString> m_key;
    bool m_loading = false;
    QList<std::function<void(std::optional<QString>)>> m_waiters;
};

} // namespace velmorix
