#include "app/appdelegate.h"
#include "app/composition.h"

#include "agents/Agents/agenthub.h"
#include "agents/Code/sitewatch.h"
#include "agents/Terminals/termcenter.h"
#include "app/core/json.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "app/hotkey.h"
#include "app/mainmenu.h"
#include "app/settingswindow.h"
#include "app/statusimage.h"
#include "assistant/assistant.h"
#include "clipboard/Screens/shotstore.h"
#include "clipboard/clipboardstore.h"
#include "clipboard/serviceprovider.h"
#include "health/Health/health.h"
#include "island/Island/island.h"
#include "island/Island/islandcontroller.h"
#include "media/Signals/devicewatch.h"
#include "media/Signals/soundwave.h"
#include "media/Signals/systemwatch.h"
#include "media/musiccenter.h"
#include "organiser/Mail/mailcenter.h"
#include "organiser/calendarstore.h"
#include "organiser/notesstore.h"
#include "settings/Updates/updates.h"
#include "tools/Extras/screentext.h"

#include "platform/clock.h"
#include "platform/tray.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusAbstractAdaptor>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtQml/QQmlEngine>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix {

namespace {

const QString kBusName = u"org.velmorix.Velmorix"_s;
const QString kObjectPath = u"/org/velmorix/Velmorix"_s;
const QString kApplicationInterface = u"org.freedesktop.Application"_s;

/// Whether the welcome notice has been shown once.
const Setting<bool> welcomed = loose("welcomed", false);

int g_signalPipe[2] = {-1, -1};
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

} // namespace

/// The desktop's application interface on the session bus: `Activate` is what a second launch,
/// or the desktop opening the app again, sends.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    ApplicationAdaptor(QObject *object, AppDelegate &delegate) : QDBusAbstractAdaptor(object), m_delegate(delegate) {}
public Q_SLOTS:
    void Activate(const QVariantMap &platformData) {
        Q_UNUSED(platformData)
        m_delegate.reopen();
    }

private:
    AppDelegate &m_delegate;
};

AppDelegate::AppDelegate(QQmlEngine &engine) : m_engine(engine), m_services(std::make_unique<ServiceProvider>()) {
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::saveOnQuit);
    // The session ends: the session manager may end the process without a normal quit.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &AppDelegate::writeQuitSaves);
}

AppDelegate::~AppDelegate() {
    if (m_ownsName) {
        auto bus = QDBusConnection::sessionBus();
        bus.unregisterObject(kObjectPath);
        bus.interface()->unregisterService(kBusName);
    }
    if (m_signals) {
        m_signals.reset();
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        ::close(g_signalPipe[0]);
        ::close(g_signalPipe[1]);
        g_signalPipe[0] = g_signalPipe[1] = -1;
    }
    qApp->removeEventFilter(this);
}

bool AppDelegate::claimSession() {
    // One Velmorix per session: whoever owns the bus name runs; a later launch hands over to it.
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return true;
    m_application = new QObject(this);
    new ApplicationAdaptor(m_application, *this);
    // The object is on the bus before the name, so a caller that sees the name can reach it.
    bus.registerObject(kObjectPath, m_application, QDBusConnection::ExportAdaptors);
    const auto reply = bus.interface()->registerService(kBusName, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceNotRegistered) {
        bus.unregisterObject(kObjectPath);
        auto call = QDBusMessage::createMethodCall(kBusName, kObjectPath, kApplicationInterface, u"Activate"_s);
        call << QVariantMap();
        bus.call(call, QDBus::Block, 5000);
        return false;
    }
    m_ownsName = reply.isValid();
    return true;
}

bool AppDelegate::startUp() {
    if (!claimSession())
        return false;
    watchTermination();
    // The translator first: the main menu takes the language of this moment.
    step(u"Language"_s);
    Language::instance().apply();

    // The island answers the features' requests from the start; what it shows for each feature is
    // registered once, here.
    composeIsland();

    step(u"makeMainMenu"_s);
    m_mainMenu = std::make_unique<MainMenu>();
    qApp->installEventFilter(this); // Ctrl+Q also in windows that are not widgets (the island)

    // The item is made once the desktop has a tray to show it in: Qt chooses how it talks to
    // the tray once per process, when the first item is made, and an item made before any tray
    // runs would never appear.
    step(u"statusItem"_s);
    auto &tray = platform::trayHost();
    connect(&tray, &platform::TrayHost::changed, this, &AppDelegate::showStatusItem);
    tray.watch();

    step(u"statusMenu"_s);
    m_statusMenu = std::make_unique<QMenu>();
    m_statusMenu->setToolTipsVisible(true); // the rows that are not available yet say so
    connect(m_statusMenu.get(), &QMenu::aboutToShow, this, &AppDelegate::fillStatusMenu);
    // A tray host may read the menu without announcing that it opens it: keep it filled.
    fillStatusMenu();
    showStatusItem();

    step(u"Prefs"_s);
    auto &prefs = Prefs::instance();
    connect(&prefs, &Prefs::languageChanged, this, &AppDelegate::fillStatusMenu);
    SoundWave::instance(); // follows "realWave" from now on

    step(u"MusicCenter.observePlayers"_s);
    MusicCenter::instance().observePlayers();
    step(u"CalendarStore.start"_s);
    CalendarStore::instance().start();
    step(u"ClipboardStore.start"_s);
    ClipboardStore::instance().start();
    step(u"HotKey.register"_s);
    HotKey::instance().registerKeys();
    step(u"SystemWatch.start"_s);
    SystemWatch::instance().start();
    step(u"ShotStore.restart"_s);
    ShotStore::instance().restart();
    step(u"MailCenter.start"_s);
    MailCenter::instance().start();
    step(u"DeviceWatch.apply"_s);
    DeviceWatch::instance().apply();
    step(u"AgentHub.start"_s);
    // Hook lines an earlier version wrote are brought up to date before the server answers them.
    AgentHub::instance().renewHooks();
    AgentHub::instance().start();
    step(u"SiteWatch.rearmTimer"_s);
    SiteWatch::instance().rearmTimer();
    step(u"Health.start"_s);
    Health::instance().start();
    step(u"TermCenter.reschedule"_s);
    TermCenter::instance().reschedule();

    // The desktop's "add to shelf" entry answers through the provider made with the delegate.
    step(u"services"_s);

    // The island: its panel on the application's engine, the pointer and screen monitors, the
    // clock. The island reaches the settings window only through its signal.
    step(u"IslandController.start"_s);
    IslandController::instance().start(&m_engine);
    connect(&IslandController::instance(), &IslandController::settingsRequested, this, &AppDelegate::showSettings);

    step(u"Updates.startUpdater"_s);
    Updates::instance().startUpdater();

    step(u"welcome"_s);
    auto settings = openSettingsFile();
    if (welcomed.read(*settings))
        return true;
    // Set before the notice is scheduled: a launch that ends before it shows still counts.
    welcomed.write(*settings, true);
    settings->sync();
    m_welcome = platform::Timer::once(this, 800ms, [this] { showWelcome(); });
    return true;
}

void AppDelegate::showStatusItem() {
    if (!m_statusMenu || !platform::trayHost().present())
        return;
    if (m_item) {
        // A tray that restarted does not know the item, and Qt does not always tell it again.
        m_item->hide();
        m_item->show();
        return;
    }
    m_item = std::make_unique<QSystemTrayIcon>(statusImage());
    m_item->setToolTip(u"Velmorix"_s);
    // Trays that send a plain click instead of opening the menu get the menu's first row.
    connect(m_item.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            reopen();
    });
    m_item->setContextMenu(m_statusMenu.get());
    m_item->show();
}

bool AppDelegate::welcomeScheduled() const { return m_welcome && m_welcome->isActive(); }

void AppDelegate::showWelcome() {
    Popup popup;
    popup.icon = u"hand.point.up.left.fill"_s;
    popup.title = tr("Velmorix lives up here");
    popup.text = tr("Move the pointer to the top to open it");
    islandRequests().showPopup(popup, nullptr, 9);
}

void AppDelegate::fillStatusMenu() {
    if (!m_statusMenu)
        return;
    m_statusMenu->clear();
    // A row whose feature is not there yet keeps its place, disabled, and says so.
    const auto offer = [this](QAction *row, bool built) {
        row->setEnabled(built);
        if (!built)
            row->setToolTip(tr("Not available yet"));
    };
    m_statusMenu->addAction(tr("Open Velmorix"), this, &AppDelegate::reopen);
    offer(m_statusMenu->addAction(tr("Talk to the assistant"), this, [] { toggleListening(); }), Assistant::built);
    offer(m_statusMenu->addAction(tr("Text from the screen"), this, [] { ScreenText::instance().start(false); }),
          ScreenText::built);
    m_statusMenu->addAction(tr("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), this, &AppDelegate::showSettings);
    offer(m_statusMenu->addAction(tr("Check for updates…"), this, &AppDelegate::checkForUpdates), Updates::built);
    m_statusMenu->addSeparator();
    m_statusMenu->addAction(tr("Quit Velmorix"), QKeySequence(Qt::CTRL | Qt::Key_Q), qApp, &QCoreApplication::quit,
                            Qt::QueuedConnection);
}

void AppDelegate::reopen() { IslandController::instance().open(std::nullopt, true); }

void AppDelegate::toggleListening() {
    auto &assistant = Assistant::instance();
    if (assistant.state() == Assistant::State::idle) {
        IslandController::instance().open(Tab::assistant, true);
        assistant.startListening();
    } else {
        assistant.toggle();
    }
}

void AppDelegate::showSettings() {
    if (!m_settings) {
        m_settings = std::make_unique<SettingsWindow>(m_engine);
        if (m_mainMenu)
            m_mainMenu->attach(m_settings.get());
    }
    m_settings->setWindowTitle(tr("Velmorix Settings"));
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void AppDelegate::checkForUpdates() {
    IslandController::instance().close();
    Updates::instance().checkForUpdates();
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event) {
    // Widget windows take Ctrl+Q through the main menu's shortcut; other windows of ours (the
    // island's panel) reach it here.
    if (event->type() == QEvent::KeyPress && watched->isWindowType() && !watched->inherits("QWidgetWindow")) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Q) && m_mainMenu) {
            m_mainMenu->quit->trigger();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::watchTermination() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    m_signals = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    connect(m_signals.get(), &QSocketNotifier::activated, this, [] {
        char c;
        [[maybe_unused]] auto n = ::read(g_signalPipe[0], &c, 1);
        QCoreApplication::quit(); // aboutToQuit runs the saves
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
}

void AppDelegate::writeQuitSaves() {
    NotesStore::instance().saveNow();
    auto &health = Health::instance();
    if (health.on())
        health.saveDays();
}

void AppDelegate::saveOnQuit() {
    if (m_saved)
        return;
    m_saved = true;
    writeQuitSaves();
}

} // namespace velmorix

#include "appdelegate.moc"
