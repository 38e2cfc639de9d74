/*
 * Follows one mouse gesture from press() through drag() to release() or abandon(). A press only
 * marks a tab; drag() lifts it once time and travel suffice, then moves it in the stored order
 * through Prefs.
 */
#include "island/IslandView/tabreorder.h"

#include "app/core/prefs.h"
#include "platform/clock.h"

#include <limits>

namespace velmorix {

namespace {
qint64 nowMs() { return platform::clock().monotonicMs(); }
} // namespace

// Half the minimum lies far enough back for settled() to hold from the start, while subtracting it
// from the present time cannot overflow.
TabReorder::TabReorder(QObject *parent)
    : QObject(parent), m_pressAt(nowMs()), m_droppedAt(std::numeric_limits<qint64>::min() / 2) {}

void TabReorder::setFrame(const QString &tab, const QRectF &frame) { m_frames.insert(tab, frame); }

void TabReorder::keepFrames(const QStringList &tabs) {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if (tabs.contains(it.key()))
            ++it;
        else
            it = m_frames.erase(it);
    }
}

QString TabReorder::tabAt(const QPointF &point) const {
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it)
        if (it.value().contains(point))
            return it.key();
    return {};
}

void TabReorder::setPressed(const QString &tab) {
    if (m_pressed == tab)
        return;
    m_pressed = tab;
    Q_EMIT pressedChanged();
}

void TabReorder::press(const QPointF &point) {
    setPressed(tabAt(point));
    m_pressAt = nowMs();
    m_downX = point.x();
    m_last.clear();
}

bool TabReorder::drag(const QPointF &point) {
    if (m_pressed.isEmpty())
        return false;
    // After 300 ms a pointer pressed at x = 100 lifts the tab at 104 but not at 103. Moving sooner
    // does not cancel the press.
    if (m_held != m_pressed && std::abs(point.x() - m_downX) > holdTravel && nowMs() - m_pressAt >= holdMs)
        beginHold(m_pressed);
    if (m_held.isEmpty() || m_held != m_pressed)
        return false;

    m_shift = point.x() - m_downX;
    Q_EMIT shiftChanged();
    // The lifted tab's centre, counted from where the hold began, so new frames laid out after a
    // swap do not make it jump.
    const double p = m_start + m_shift;
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it) {
        if (it.key() == m_held)
            continue;
        const QRectF r = it.value();
        const QRectF zone = r.adjusted(zoneInset, -zoneReach, -zoneInset, zoneReach);
        // Using the frame's own centre for y means only the horizontal position decides.
        if (!zone.contains(QPointF(p, r.center().y())))
            continue;
        // Without this, every event inside the same zone would move the tab again.
        if (m_last != it.key()) {
            m_last = it.key();
            // Copied because listeners to the move may change m_frames; the loop ends before the
            // iterator is used again.
            const QString target = it.key();
            Prefs::instance().moveTab(m_held, target);
            Q_EMIT swapped(m_held, target);
        }
        break;
    }
    return true;
}

bool TabReorder::release() {
    setPressed({});
    if (m_held.isEmpty())
        return false;
    // Stamped before the signals, so that a listener asking settled() already gets false.
    m_droppedAt = nowMs();
    m_held.clear();
    m_shift = 0;
    Q_EMIT heldChanged();
    Q_EMIT shiftChanged();
    Q_EMIT dropped();
    return true;
}

bool TabReorder::settled() const { return nowMs() - m_droppedAt > settleMs; }

// Unlike release(), this neither emits dropped() nor starts the settle time.
void TabReorder::abandon() {
    setPressed({});
    if (m_held.isEmpty())
        return;
    m_held.clear();
    m_shift = 0;
    Q_EMIT heldChanged();
    Q_EMIT shiftChanged();
}

void TabReorder::beginHold(const QString &tab) {
    auto it = m_frames.constFind(tab);
    m_start = it == m_frames.cend() ? 0 : it->center().x();
    m_shift = 0;
    m_held = tab;
    Q_EMIT heldChanged();
    Q_EMIT shiftChanged();
    Q_EMIT lifted(tab);
}

} // namespace velmorix
