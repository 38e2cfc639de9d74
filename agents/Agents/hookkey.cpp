#include "agents/Agents/hookkey.h"
#include "agents/Agents/agentsettings.h"

#include "agents/Agents/hooks.h"
#include "app/core/json.h"
#include "app/core/ownfiles.h"
#include "app/core/prefs.h"
#include "platform/keyring.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

QString keyFilePath() { return appSupportFolder() + u"/hook-key"_s; }

QString newKey() {
    QString key;
    auto *random = QRandomGenerator::system();
    for (int i = 0; i < 24; ++i)
        key += QString::asprintf("%02x", unsigned(random->bounded(256)));
    return key;
}

/// The key in the file: present and valid, present but unusable, or absent.
enum class FileKey { none, valid, unusable };
std::pair<FileKey, QString> readKeyFile() {
    QFile f(keyFilePath());
    if (!f.exists())
        return {FileKey::none, {}};
    if (!f.open(QIODevice::ReadOnly))
        return {FileKey::unusable, {}};
    const QString key = QString::fromUtf8(f.readAll()).trimmed();
    return Hooks::validKey(key) ? std::pair{FileKey::valid, key} : std::pair{FileKey::unusable, QString()};
}

bool writeKeyFile(const QString &key) { return writeOwnerOnly(keyFilePath(), key.toLatin1() + '\n'); }

} // namespace

void HookKey::load(std::function<void(std::optional<QString>)> done) {
    if (m_key) {
        done(m_key);
        return;
    }
    m_waiters << std::move(done);
    if (m_loading)
        return;
    m_loading = true;
    platform::keyring().lookup(service, account, [this](platform::Keyring::Lookup found) {
        using Outcome = platform::Keyring::Outcome;
        switch (found.outcome) {
        case Outcome::found:
            // A value that is not a key is left alone: nothing replaces what the keyring holds.
            finish(Hooks::validKey(found.secret) ? std::optional(found.secret) : std::nullopt);
            return;
        case Outcome::missing:
            fromFile(true);
            return;
        case Outcome::unavailable:
            fromFile(false);
            return;
        case Outcome::failed: {
            // No answer from the keyring: a key kept in the file still serves, a new one is not made.
            const auto [state, key] = readKeyFile();
            finish(state == FileKey::valid ? std::optional(key) : std::nullopt);
            return;
        }
        }
    });
}

void HookKey::fromFile(bool keyringAvailable) {
    const auto [state, key] = readKeyFile();
    if (state == FileKey::valid)
        return finish(key);
    if (state == FileKey::unusable)
        return finish(std::nullopt);
    // A key an earlier version kept in the settings is taken over when it is one.
    const QString old = agentsettings::oldHookKey.read();
    if (Hooks::validKey(old))
        return keep(old, keyringAvailable, true);
    keep(newKey(), keyringAvailable, false);
}

void HookKey::keep(const QString &key, bool keyringAvailable, bool takenOver) {
    if (!keyringAvailable)
        return intoFile(key, takenOver);
    // The label keeps the translation context it has always had.
    platform::keyring().store(service, account, QCoreApplication::translate("AgentHub", "Velmorix hook key"), key,
                              [this, key, takenOver](bool stored) {
                                  if (!stored)
                                      return intoFile(key, takenOver);
                                  // Read back: only a key the keyring gives back again is one the hooks can rely on.
                                  platform::keyring().lookup(
                                      service, account, [this, key, takenOver](platform::Keyring::Lookup back) {
                                          if (back.outcome == platform::Keyring::Outcome::found && back.secret == key) {
                                              if (takenOver)
                                                  agentsettings::oldHookKey.remove();
                                              return finish(key);
                                          }
                                          intoFile(key, takenOver);
                                      });
                              });
}

void HookKey::intoFile(const QString &key, bool takenOver) {
    if (!writeKeyFile(key))
        return finish(std::nullopt);
    const auto [state, back] = readKeyFile();
    if (state != FileKey::valid || back != key)
        return finish(std::nullopt);
    if (takenOver)
        agentsettings::oldHookKey.remove();
    finish(key);
}

void HookKey::finish(std::optional<QString> key) {
    m_loading = false;
    if (key)
        m_key = key;
    const auto waiters = std::exchange(m_waiters, {});
    for (const auto &w : waiters)
        w(key);
}

void HookKey::forget() {
    if (!m_loading)
        m_key.reset();
}

} // namespace velmorix
