#pragma once
// The desktop's store for secrets, asked without ever blocking: every answer comes back later
// on the main thread, within about two seconds, and a store that would need the user (a locked
// keyring, a prompt) or takes too long answers "failed", never "missing".

#include "platform/platform.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

namespace velmorix::platform {

class Keyring : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        found,       ///< the item is there; `secret` holds it
        missing,     ///< the keyring answered clearly: no such item
        unavailable, ///< there is no keyring on this desktop
        failed,      ///< locked, needs a prompt, timed out or failed otherwise: no answer
    };
    struct Lookup {
        Outcome outcome = Outcome::failed;
        QString secret;
    };

    ~Keyring() override = default;
    /// Looks up the secret kept under (service, account).
    virtual void lookup(const QString &service, const QString &account, std::function<void(Lookup)> done) = 0;
    /// Keeps the secret under (service, account) with a label people see in the keyring's
    /// manager; `done(true)` once it is stored.
    virtual void store(const QString &service, const QString &account, const QString &label, const QString &secret,
                       std::function<void(bool)> done) = 0;
    /// Removes the secret kept under (service, account); `done(true)` once none is left.
    virtual void remove(const QString &service, const QString &account, std::function<void(bool)> done) = 0;

Q_SIGNALS:
    /// The desktop's keyring was unlocked, changed or came onto the bus: a lookup that found it
    /// locked or missing may be answered now. Emitted by the implementations only.
    void unlocked();
};

inline Keyring &keyring() { return current().get<Keyring>(); }

} // namespace velmorix::platform
