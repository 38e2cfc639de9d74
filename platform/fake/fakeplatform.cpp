#include "platform/fake/fakeplatform.h"

#include <algorithm>

namespace velmorix::platform {

void FakeClock::arm(Timer &timer) {
    const qint64 wait = timer.m_wall ? now().msecsTo(timer.m_at) : timer.interval().count();
    timer.m_deadline = m_mono + std::max<qint64>(0, wait);
    if (std::find(m_armed.begin(), m_armed.end(), &timer) == m_armed.end())
        m_armed.push_back(&timer);
}

void FakeClock::disarm(Timer &timer) { std::erase(m_armed, &timer); }

void FakeClock::advance(std::chrono::milliseconds by) {
    const qint64 target = m_mono + by.count();
    for (;;) {
        auto next = std::min_element(m_armed.begin(), m_armed.end(),
                                     [](Timer *a, Timer *b) { return a->m_deadline < b->m_deadline; });
        if (next == m_armed.end() || (*next)->m_deadline > target)
            break;
        Timer *t = *next;
        m_mono = std::max(m_mono, t->m_deadline);
        m_armed.erase(next);
        t->fire(); // may re-arm itself or others
    }
    m_mono = target;
}

void FakeClock::setNow(const QDateTime &when) {
    m_wall = when.addMSecs(-m_mono);
    // Setting the clock ends every wait for a time of the wall clock, as on the real one.
    std::vector<Timer *> waiting;
    for (Timer *t : m_armed)
        if (t->m_wall)
            waiting.push_back(t);
    std::erase_if(m_armed, [](Timer *t) { return t->m_wall; });
    for (Timer *t : waiting)
        t->fire();
}

void FakeClock::reset() {
    for (Timer *t : m_armed) {
        t->m_active = false;
        t->m_clock = nullptr;
    }
    m_armed.clear();
    m_wall = QDateTime(QDate(2026, 3, 2), QTime(9, 0)).addMSecs(-m_mono);
}

void FakeKeyring::lookup(const QString &service, const QString &account, std::function<void(Lookup)> done) {
    ++lookups;
    if (!available)
        return done({Outcome::unavailable, {}});
    if (locked)
        return done({Outcome::failed, {}});
    const auto it = items.find({service, account});
    if (it == items.end())
        return done({Outcome::missing, {}});
    done({Outcome::found, it->second});
}

void FakeKeyring::store(const QString &service, const QString &account, const QString &, const QString &secret,
                        std::function<void(bool)> done) {
    ++stores;
    if (!available || locked || storeFails)
        return done(false);
    items[{service, account}] = secret;
    done(true);
}

void FakeKeyring::remove(const QString &service, const QString &account, std::function<void(bool)> done) {
    if (!available || locked)
        return done(false);
    items.erase({service, account});
    done(true);
}

void FakeKeyring::reset() {
    items.clear();
    available = true;
    locked = false;
    storeFails = false;
    lookups = stores = 0;
}

void Fake::reset() {
    clock.reset();
    system.reset();
    // the island's window, screens and pointer
    island().reset();
    // text recognition, hot keys and the status item's tray
    ocr.reset();
    keys.reset();
    tray.reset();
    // the keyring of the hook key, and the agents' sounds
    keyring.reset();
    sounds.reset();
    // the folder dialog for linking an agent
    folderPicker.reset();
    // the desktop's reduce-motion and transparency settings
    accessibility.reset();
    taskLists.reset();
    // the terminal tracker's tmux socket and terminal windows
    terminals.reset();
    notifications.reset();
    calendars.reset();
    listener.reset();
    speaker.reset();
    // opening a local site in the browser
    fakeUrlOpener().reset();
}

namespace {
Fake *g_fake = nullptr;
}

Fake &installFake() {
    if (g_fake)
        return *g_fake;
    auto p = std::make_unique<Platform>();
    auto &clock = p->set<Clock>(std::make_unique<FakeClock>());
    auto &system = p->set<System>(std::make_unique<FakeSystem>());
    // the island's window, screens and pointer
    auto &island = installIslandFakes(*p);
    // text recognition, hot keys and the status item's tray
    auto &ocr = p->set<TextRecognizer>(std::make_unique<FakeTextRecognizer>());
    auto &keys = p->set<GlobalKeys>(std::make_unique<FakeGlobalKeys>());
    auto &tray = p->set<TrayHost>(std::make_unique<FakeTrayHost>());
    // the keyring of the hook key, and the agents' sounds
    auto &keyring = p->set<Keyring>(std::make_unique<FakeKeyring>());
    auto &sounds = p->set<Sounds>(std::make_unique<FakeSounds>());
    p->set<Voices>(std::make_unique<FakeVoices>());
    // the folder dialog for linking an agent
    auto &folderPicker = p->set<FolderPicker>(std::make_unique<FakeFolderPicker>());
    // the desktop's reduce-motion and transparency settings
    auto &accessibility = p->set<Accessibility>(std::make_unique<FakeAccessibility>());
    // the desktop's task lists
    auto &taskLists = p->set<TaskLists>(std::make_unique<FakeTaskLists>());
    // the terminal tracker's tmux socket and terminal windows
    auto &terminals = p->set<Terminals>(std::make_unique<FakeTerminals>());
    // the desktop's notifications
    auto &notifications = p->set<Notifications>(std::make_unique<FakeNotifications>());
    // the desktop's calendars
    auto &calendars = p->set<Calendars>(std::make_unique<FakeCalendars>());
    // waking from sleep
    auto &sleep = p->set<SleepWatch>(std::make_unique<FakeSleepWatch>());
    // the recogniser and the synthesiser
    auto &listener = p->set<Listener>(std::make_unique<FakeListener>());
    auto &speaker = p->set<Speaker>(std::make_unique<FakeSpeaker>());
    // opening a local site in the browser
    p->set<UrlOpener>(std::make_unique<FakeUrlOpener>());
    install(std::move(p));
    g_fake = new Fake{clock,     system,        ocr,       keys,  tray,     keyring, sounds, folderPicker, accessibility,
                      taskLists, terminals, notifications, calendars, sleep, listener, speaker};
    // the island's window, screens and pointer
    g_fake->islandFakes = &island;
    return *g_fake;
}

Fake &fake() {
    Q_ASSERT(g_fake);
    return *g_fake;
}

} // namespace velmorix::platform
