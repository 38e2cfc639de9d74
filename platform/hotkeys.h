#pragma once
// System-wide key combinations: held for us while grabbed, whichever window has the focus.

#include "platform/platform.h"

#include <QtCore/QObject>
#include <QtGui/QKeySequence>

namespace velmorix::platform {

class GlobalKeys : public QObject {
    Q_OBJECT
public:
    /// Takes `keys` for `id` (Ctrl, Alt, Shift and one key), with and without Caps Lock and Num
    /// Lock. False, and nothing held, when another program holds the combination or there is no
    /// display to grab on.
    virtual bool grab(int id, QKeyCombination keys) = 0;
    /// Gives back what `id` holds; nothing happens for an id that holds nothing.
    virtual void release(int id) = 0;

Q_SIGNALS:
    /// A grabbed combination was pressed; emitted on the main thread from the event loop.
    void pressed(int id);
};

inline GlobalKeys &globalKeys() { return current().get<GlobalKeys>(); }

} // namespace velmorix::platform
