#include "app/statusimage.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace velmorix {

QImage drawStatusImage(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / 18.0, pixels / 18.0);

    // Centres in y-up points; the painter's y grows downward, so each centre is flipped once.
    // Qt's arc angles run counter-clockwise on screen from three o'clock, as the y-up angles do.
    constexpr double r = 7.447821945093963;
    struct Arc {
        double x, y, from;
    };
    constexpr Arc arcs[] = {
        {9, 2.8999979951235977, 0},
        {12.723910972546982, 9.350001002438201, 120},
        {5.276089027453017, 9.350001002438201, 240},
    };
    QPainterPath path;
    for (const Arc &a : arcs) {
        const QRectF box(a.x - r, 18 - a.y - r, 2 * r, 2 * r);
        path.arcMoveTo(box, a.from);
        path.arcTo(box, a.from, 180);
    }
    p.strokePath(path, QPen(QColor(20, 20, 20, 200), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(path, QPen(QColor(245, 245, 245), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    return image;
}

const QIcon &statusImage() {
    static const QIcon icon = [] {
        QIcon i;
        for (int px : {18, 22, 24, 32, 36, 48, 64})
            i.addPixmap(QPixmap::fromImage(drawStatusImage(px)));
        return i;
    }();
    return icon;
}

} // namespace velmorix
