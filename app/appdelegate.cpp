#include "appdelegate.h"

#include "agenthub.h"

#include "language.h"
#include "prefs.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtQml/QQmlApplicationEngine>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
int g_signalPipe[2] = {-1, -1};
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}
} // namespace

AppDelegate::AppDelegate(QQmlApplicationEngine &engine) : m_engine(engine) {
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::saveOnQuit);
}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::startUp() {
    // One Velmorix per session: the session bus name says who runs.
    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        const auto reply = bus.interface()->registerService(u"org.velmorix.Velmorix"_s,
                                                            QDBusConnectionInterface::DontQueueService,
                                                            QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceNotRegistered)
            return false;
    }
    watchTermination();
    Prefs::instance();
    Language::instance().apply();
    AgentHub::instance().start();
    return true;
}

void AppDelegate::watchTermination() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    m_signals = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    connect(m_signals.get(), &QSocketNotifier::activated, this, [] {
        char c;
        [[maybe_unused]] auto n = ::read(g_signalPipe[0], &c, 1);
        QCoreApplication::quit();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
}

void AppDelegate::saveOnQuit() {
    if (m_saved)
        return;
    m_saved = true;
}

} // namespace velmorix
