// Start-up against the real desktop: a private X server with a window manager, a session bus
// and a StatusNotifierItem watcher. The status item registers and its menu reads over D-Bus in
// the current language; the hot keys are real X11 grabs pressed through XTest, and those with
// nothing behind them yet stay with the desktop; a second launch hands over to the running
// Velmorix and ends.
#include "testmain.h"

#include "app/appdelegate.h"
#include "app/core/json.h"
#include "app/core/prefs.h"
#include "app/hotkey.h"
#include "app/settingswindow.h"
#include "assistant/assistant.h"
#include "island/Island/island.h"
#include "island/Island/islandcontroller.h"
#include "platform/linux/linuxplatform.h"
#include "settings/Updates/updates.h"
#include "startupsteps.h"
#include "statusitems.h"
#include "tools/Extras/screentext.h"

#include <QtCore/QProcess>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuickWidgets/QQuickWidget>
#include <QtTest/QSignalSpy>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace velmorix;
using namespace velmorix::test;
using namespace Qt::StringLiterals;

namespace {

/// Presses a combination through XTest, as from a keyboard.
void press(const QString &keys) {
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, keys});
    xdotool.waitForFinished(5000);
}

/// Clicks at a point of the screen through XTest, as with a mouse.
void clickAt(QPoint at) {
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s});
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

/// A row's label as the menu over D-Bus reads, disabled while nothing is behind it.
QString row(const QString &label, bool built) { return built ? label : label + u" (off)"_s; }

QList<int> builtKeys() {
    QList<int> ids;
    for (const HotKey::Entry &e : HotKey::table())
        if (e.built)
            ids << e.id;
    return ids;
}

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

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariable("DISPLAY").isEmpty(), "no private display");
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no private session bus");
        QVERIFY2(QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.kde.StatusNotifierWatcher"_s),
                 "no tray watcher");
        platform::install(platform::linuxPlatform());
        m_engine.addImportPath(u"qrc:/qt/qml"_s); // as the executable's engine has it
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
                 (QStringList{u"Open Velmorix"_s, row(u"Talk to the assistant"_s, Assistant::built),
                              row(u"Text from the screen"_s, ScreenText::built), u"Settings…"_s,
                              row(u"Check for updates…"_s, Updates::built), u"---"_s, u"Quit Velmorix"_s}));
        // A plain click on the item, as trays send it, opens the island.
        auto activate = QDBusMessage::createMethodCall(service, path, u"org.kde.StatusNotifierItem"_s, u"Activate"_s);
        activate << 0 << 0;
        QVERIFY(call(activate));
        QTRY_VERIFY(Island::instance().isOpen());
        Prefs::instance().setLanguage(u"tr"_s);
        QCOMPARE(menuRows(service, path),
                 (QStringList{u"Velmorix'i aç"_s, row(u"Asistanla konuş"_s, Assistant::built),
                              row(u"Ekrandan metin al"_s, ScreenText::built), u"Ayarlar…"_s,
                              row(u"Güncellemeleri denetle…"_s, Updates::built), u"---"_s, u"Velmorix'ten çık"_s}));
    }

    void hotKeysRunTheirActions() {
        launch();
        QCOMPARE(HotKey::instance().refs(), builtKeys());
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
        // The others run in order once what they run exists; a combination not taken runs
        // nothing (the last press, a taken one, shows that the earlier ones were not seen).
        QList<int> ids{1, 1, 2};
        for (const auto &[keys, id] : {std::pair(u"ctrl+alt+a"_s, 4), std::pair(u"ctrl+alt+t"_s, 3),
                                       std::pair(u"ctrl+alt+e"_s, 5), std::pair(u"ctrl+alt+g"_s, 6)}) {
            press(keys);
            if (builtKeys().contains(id))
                ids << id;
        }
        press(u"ctrl+alt+v"_s);
        ids << 2;
        QTRY_COMPARE(ran.size(), ids.size());
        QList<int> seen;
        for (const auto &args : ran)
            seen << args.at(0).toInt();
        QCOMPARE(seen, ids);
    }

    void keysWithNothingBehindThemStayWithTheDesktop() {
        launch();
        // Another program (the desktop's terminal key, for instance) can take each of them.
        const std::pair<xcb_keysym_t, int> keys[] = {{'t', 3}, {'a', 4}, {'e', 5}, {'g', 6}};
        for (const auto &[sym, id] : keys) {
            OtherClient other;
            QCOMPARE(other.grab(sym, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1), !builtKeys().contains(id));
        }
        OtherClient other;
        QVERIFY(!other.grab('v', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)); // ours
    }

    void hotKeysWorkWithNumLockAndCapsLock() {
        launch();
        QSignalSpy ran(&HotKey::instance(), &HotKey::dispatched);
        press(u"Num_Lock"_s);
        press(u"ctrl+alt+v"_s);
        QTRY_COMPARE(ran.size(), 1);
        press(u"Caps_Lock"_s);
        press(u"ctrl+alt+v"_s);
        QTRY_COMPARE(ran.size(), 2);
        press(u"Num_Lock"_s);
        press(u"ctrl+alt+v"_s);
        QTRY_COMPARE(ran.size(), 3);
        press(u"Caps_Lock"_s);
    }

    void hotKeysFollowAKeyboardMapChange() {
        launch();
        QSignalSpy ran(&HotKey::instance(), &HotKey::dispatched);
        // "v" moves to another key; the old key types "b". The new map reaches us as an event,
        // so the combination is pressed until it is seen.
        QProcess::execute(u"xmodmap"_s, {u"-e"_s, u"keycode 55 = b"_s, u"-e"_s, u"keycode 56 = v"_s});
        QTRY_VERIFY_WITH_TIMEOUT((press(u"ctrl+alt+v"_s), !ran.isEmpty()), 5000);
        QProcess::execute(u"xmodmap"_s, {u"-e"_s, u"keycode 55 = v"_s, u"-e"_s, u"keycode 56 = b"_s});
        const qsizetype before = ran.size();
        QTRY_VERIFY_WITH_TIMEOUT((press(u"ctrl+alt+v"_s), ran.size() > before), 5000);
        // Presses made while the last one was on its way are still arriving: let them land here.
        for (qsizetype seen = -1; seen != ran.size();) {
            seen = ran.size();
            QTest::qWait(150);
        }
        for (const auto &args : ran)
            QCOMPARE(args.at(0).toInt(), 2);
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
        press(u"ctrl+alt+v"_s);
        QTRY_COMPARE(ran.size(), 1);
        QCOMPARE(ran[0][0].toInt(), 2);
        QVERIFY(Island::instance().isOpen()); // once: opened, not opened and closed again
        QCOMPARE(Island::instance().tab(), Tab::clipboard);
    }

    void combinationHeldElsewhereIsLeftOut() {
        Prefs::instance().setHotkey(false); // ours are still held from the last test
        OtherClient other;
        QVERIFY(other.grab('v', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
        Prefs::instance().setHotkey(true);
        launch();
        QList<int> rest = builtKeys();
        rest.removeAll(2);
        QCOMPARE(HotKey::instance().refs(), rest);
        QSignalSpy ran(&HotKey::instance(), &HotKey::dispatched);
        press(u"ctrl+alt+v"_s);
        press(u"alt+space"_s);
        QTRY_COMPARE(ran.size(), 1);
        QCOMPARE(ran[0][0].toInt(), 1);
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

    void shortcutsSwitchedOffInTheFormGiveBackEveryGrab() {
        auto &app = launch();
        app.showSettings();
        SettingsWindow *window = app.settingsWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(window->form());
        auto *row = window->form()->findChild<QQuickItem *>(u"hotkey"_s);
        QVERIFY(row);
        auto *toggle = row->findChild<QQuickItem *>(u"toggle"_s);
        QVERIFY(toggle && toggle->property("checked").toBool());
        toggle->forceActiveFocus(); // the form scrolls the row into view
        auto *view = window->findChild<QQuickWidget *>();
        const auto centre = [&] {
            return view->mapToGlobal(toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
        };
        QTRY_VERIFY(view->rect().contains(view->mapFromGlobal(centre())));
        clickAt(centre());
        QTRY_VERIFY(!Prefs::instance().hotkey());
        QVERIFY(!toggle->property("checked").toBool());
        QVERIFY(HotKey::instance().refs().isEmpty());
        // Every combination is free for another program again, and pressing them runs nothing.
        const std::pair<xcb_keysym_t, quint16> keys[] = {{' ', XCB_MOD_MASK_1},
                                                         {'v', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1},
                                                         {'t', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1},
                                                         {'a', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1},
                                                         {'e', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1},
                                                         {'g', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1}};
        for (const auto &[sym, mods] : keys) {
            OtherClient other;
            QVERIFY2(other.grab(sym, mods), qPrintable(QString(QChar(sym))));
        }
        QSignalSpy ran(&HotKey::instance(), &HotKey::dispatched);
        press(u"ctrl+alt+v"_s);
        // On again from the form: the keys are taken back, and the first press is seen.
        clickAt(centre());
        QTRY_VERIFY(Prefs::instance().hotkey());
        QCOMPARE(HotKey::instance().refs(), builtKeys());
        press(u"ctrl+alt+v"_s);
        QTRY_COMPARE(ran.size(), 1);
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
