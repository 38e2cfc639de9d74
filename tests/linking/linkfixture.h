#pragma once
// What the linking and code-tab tests share: reading an agent's settings file, finding our hook
// line in it, waiting for the hub's server; items of a view are found through viewhost.h.

#include "agents/Agents/agenthub.h"
#include "agents/Agents/hookfiles.h"
#include "agents/Agents/hooks.h"
#include "platform/fake/fakeplatform.h"
#include "testmain.h"
#include "viewhost.h"

#include <QtCore/QDeadlineTimer>
#include <nlohmann/json.hpp>

namespace velmorix::test {

inline nlohmann::json readJson(const QString &path) {
    const QByteArray bytes = readFile(path);
    return nlohmann::json::parse(bytes.constBegin(), bytes.constEnd());
}

/// The command of our own handler of `event` in an agent's settings.
inline QString ownCommand(const nlohmann::json &root, const char *event) {
    for (const nlohmann::json &group : root["hooks"][event])
        for (const nlohmann::json &h : group["hooks"])
            if (Hooks::isOwnHandler(h))
                return QString::fromStdString(h["command"].get<std::string>());
    return {};
}

/// Waits until the hub's server listens. Another server of this user may hold the hook socket
/// for a while: the server retries every 20 seconds on the fake clock.
inline bool serverListens() {
    auto &server = AgentHub::instance().server();
    QDeadlineTimer deadline(60000);
    while (!server.listening() && !deadline.hasExpired()) {
        QTest::qWait(50);
        if (server.retryPending())
            platform::fake().clock.advance(20.0);
    }
    return server.listening();
}

} // namespace velmorix::test
