#pragma once
// The tab bar's press-and-drag reorder: a tab held down for a moment and moved sideways lifts,
// follows the pointer and swaps places with each tab it passes over; every swap is stored at once.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

/// One bar's gesture. The bar reports each tab button's frame and hands over the mouse events it
/// receives; all coordinates are in the bar's own space. Times come from the platform clock.
class TabReorder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The lifted tab, "" while none is.
    Q_PROPERTY(QString held READ held NOTIFY heldChanged)
    /// The lifted tab's centre x when the hold began.
    Q_PROPERTY(double start READ start NOTIFY heldChanged)
    /// Pointer travel since the mouse-down, while a tab is lifted.
    Q_PROPERTY(double shift READ shift NOTIFY shiftChanged)
    /// The tab under the last mouse-down, "" when it was on none.
    Q_PROPERTY(QString pressed READ pressed NOTIFY pressedChanged)
public:
    static constexpr qint64 holdMs = 300;   // how long a press waits before it can lift
    static constexpr double holdTravel = 3; // how far it must have moved sideways
    static constexpr qint64 settleMs = 250; // clicks this soon after a drop are not selections
    static constexpr double zoneInset = 4;  // a swap zone is narrower than its button...
    static constexpr double zoneReach = 40; // ...and reaches this far above and below it

    explicit TabReorder(QObject *parent = nullptr);

    [[nodiscard]] QString held() const { return m_held; }
    [[nodiscard]] double start() const { return m_start; }
    [[nodiscard]] double shift() const { return m_shift; }
    [[nodiscard]] QString pressed() const { return m_pressed; }

    /// The button frame of a shown tab, as last laid out.
    Q_INVOKABLE void setFrame(const QString &tab, const QRectF &frame);
    /// Forgets the frames of tabs that are no longer shown.
    Q_INVOKABLE void keepFrames(const QStringList &tabs);
    Q_INVOKABLE [[nodiscard]] QRectF frame(const QString &tab) const { return m_frames.value(tab); }
    /// The tab whose frame holds the point, "" for none.
    Q_INVOKABLE [[nodiscard]] QString tabAt(const QPointF &point) const;

    /// Mouse-down. Never consumed: the press also reaches the buttons.
    Q_INVOKABLE void press(const QPointF &point);
    /// Mouse-dragged; true when the event is the gesture's (a tab is lifted).
    Q_INVOKABLE bool drag(const QPointF &point);
    /// Mouse-up; true when it dropped a lifted tab (the release is then no click).
    Q_INVOKABLE bool release();
    /// Whether a click may select now: more than a moment has passed since the last drop.
    Q_INVOKABLE [[nodiscard]] bool settled() const;
    /// The bar goes away: any hold ends and nothing further is written.
    Q_INVOKABLE void abandon();

Q_SIGNALS:
    void heldChanged();
    void shiftChanged();
    void pressedChanged();
    /// A tab was lifted (the bar may give feedback).
    void lifted(const QString &tab);
    /// The lifted tab took `target`'s place in the stored order.
    void swapped(const QString &tab, const QString &target);
    /// A lifted tab was put down.
    void dropped();

private:
    void beginHold(const QString &tab);
    void setPressed(const QString &tab);

    QHash<QString, QRectF> m_frames;
    QString m_held;
    QString m_pressed;
    QString m_last;
    double m_start = 0;
    double m_shift = 0;
    double m_downX = 0;
    qint64 m_pressAt = 0;
    qint64 m_droppedAt;
};

} // namespace velmorix
