#pragma once
// What the linking and code-tab tests share: reading an agent's settings file, finding our hook
// line in it, waiting for the hub's server, and finding items of a view.

#include "agents/Agents/agenthub.h"
#include "agents/Agents/hookfiles.h"
#include "agents/Agents/hooks.h"
#include "platform/fake/fakeplatform.h"
#include "testmain.h"

#include <QtCore/QDeadlineTimer>
#include <QtQuick/QQuickItem>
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

/// An item of the view by its objectName; with `visibleOnly`, the first one that shows.
inline QQuickItem *findItem(QQuickItem *root, const QString &name, bool visibleOnly) {
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && (!visibleOnly || child->isVisible()))
            return child;
        if (QQuickItem *found = findItem(child, name, visibleOnly))
            return found;
    }
    return nullptr;
}

} // namespace velmorix::test
