#pragma once
// Scriptable in-process stand-ins for the platform services, for logic and view tests and for
// the demo. One Fake per process; tests call fake().reset() between cases.

#include "platform/clock.h"
#include "platform/notifications.h"
#include "platform/sleep.h"
#include "platform/fake/fakecalendars.h"
#include "platform/fake/fakefolderpicker.h"
#include "platform/system.h"
// the island's window, screens and pointer
#include "platform/fake/fakeisland.h"
// text recognition, hot keys and the status item's tray
#include "platform/fake/fakeglobalkeys.h"
#include "platform/fake/fakeocr.h"
#include "platform/fake/faketrayhost.h"
// the keyring of the hook key, and the agents' sounds
#include "platform/keyring.h"
#include "platform/sounds.h"
#include "platform/voices.h"
// the desktop's reduce-motion and transparency settings
#include "platform/fake/fakeaccessibility.h"
#include "platform/fake/faketasklists.h"
// the terminal tracker's tmux socket and terminal windows
#include "platform/fake/faketerminals.h"
// the recogniser and the synthesiser
#include "platform/fake/fakespeech.h"
// opening a local site in the browser
#include "platform/fake/fakeurlopener.h"

#include <QtCore/QStringList>
#include <map>
#include <vector>

namespace velmorix::platform {

/// A clock that only moves when told to; its timers fire in deadline order as time advances.
class FakeClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override { return m_wall.addMSecs(m_mono); }
    [[nodiscard]] qint64 monotonicMs() const override { return m_mono; }
    void arm(Timer &timer) override;
    void disarm(Timer &timer) override;

    /// Moves both clocks forward, firing every timer that falls due on the way.
    void advance(std::chrono::milliseconds by);
    void advance(double seconds) { advance(std::chrono::milliseconds(qint64(seconds * 1000 + 0.5))); }
    /// Sets the wall clock (the monotonic clock keeps running from where it is); timers waiting
    /// for a time of the wall clock fire, as they do when the real clock is set.
    void setNow(const QDateTime &when);
    [[nodiscard]] int pending() const { return int(m_armed.size()); }
    void reset();

private:
    QDateTime m_wall = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    qint64 m_mono = 0;
    std::vector<Timer *> m_armed;
};

class FakeSystem final : public System {
public:
    [[nodiscard]] QStringList preferredLanguages() const override { return languages; }
    [[nodiscard]] QString region() const override { return regionCode; }
    [[nodiscard]] bool mailAutomationAllowed() const override { return mailAllowed; }
    void reset() {
        languages = {QStringLiteral("en-US")};
        regionCode = QStringLiteral("US");
        mailAllowed = false;
    }
    QStringList languages{QStringLiteral("en-US")};
    QString regionCode = QStringLiteral("US");
    bool mailAllowed = false;
};

/// A keyring in memory. `available`, `locked` and `storeFails` script the desktop's answers.
class FakeKeyring final : public Keyring {
public:
    /// As the desktop does when the user unlocks the keyring.
    void unlock() {
        locked = false;
        Q_EMIT unlocked();
    }
    void lookup(const QString &service, const QString &account, std::function<void(Lookup)> done) override;
    void store(const QString &service, const QString &account, const QString &label, const QString &secret,
               std::function<void(bool)> done) override;
    void remove(const QString &service, const QString &account, std::function<void(bool)> done) override;
    void reset();
    std::map<std::pair<QString, QString>, QString> items;
    bool available = true;
    bool locked = false;
    bool storeFails = false;
    int lookups = 0;
    int stores = 0;
};

/// Answers the voices set here (none at first).
class FakeVoices final : public Voices {
public:
    void list(std::function<void(QList<Voice>)> done) override { done(installed); }
    QList<Voice> installed;
};

/// Records the names of the sounds played.
class FakeSounds final : public Sounds {
public:
    void play(const QString &name) override { played << name; }
    void reset() { played.clear(); }
    QStringList played;
};

/// Records the notices shown, summary and body as the caller gave them.
class FakeNotifications final : public Notifications {
public:
    void notify(const QString &summary, const QString &body) override { shown.append({summary, body}); }
    void reset() { shown.clear(); }
    QList<std::pair<QString, QString>> shown;
};

/// Wakes when a test says so.
class FakeSleepWatch final : public SleepWatch {
public:
    void wake() { Q_EMIT woke(); }
};

/// Every fake service, reachable by name from tests.
struct Fake {
    FakeClock &clock;
    FakeSystem &system;
    // text recognition, hot keys and the status item's tray
    FakeTextRecognizer &ocr;
    FakeGlobalKeys &keys;
    FakeTrayHost &tray;
    // the keyring of the hook key, and the agents' sounds
    FakeKeyring &keyring;
    FakeSounds &sounds;
    // the folder dialog for linking an agent
    FakeFolderPicker &folderPicker;
    // the desktop's reduce-motion and transparency settings
    FakeAccessibility &accessibility;
    // the desktop's task lists
    FakeTaskLists &taskLists;
    // the terminal tracker's tmux socket and terminal windows
    FakeTerminals &terminals;
    // the desktop's notifications
    FakeNotifications &notifications;
    // the desktop's calendars
    FakeCalendars &calendars;
    // waking from sleep
    FakeSleepWatch &sleep;
    // the recogniser and the synthesiser
    FakeListener &listener;
    FakeSpeaker &speaker;
    // the island's window, screens and pointer: set by installFake after the platform is built
    FakeIsland *islandFakes = nullptr;
    FakeIsland &island() const { return *islandFakes; }
    void reset();
};

/// Installs a platform made of fakes (once per process) and returns them.
Fake &installFake();
/// The installed fakes; installFake() must have run.
Fake &fake();

} // namespace velmorix::platform
