#pragma once
// The hook key for tests and benchmarks that may wait for it: runs an event loop of its own until
// the keyring answers. The island itself never waits; it asks with `HookKey::load`.

#include "agents/Agents/hookkey.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

namespace velmorix::test {

/// The key, read or made as the island would; none when it could not be read or kept.
inline std::optional<QString> waitForKey(HookKey &key) {
    if (key.known())
        return key.known();
    bool answered = false;
    std::optional<QString> result;
    QEventLoop loop;
    key.load([&](std::optional<QString> k) {
        answered = true;
        result = k;
        loop.quit();
    });
    if (!answered) {
        // Each keyring call ends within about two seconds; this is only a last guard.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return result;
}

} // namespace velmorix::test
