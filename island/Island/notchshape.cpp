/*
 * Paints the island's outline in one colour. A setter given a new value emits the shared signal
 * and schedules a repaint, which builds the path afresh from the current values.
 */
#include "island/Island/notchshape.h"

#include "island/Island/placement.h"

#include <QtGui/QPainter>

namespace velmorix {

NotchShape::NotchShape(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void NotchShape::setRadius(double r) {
    if (r == m_radius)
        return;
    m_radius = r;
    Q_EMIT shapeChanged();
    update();
}

void NotchShape::setShoulder(double s) {
    if (s == m_shoulder)
        return;
    m_shoulder = s;
    Q_EMIT shapeChanged();
    update();
}

void NotchShape::setColor(const QColor &c) {
    if (c == m_color)
        return;
    m_color = c;
    Q_EMIT shapeChanged();
    update();
}

void NotchShape::paint(QPainter *painter) {
    // The flares need room inside the item: width 212 with shoulder 6 leaves a body from x 6 to
    // 206.
    const QRectF body(m_shoulder, 0, width() - 2 * m_shoulder, height());
    if (body.width() <= 0 || body.height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(placement::notchPath(body, m_radius, m_shoulder), m_color);
}

} // namespace velmorix
