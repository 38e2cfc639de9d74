#pragma once
#include "platform/hotkeys.h"

#include <QtCore/QSet>
#include <map>

namespace velmorix::platform {

/// Global keys a test holds and presses: `held` stands for combinations another program has.
class FakeGlobalKeys final : public GlobalKeys {
public:
    bool grab(int id, QKeyCombination keys) override {
        release(id);
        ++grabCalls;
        if (held.contains(keys.toCombined()))
            return false;
        grabbed[id] = keys;
        return true;
    }
    void release(int id) override { grabbed.erase(id); }
    /// Presses a combination as the user would; false when nothing of ours holds it.
    bool press(QKeyCombination keys) {
        for (const auto &[id, k] : grabbed)
            if (k == keys) {
                Q_EMIT pressed(id);
                return true;
            }
        return false;
    }
    void reset() {
        grabbed.clear();
        held.clear();
        grabCalls = 0;
    }
    std::map<int, QKeyCombination> grabbed;
    QSet<int> held; ///< QKeyCombination::toCombined() of the combinations others hold
    int grabCalls = 0;
};

} // namespace velmorix::platform
