#pragma once
#include "platform/keyring.h"

namespace velmorix::platform {

/// The freedesktop Secret Service (gnome-keyring, KWallet) through libsecret's asynchronous
/// calls. Every call is cancelled after two seconds; a locked item is never unlocked here, so no
/// call waits on a password prompt.
class SecretKeyring final : public Keyring {
public:
    void lookup(const QString &service, const QString &account, std::function<void(Lookup)> done) override;
    void store(const QString &service, const QString &account, const QString &label, const QString &secret,
               std::function<void(bool)> done) override;
};

} // namespace velmorix::platform
