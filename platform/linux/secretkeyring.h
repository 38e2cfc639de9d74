#pragma once
#include "platform/keyring.h"

#include <QtCore/QVariantMap>
#include <QtDBus/QDBusObjectPath>

namespace velmorix::platform {

/// The freedesktop Secret Service (gnome-keyring, KWallet) through libsecret's asynchronous
/// calls. Every call is cancelled after two seconds; a locked item is never unlocked here, so no
/// call waits on a password prompt. The service's signals on the session bus tell when a
/// collection was unlocked.
class SecretKeyring final : public Keyring {
    Q_OBJECT
public:
    SecretKeyring();
    void lookup(const QString &service, const QString &account, std::function<void(Lookup)> done) override;
    void store(const QString &service, const QString &account, const QString &label, const QString &secret,
               std::function<void(bool)> done) override;
    void remove(const QString &service, const QString &account, std::function<void(bool)> done) override;

private Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    void collectionChanged(const QDBusObjectPath &collection);
};

} // namespace velmorix::platform
