// One more Velmorix for the tests, as far as the hooks go: links claude, which starts the hook
// server, prints "listening" or the hub's error once it knows, and runs until its standard
// input closes.
#include "agents/Agents/agenthub.h"
#include "platform/fake/fakeplatform.h"

#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <cstdio>
#include <unistd.h>

using namespace velmorix;

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("velmorix-test"));
    platform::installFake();
    auto &hub = AgentHub::instance();
    hub.setLinked(Agent::claude, true);

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!hub.server().listening() && hub.errorText().isEmpty())
            return;
        poll.stop();
        std::printf("%s\n", hub.server().listening() ? "listening" : qPrintable(hub.errorText()));
        std::fflush(stdout);
    });
    poll.start(10);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0)
            app.quit();
    });
    const int code = app.exec();
    hub.setLinked(Agent::claude, false);
    return code;
}
