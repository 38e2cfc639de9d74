// Start-up against the real desktop: a private X server with a window manager, a session bus
// and a StatusNotifierItem watcher. The status item registers and its menu reads over D-Bus in
// the current language; the hot keys are real X11 grabs pressed through XTest; a second launch
// hands over to the running Velmorix and ends.
#include "testmain.h"

#include "appdelegate.h"
#include "hotkey.h"
#include "island.h"
#include "islandcontroller.h"
#include "json.h"
#include "platform/linux/linuxplatform.h"
#include "prefs.h"
#include "settingswindow.h"
#include "startupsteps.h"

#include <QtCore/QProcess>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusVariant>
#include <QtQml/QQmlEngine>
#include <QtTest/QSignalSpy>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

/// A second connection to the session bus: calls to our own objects go through the daemon, and
/// are awaited while the event loop runs (the objects answer on this thread).
QDBusConnection reader() {
    static QDBusConnection c = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"reader"_s);
    return c;
}

std::optional<QDBusMessage> call(const QDBusMessage &message) {
    QDBusPendingCall pending = reader().asyncCall(message, 10000);
    QElapsedTimer t;
    t.start();
    while (!pending.isFinished() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!pending.isFinished() || pending.isError())
        return std::nullopt;
    return pending.reply();
}

QVariant busProperty(const QString &service, const QString &path, const QString &iface, const QString &name) {
    auto m = QDBusMessage::createMethodCall(service, path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    m << iface << name;
    const auto reply = call(m);
    if (!reply || reply->arguments().isEmpty())
        return {};
    return reply->arguments().first().value<QDBusVariant>().variant();
}

/// The rows of a com.canonical.dbusmenu layout's top level: labels, "---" for separators.
QStringList layoutRows(const QDBusArgument &layout) {
    QStringList rows;
    int id = 0;
    QVariantMap props;
    layout.beginStructure();
    layout >> id >> props;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        const QDBusArgument inner = child.variant().value<QDBusArgument>();
        int childId = 0;
        QVariantMap childProps;
        inner.beginStructure();
        inner >> childId >> childProps;
        inner.beginArray();
        while (!inner.atEnd()) {
            QDBusVariant skip;
            inner >> skip;
        }
        inner.endArray();
        inner.endStructure();
        if (childProps.value(u"visible"_s, true).toBool())
            rows << (childProps.value(u"type"_s).toString() == u"separator" ? u"---"_s
                                                                            : childProps.value(u"label"_s).toString());
    }
    layout.endArray();
    layout.endStructure();
    return rows;
}

/// Presses a combination through XTest, as from a keyboard.
void press(const QString &keys) {
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, keys});
    xdotool.waitForFinished(5000);
}

/// Another X client holding a combination, as a window manager or another program would.
class OtherClient {
public:
    OtherClient() : m_c(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_c); }
    bool grab(xcb_keysym_t sym, quint16 mods) {
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_c);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, sym);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        bool ok = codes && *codes;
        if (ok) {
            auto cookie = xcb_grab_key_checked(m_c, 1, root, mods, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t *e = xcb_request_check(m_c, cookie)) {
                ok = false;
                free(e);
            }
        }
        free(codes);
        xcb_key_symbols_free(symbols);
        return ok;
    }

private:
    xcb_connection_t *m_c;
};

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
    QQmlEngine m_engine;
    std::unique_ptr<AppDelegate> m_app;

    AppDelegate &launch() {
        m_app.reset();
        m_app = std::make_unique<AppDelegate>(m_engine);
        [&] { QVERIFY(m_app->startUp()); }();
        return *m_app;
    }

    /// The status item's bus name and object path, once the watcher lists it.
    std::pair<QString, QString> registeredItem() {
        std::pair<QString, QString> found;
        QElapsedTimer t;
        t.start();
        while (found.first.isEmpty() && t.elapsed() < 10000) {
            const QStringList items =
                busProperty(u"org.kde.StatusNotifierWatcher"_s, u"/StatusNotifierWatcher"_s,
                            u"org.kde.StatusNotifierWatcher"_s, u"RegisteredStatusNotifierItems"_s)
                    .toStringList();
            for (const QString &item : items) {
                const qsizetype slash = item.indexOf(u'/');
                const QString service = slash < 0 ? item : item.left(slash);
                const QString path = slash < 0 ? u"/StatusNotifierItem"_s : item.mid(slash);
                // The tray may register from a bus connection of its own: match by process.
                if (QDBusConnection::sessionBus().interface()->servicePid(service).value() ==
                    uint(QCoreApplication::applicationPid()))
                    found = {service, path};
            }
            if (found.first.isEmpty())
                QTest::qWait(50);
        }
        return found;
    }

    QStringList menuRows(const QString &service, const QString &itemPath) {
        const auto menuPath =
            busProperty(service, itemPath, u"org.kde.StatusNotifierItem"_s, u"Menu"_s).value<QDBusObjectPath>();
        if (menuPath.path().isEmpty())
            return {u"no menu"_s};
        auto about =
            QDBusMessage::createMethodCall(service, menuPath.path(), u"com.canonical.dbusmenu"_s, u"AboutToShow"_s);
        about << 0;
        if (!call(about))
            return {u"AboutToShow failed"_s};
        auto get =
            QDBusMessage::createMethodCall(service, menuPath.path(), u"com.canonical.dbusmenu"_s, u"GetLayout"_s);
        get << 0 << -1 << QStringList();
        const auto reply = call(get);
        if (!reply || reply->arguments().size() < 2)
            return {u"GetLayout failed"_s};
        return layoutRows(reply->arguments().at(1).value<QDBusArgument>());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariable("DISPLAY").isEmpty(), "no private display");
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no private session bus");
        QVERIFY2(QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.kde.StatusNotifierWatcher"_s),
                 "no tray watcher");
        platform::install(platform::linuxPlatform());
    }
    void init() {
        Prefs::instance().setLanguage(u"en"_s);
        Prefs::instance().setHotkey(true);
        IslandController::instance().close();
        Island::instance().hidePopup();
    }
    void cleanup() { m_app.reset(); }

    void firstLaunchWelcomesAndStartsInOrder() {
        auto &app = launch();
        QCOMPARE(app.startupSteps(), expectedStartupSteps());
        QVERIFY(app.welcomeScheduled());
        QTRY_VERIFY_WITH_TIMEOUT(Island::instance().popup().has_value(), 5000);
        QCOMPARE(Island::instance().popup()->title, u"Velmorix lives up here"_s);
        Island::instance().hidePopup();

        launch(); // a later launch: no notice
        QVERIFY(!m_app->welcomeScheduled());
        QVERIFY(!Island::instance().popup());
    }

    void statusItemMenuOverDBus() {
        launch();
        const auto [service, path] = registeredItem();
        QVERIFY2(!service.isEmpty(), "the status item did not register with the watcher");
        // The drawn image goes to the tray as pixmaps (ARGB, network byte order), opaque in places.
        const auto pixmaps =
            busProperty(service, path, u"org.kde.StatusNotifierItem"_s, u"IconPixmap"_s).value<QDBusArgument>();
        int drawn = 0;
        pixmaps.beginArray();
        while (!pixmaps.atEnd()) {
            int w = 0, h = 0;
            QByteArray argb;
            pixmaps.beginStructure();
            pixmaps >> w >> h >> argb;
            pixmaps.endStructure();
            bool opaque = false;
            for (qsizetype i = 0; i + 3 < argb.size(); i += 4)
                opaque = opaque || (quint8(argb[i]) > 200 && quint8(argb[i + 1]) > 200);
            drawn += w >= 18 && w == h && argb.size() == w * h * 4 && opaque;
        }
        pixmaps.endArray();
        QVERIFY(drawn > 0);
        QCOMPARE(menuRows(service, path),
                 (QStringList{u"Open Velmorix"_s, u"Talk to the assistant"_s, u"Text from the screen"_s, u"Settings…"_s,
                              u"Check for updates…"_s, u"---"_s, u"Quit Velmorix"_s}));
        // A plain click on the item, as trays send it, opens the island.
        auto activate = QDBusMessage::createMethodCall(service, path, u"org.kde.StatusNotifierItem"_s, u"Activate"_s);
        activate << 0 << 0;
        QVERIFY(call(activate));
        QTRY_VERIFY(Island::instance().isOpen());
        Prefs::instance().setLanguage(u"tr"_s);
        QCOMPARE(menuRows(service, path),
                 (QStringList{u"Velmorix'i aç"_s, u"Asistanla konuş"_s, u"Ekrandan metin al"_s, u"Ayarlar…"_s,
                              u"Güncellemeleri denetle…"_s, u"---"_s, u"Velmorix'ten çık"_s}));
    }

    void hotKeysRunTheirActions() {
        launch();
        QCOMPARE(HotKey::instance().refs(), (QList<int>{1, 2, 3, 4, 5, 6}));
        QSignalSpy ran(&HotKey::instance(), &HotKey::dispatched);
        auto &island = Island::instance();

        press(u"alt+space"_s);
        QTRY_COMPARE(ran.size(), 1);
        QVERIFY(island.isOpen());
        QCOMPARE(island.tab(), Tab::search);
        press(u"alt+space"_s); // open on "search": closes
        QTRY_COMPARE(ran.size(), 2);
        QVERIFY(!island.isOpen());
        press(u"ctrl+alt+v"_s);
        QTRY_COMPARE(ran.size(), 3);
        QVERIFY(island.isOpen());
        QCOMPARE(island.tab(), Tab::clipboard);
        IslandController::instance().close();
        press(u"ctrl+alt+a"_s);
        QTRY_COMPARE(ran.size(), 4);
        QCOMPARE(island.tab(), Tab::assistant);
        press(u"ctrl+alt+t"_s);
        press(u"ctrl+alt+e"_s);
        press(u"ctrl+alt+g"_s);
        QTRY_COMPARE(ran.size(), 7);
        QList<int> ids;
        for (const auto &args : ran)
            ids << args.at(0).toInt();
        QCOMPARE(ids, (QList<int>{1, 1, 2, 4, 3, 5, 6}));
    }

    void hotKeysWorkWithNumLockAndCapsLock() {
        launch();
        QSignalSpy ran(&HotKey::instance(), &HotKey::dispatched);
        press(u"Num_Lock"_s);
        press(u"ctrl+alt+g"_s);
        QTRY_COMPARE(ran.size(), 1);
        press(u"Caps_Lock"_s);
        press(u"ctrl+alt+g"_s);
        QTRY_COMPARE(ran.size(), 2);
        press(u"Num_Lock"_s);
        press(u"ctrl+alt+g"_s);
        QTRY_COMPARE(ran.size(), 3);
        press(u"Caps_Lock"_s);
    }

    void hotKeysFollowAKeyboardMapChange() {
        launch();
        QSignalSpy ran(&HotKey::instance(), &HotKey::dispatched);
        // "g" moves to another key; the old key types "b". The new map reaches us as an event,
        // so the combination is pressed until it is seen.
        QProcess::execute(u"xmodmap"_s, {u"-e"_s, u"keycode 42 = b"_s, u"-e"_s, u"keycode 56 = g"_s});
        QTRY_VERIFY_WITH_TIMEOUT((press(u"ctrl+alt+g"_s), !ran.isEmpty()), 5000);
        QProcess::execute(u"xmodmap"_s, {u"-e"_s, u"keycode 42 = g"_s, u"-e"_s, u"keycode 56 = b"_s});
        const qsizetype before = ran.size();
        QTRY_VERIFY_WITH_TIMEOUT((press(u"ctrl+alt+g"_s), ran.size() > before), 5000);
        // Presses made while the last one was on its way are still arriving: let them land here.
        for (qsizetype seen = -1; seen != ran.size();) {
            seen = ran.size();
            QTest::qWait(150);
        }
        for (const auto &args : ran)
            QCOMPARE(args.at(0).toInt(), 6);
    }

    void noHotKeyWhileOff() {
        launch();
        Prefs::instance().setHotkey(false);
        QVERIFY(HotKey::instance().refs().isEmpty());
        QSignalSpy ran(&HotKey::instance(), &HotKey::dispatched);
        for (const QString &k :
             {u"alt+space"_s, u"ctrl+alt+v"_s, u"ctrl+alt+t"_s, u"ctrl+alt+a"_s, u"ctrl+alt+e"_s, u"ctrl+alt+g"_s})
            press(k);
        // Turning them on again: the first press after that is the only one seen.
        Prefs::instance().setHotkey(true);
        press(u"ctrl+alt+g"_s);
        QTRY_COMPARE(ran.size(), 1);
        QCOMPARE(ran[0][0].toInt(), 6);
        QVERIFY(!Island::instance().isOpen());
    }

    void combinationHeldElsewhereIsLeftOut() {
        Prefs::instance().setHotkey(false); // ours are still held from the last test
        OtherClient other;
        QVERIFY(other.grab('v', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
        Prefs::instance().setHotkey(true);
        launch();
        QCOMPARE(HotKey::instance().refs(), (QList<int>{1, 3, 4, 5, 6}));
        QSignalSpy ran(&HotKey::instance(), &HotKey::dispatched);
        press(u"ctrl+alt+v"_s);
        press(u"ctrl+alt+g"_s);
        QTRY_COMPARE(ran.size(), 1);
        QCOMPARE(ran[0][0].toInt(), 6);
    }

    void settingsWindowOnTheDesktop() {
        auto &app = launch();
        Q_EMIT IslandController::instance().settingsRequested();
        QWidget *window = app.settingsWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(window->windowTitle(), u"Velmorix Settings"_s);
        QCOMPARE(window->size(), QSize(480, 560));
        press(u"ctrl+w"_s); // through the X server, as typed
        QTRY_VERIFY(!window->isVisible());
        app.showSettings();
        QCOMPARE(app.settingsWindow(), window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->close();
    }

    void secondLaunchOpensTheIslandAndEnds() {
        launch();
        QVERIFY(!Island::instance().isOpen());
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(qEnvironmentVariable("VELMORIX_APP"), {});
        QVERIFY(second.waitForStarted());
        // Not waitForFinished: this process must keep answering the hand-over call.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 15000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(Island::instance().isOpen());
        QTRY_VERIFY(IslandController::instance().focused()); // opened with the keyboard focus
        QVERIFY(QDBusConnection::sessionBus().interface()->serviceOwner(u"org.velmorix.Velmorix"_s).value() ==
                QDBusConnection::sessionBus().baseService());
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
