/*
 * Strokes a rounded rectangle with a vertical gradient, re-read from the fields on every paint.
 * Each setter ignores an equal value; otherwise it stores the new one and calls changed(), which
 * tells the bindings and schedules a repaint. A change of the item's size schedules one as well.
 */
#include "island/Controls/gradientrim.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPen>

namespace velmorix {

GradientRim::GradientRim(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void GradientRim::changed() {
    Q_EMIT rimChanged();
    update();
}

void GradientRim::setRadius(double v) {
    if (v != m_radius) {
        m_radius = v;
        changed();
    }
}
void GradientRim::setLineWidth(double v) {
    if (v != m_width) {
        m_width = v;
        changed();
    }
}
void GradientRim::setTop(const QColor &c) {
    if (c != m_top) {
        m_top = c;
        changed();
    }
}
void GradientRim::setMiddle(const QColor &c) {
    if (c != m_middle) {
        m_middle = c;
        changed();
    }
}
void GradientRim::setBottom(const QColor &c) {
    if (c != m_bottom) {
        m_bottom = c;
        changed();
    }
}

void GradientRim::paint(QPainter *painter) {
    // With no more room than the line itself, the inset rectangle would have no area.
    if (width() <= m_width || height() <= m_width)
        return;
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, m_top);
    if (m_middle.isValid())
        fade.setColorAt(0.5, m_middle);
    fade.setColorAt(1, m_bottom);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QBrush(fade), m_width));
    painter->setBrush(Qt::NoBrush);
    // Inside the shape: the stroke's centre runs half a line in from the edge.
    const double inset = m_width / 2;
    const QRectF r(inset, inset, width() - m_width, height() - m_width);
    // The stroke's outer edge gets the asked radius: 10 with a 0.7 line gives 9.65 at the centre.
    // A radius below half the line becomes a square corner.
    const double radius = std::max(0.0, m_radius - inset);
    painter->drawRoundedRect(r, radius, radius);
}

} // namespace velmorix
