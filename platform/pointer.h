#pragma once
// Where the pointer is and what its buttons do anywhere on the desktop, and whether a file drag
// is under way. Positions are in the desktop's global coordinates of the windowing toolkit (the
// screens' geometry uses the same), y growing downward.

#include "platform/platform.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>

namespace velmorix::platform {

/// One pointer event seen anywhere on the desktop.
struct PointerEvent {
    enum class Kind { leftDown, leftUp, rightDown, moved, leftDragged };
    Kind kind = Kind::moved;
    QPointF position;
    /// The event went to one of this application's windows (other than the island's pass-through
    /// area), as opposed to another application.
    bool own = false;
};

/// Pointer events of the whole desktop. Event-driven: nothing runs while the pointer rests.
class Pointer : public QObject {
    Q_OBJECT
public:
    /// Starts reporting events; false when the desktop offers no global pointer events.
    virtual bool start() = 0;
    [[nodiscard]] virtual QPointF location() const = 0;
Q_SIGNALS:
    void event(const velmorix::platform::PointerEvent &event);
};

/// The system's drag-and-drop source: a count that changes whenever a new drag takes over, and
/// whether the current drag carries files.
class Drags {
public:
    virtual ~Drags() = default;
    [[nodiscard]] virtual int changeCount() const = 0;
    [[nodiscard]] virtual bool hasFiles() const = 0;
};

inline Pointer &pointer() { return current().get<Pointer>(); }
inline Drags &drags() { return current().get<Drags>(); }

} // namespace velmorix::platform
