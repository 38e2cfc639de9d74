// The status item and a desktop whose tray is not there at launch: the real StatusNotifierItem
// watcher starts late and the item appears in it, the watcher restarts and the item is back in
// the new one; a tray that embeds icons (an owner of _NET_SYSTEM_TRAY_S0) counts as a tray too.
// The process starts with no tray on purpose: Qt chooses how it talks to a tray once per
// process, at its first item.
#include "testmain.h"

#include "app/appdelegate.h"
#include "app/core/prefs.h"
#include "platform/linux/linuxplatform.h"
#include "platform/linux/linuxtrayhost.h"
#include "platform/tray.h"
#include "statusitems.h"

#include <QtCore/QProcess>
#include <QtQml/QQmlEngine>
#include <QtWidgets/QSystemTrayIcon>
#include <xcb/xcb.h>

using namespace velmorix;
using namespace velmorix::test;
using namespace Qt::StringLiterals;

namespace {

const QString kWatcher = u"org.kde.StatusNotifierWatcher"_s;

bool onTheBus(const QString &name) { return QDBusConnection::sessionBus().interface()->isServiceRegistered(name); }

/// A tray that embeds icons, as far as finding one goes: a window owning the screen's tray
/// selection.
class EmbeddingTray {
public:
    EmbeddingTray() : m_c(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const char name[] = "_NET_SYSTEM_TRAY_S0";
        auto *atom = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, sizeof name - 1, name), nullptr);
        xcb_set_selection_owner(m_c, m_window, atom->atom, XCB_CURRENT_TIME);
        free(atom);
        xcb_flush(m_c);
    }
    ~EmbeddingTray() { xcb_disconnect(m_c); } // the selection goes with the window
    EmbeddingTray(const EmbeddingTray &) = delete;
    EmbeddingTray &operator=(const EmbeddingTray &) = delete;

private:
    xcb_connection_t *m_c;
    xcb_window_t m_window;
};

} // namespace

class TestTray : public QObject {
    Q_OBJECT
    QQmlEngine m_engine;
    std::unique_ptr<AppDelegate> m_app;
    QProcess m_tray; // the same StatusNotifierItem watcher and host as tests/support/peers.sh starts

    void startTray() {
        m_tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_tray.setStandardOutputFile(QProcess::nullDevice());
        m_tray.start(u"gtk-sni-tray-standalone"_s, {u"--watcher"_s});
        QVERIFY2(m_tray.waitForStarted(), "gtk-sni-tray-standalone did not start");
        QTRY_VERIFY_WITH_TIMEOUT(onTheBus(kWatcher), 10000);
    }
    void stopTray() {
        m_tray.terminate();
        QVERIFY(m_tray.waitForFinished(10000));
        QTRY_VERIFY(!onTheBus(kWatcher));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariable("DISPLAY").isEmpty(), "no private display");
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no private session bus");
        QVERIFY2(!onTheBus(kWatcher), "a tray runs already");
        platform::install(platform::linuxPlatform());
        Prefs::instance().setLanguage(u"en"_s);
    }
    void cleanupTestCase() {
        m_app.reset();
        if (m_tray.state() != QProcess::NotRunning)
            stopTray();
    }

    void theItemAppearsInATrayThatStartsLate() {
        m_app = std::make_unique<AppDelegate>(m_engine);
        QVERIFY(m_app->startUp());
        QCoreApplication::processEvents();
        QVERIFY(!m_app->statusItem());
        QVERIFY(!platform::trayHost().present());

        startTray();
        const auto [service, path] = registeredItem();
        QVERIFY2(!service.isEmpty(), "the status item did not reach the tray that started late");
        QVERIFY(platform::trayHost().present());
        QCOMPARE(menuRows(service, path).value(0), u"Open Velmorix"_s);
    }

    void theItemComesBackWhenTheTrayRestarts() {
        QVERIFY(m_app);
        QSystemTrayIcon *item = m_app->statusItem();
        QVERIFY(item);
        stopTray();
        QTRY_VERIFY(!platform::trayHost().present());
        startTray();
        QTRY_VERIFY_WITH_TIMEOUT(platform::trayHost().present(), 10000);
        const auto [service, path] = registeredItem();
        QVERIFY2(!service.isEmpty(), "the status item did not reach the restarted tray");
        QCOMPARE(menuRows(service, path).value(0), u"Open Velmorix"_s);
        QCOMPARE(m_app->statusItem(), item); // the same item, shown again
        stopTray();
        m_app.reset();
    }

    void aTrayThatEmbedsIconsCounts() {
        platform::LinuxTrayHost host;
        host.watch();
        QCoreApplication::processEvents();
        QVERIFY(!host.present());
        auto tray = std::make_unique<EmbeddingTray>();
        QTRY_VERIFY(host.present());
        tray.reset();
        QTRY_VERIFY(!host.present());
        EmbeddingTray before; // one that is there before anyone looks
        platform::LinuxTrayHost late;
        late.watch();
        QVERIFY(late.present());
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestTray)
#include "tst_tray.moc"
