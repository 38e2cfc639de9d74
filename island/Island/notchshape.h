#pragma once
// The island's outline as a Qt Quick item: filled with one colour, lower corners of `radius`,
// the top flaring out by `shoulder` on each side. The item is the body's width plus both
// shoulders.

#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

namespace velmorix {

class NotchShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(double shoulder READ shoulder WRITE setShoulder NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
public:
    explicit NotchShape(QQuickItem *parent = nullptr);
    [[nodiscard]] double radius() const { return m_radius; }
    [[nodiscard]] double shoulder() const { return m_shoulder; }
    [[nodiscard]] QColor color() const { return m_color; }
    void setRadius(double r);
    void setShoulder(double s);
    void setColor(const QColor &c);
    void paint(QPainter *painter) override;
Q_SIGNALS:
    void shapeChanged();

private:
    double m_radius = 10;
    double m_shoulder = 6;
    QColor m_color = Qt::black;
};

} // namespace velmorix
