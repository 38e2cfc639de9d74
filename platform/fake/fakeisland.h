#pragma once
// Fakes of the island's platform services: displays, the panel window, the compositing manager,
// the pointer, drags and haptics, scripted by the tests.

#include "platform/compositor.h"
#include "platform/haptics.h"
#include "platform/pointer.h"
#include "platform/screens.h"

#include <QtCore/QHash>

namespace velmorix::platform {

class FakeHaptics final : public Haptics {
public:
    void tap() override { ++taps; }
    int taps = 0;
};

class FakeScreens final : public Screens {
public:
    [[nodiscard]] QList<Display> displays() const override { return list; }
    [[nodiscard]] int mainIndex() const override { return main; }
    /// Replaces the displays and tells the listeners.
    void set(const QList<Display> &displays, int mainIndex = 0) {
        list = displays;
        main = mainIndex;
        Q_EMIT changed();
    }
    void reset() {
        list = {Display{1, QRect(0, 0, 1512, 982), QRect(0, 24, 1512, 958)}};
        main = 0;
    }
    QList<Display> list{Display{1, QRect(0, 0, 1512, 982), QRect(0, 24, 1512, 958)}};
    int main = 0;
};

class FakePointer final : public Pointer {
public:
    bool start() override {
        started = true;
        return true;
    }
    [[nodiscard]] QPointF location() const override { return at; }
    /// Moves the pointer and reports the event (y down, desktop pixels).
    void send(PointerEvent::Kind kind, QPointF position, bool own = false) {
        at = position;
        Q_EMIT event(PointerEvent{kind, position, own});
    }
    void moveTo(QPointF position) { send(PointerEvent::Kind::moved, position); }
    void reset() {
        at = QPointF(0, 900);
        started = false;
    }
    QPointF at{0, 900};
    bool started = false;
};

class FakeDrags final : public Drags {
public:
    [[nodiscard]] int changeCount() const override { return count; }
    [[nodiscard]] bool hasFiles() const override { return files; }
    /// A new drag takes over the drag source.
    void begin(bool withFiles) {
        ++count;
        files = withFiles;
    }
    void reset() { files = false; }
    int count = 0;
    bool files = false;
};

class FakePanelWindow final : public PanelWindow {
public:
    void prepare(QWindow &) override { ++prepared; }
    void setRegions(QWindow &, const QRegion &b, const QRegion &i) override {
        bounding = b;
        input = i;
    }
    void takeFocus(QWindow &) override { focus = true; }
    void giveBackFocus(QWindow &) override { focus = false; }
    [[nodiscard]] bool translucent(const QWindow &) const override { return alpha; }
    [[nodiscard]] bool hasFocus(const QWindow &) const override { return focus; }
    void reset() {
        prepared = 0;
        bounding = input = QRegion();
        focus = false;
        alpha = true;
    }
    int prepared = 0;
    QRegion bounding, input;
    bool focus = false;
    bool alpha = true; // the window has a 32-bit visual
};

/// A compositing manager a test starts and stops; none runs at first.
class FakeCompositor final : public Compositor {
public:
    void watch() override { watching = true; }
    [[nodiscard]] bool running() const override { return m_running; }
    void setRunning(bool on) {
        if (on == m_running)
            return;
        m_running = on;
        Q_EMIT changed();
    }
    void reset() {
        m_running = false;
        watching = false;
    }
    bool watching = false;

private:
    bool m_running = false;
};

/// The island's fakes, reachable as fake().island.
struct FakeIsland {
    FakeHaptics &haptics;
    FakeScreens &screens;
    FakePointer &pointer;
    FakeDrags &drags;
    FakePanelWindow &panel;
    FakeCompositor &compositor;
    void reset();
};

/// Registers the island's fakes on the platform being built.
FakeIsland &installIslandFakes(Platform &platform);

} // namespace velmorix::platform
