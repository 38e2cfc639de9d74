#pragma once
#include "platform/hotkeys.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <map>
#include <vector>

namespace velmorix::platform {

/// Passive key grabs on the X11 root window. Each grab is checked at once, since an unchecked
/// grab of a combination another client holds fails later and silently.
class XcbGlobalKeys final : public GlobalKeys, public QAbstractNativeEventFilter {
public:
    ~XcbGlobalKeys() override;
    bool grab(int id, QKeyCombination keys) override;
    void release(int id) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Grab {
        quint8 keycode;
        quint16 modifiers; // without the lock modifiers
    };
    /// The keyboard map changed: the keys may sit on other key codes now.
    void regrab();

    std::map<int, std::vector<Grab>> m_grabs;
    std::map<int, QKeyCombination> m_keys;
    bool m_regrabPending = false;
    bool m_filtering = false;
};

} // namespace velmorix::platform
