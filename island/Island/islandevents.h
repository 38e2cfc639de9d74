#pragma once
// The island window's keys and scroll events, as the controller reads them.

#include <QtCore/QString>
#include <QtCore/Qt>

namespace velmorix {

/// One key press in the island window.
struct KeyPress {
    int key = 0; // Qt::Key
    /// Shift, Ctrl, Alt and Meta only; keypad and other flags are dropped by the reader.
    Qt::KeyboardModifiers modifiers;
    /// The key's characters ignoring modifiers ("3", ",", "w"), empty for keys without any.
    QString characters;
};

/// One step of smooth scrolling, in points, as the device reports it.
struct Scroll {
    enum class Phase { none, began, changed, ended };
    /// Whether the deltas are precise (a touchpad) rather than wheel notches.
    bool precise = false;
    Phase phase = Phase::none;
    /// True for the momentum events that follow lifting the fingers.
    bool momentum = false;
    /// The device reports its direction inverted ("natural" scrolling).
    bool inverted = false;
    double dx = 0;
    double dy = 0;
};

} // namespace velmorix
