#pragma once
// A thin rim drawn just inside a rounded rectangle, its light fading from top to bottom: the
// edge of the island's glass bubble and of its tiles.

#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

namespace velmorix {

class GradientRim : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius MEMBER m_radius WRITE setRadius NOTIFY rimChanged)
    Q_PROPERTY(double lineWidth MEMBER m_width WRITE setLineWidth NOTIFY rimChanged)
    Q_PROPERTY(QColor topColor MEMBER m_top WRITE setTop NOTIFY rimChanged)
    /// The colour half-way down; invalid for a straight fade from top to bottom.
    Q_PROPERTY(QColor middleColor MEMBER m_middle WRITE setMiddle NOTIFY rimChanged)
    Q_PROPERTY(QColor bottomColor MEMBER m_bottom WRITE setBottom NOTIFY rimChanged)
public:
    explicit GradientRim(QQuickItem *parent = nullptr);
    void setRadius(double v);
    void setLineWidth(double v);
    void setTop(const QColor &c);
    void setMiddle(const QColor &c);
    void setBottom(const QColor &c);
    void paint(QPainter *painter) override;
Q_SIGNALS:
    void rimChanged();

private:
    void changed();
    double m_radius = 10;
    double m_width = 0.7;
    QColor m_top = QColor(255, 255, 255, 80);
    QColor m_middle;
    QColor m_bottom = QColor(255, 255, 255, 13);
};

} // namespace velmorix
