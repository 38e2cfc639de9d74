/*
 * Draws a picture cropped into a rounded or flared outline, with an optional blur and fade.
 * Setters only store a value and ask for a repaint; paint() does the work. The blurred copy is
 * made on the first paint that needs it and reused until the source or a shape property changes.
 */
#include "island/IslandView/artimage.h"

#include "island/Island/placement.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

using namespace Qt::StringLiterals;

namespace velmorix {

ArtImage::ArtImage(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void ArtImage::setSource(const QUrl &source) {
    if (source == m_source)
        return;
    m_source = source;
    QString path;
    if (source.isLocalFile())
        path = source.toLocalFile();
    else if (source.scheme() == u"qrc"_s)
        path = u":"_s + source.path();
    // An unsupported URL leaves the path empty and the image null, so ready() turns false and
    // paint() returns early. The old picture does not linger.
    m_image = path.isEmpty() ? QImage() : QImage(path);
    m_blurred = QImage();
    Q_EMIT sourceChanged();
    update();
}

// The blurred copy depends on the blur radius and on the body size, which the shoulder narrows, so
// it is dropped here and made again by the next paint().
void ArtImage::changed() {
    m_blurred = QImage();
    Q_EMIT shapeChanged();
    update();
}

void ArtImage::setRadius(double v) {
    if (v != m_radius) {
        m_radius = v;
        changed();
    }
}
void ArtImage::setShoulder(double v) {
    if (v != m_shoulder) {
        m_shoulder = v;
        changed();
    }
}
void ArtImage::setBlur(double v) {
    if (v != m_blur) {
        m_blur = v;
        changed();
    }
}
void ArtImage::setFadeFrom(double v) {
    if (v != m_fadeFrom) {
        m_fadeFrom = v;
        changed();
    }
}
void ArtImage::setFadeTo(double v) {
    if (v != m_fadeTo) {
        m_fadeTo = v;
        changed();
    }
}

QImage ArtImage::blurred(const QImage &image, double radius, QSizeF target) {
    if (image.isNull() || radius <= 0 || target.isEmpty())
        return image;
    // Shrink so that the blur radius is about one pixel, then average neighbours twice.
    const int w = std::max(4, int(target.width() / std::max(radius / 2, 1.0)));
    // A blur of 20 on a height of 300 gives 300 / 10 = 30 rows. Radii below 2 divide by 1, and the
    // floor of 4 keeps a huge radius from shrinking the picture to nothing.
    const int h = std::max(4, int(target.height() / std::max(radius / 2, 1.0)));
    QImage small = image.scaled(w, h, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass writes to a second image, so that every average reads only values from before
        // the pass.
        QImage next(small.size(), small.format());
        for (int y = 0; y < small.height(); ++y) {
            for (int x = 0; x < small.width(); ++x) {
                int r = 0, g = 0, b = 0, a = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Coordinates past the edge repeat the border pixel, so n is 9 even in the
                        // corners.
                        const int sx = std::clamp(x + dx, 0, small.width() - 1);
                        const int sy = std::clamp(y + dy, 0, small.height() - 1);
                        const QRgb p = small.pixel(sx, sy);
                        r += qRed(p), g += qGreen(p), b += qBlue(p), a += qAlpha(p), ++n;
                    }
                next.setPixel(x, y, qRgba(r / n, g / n, b / n, a / n));
            }
        }
        small = next;
    }
    return small;
}

void ArtImage::paint(QPainter *painter) {
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF all(0, 0, width(), height());
    QPainterPath clip;
    QRectF body = all;
    if (m_shoulder > 0) {
        // With a width of 240 and a shoulder of 20 the body starts at 20 and is 200 wide; the
        // picture is fitted to that, not to the flares.
        body = QRectF(m_shoulder, 0, width() - 2 * m_shoulder, height());
        clip = placement::notchPath(body, m_radius, m_shoulder);
    } else {
        clip.addRoundedRect(all, m_radius, m_radius);
    }

    if (m_blur > 0 && m_blurred.isNull())
        m_blurred = blurred(m_image, m_blur, body.size());
    const QImage &picture = m_blur > 0 ? m_blurred : m_image;

    // Crop to fill, keeping the picture's proportions.
    const QSizeF fit = QSizeF(picture.size()).scaled(body.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(body.center().x() - fit.width() / 2, body.center().y() - fit.height() / 2, fit.width(),
                        fit.height());

    // The picture is composed on its own layer because the fade's composition mode would otherwise
    // also erase what the painter already holds. Rounding up covers a fractional last row or
    // column.
    QImage layer(int(std::ceil(width())), int(std::ceil(height())), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The scope ends this painter before the layer is drawn below.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setClipPath(clip);
        p.drawImage(target, picture);
        if (m_fadeTo > m_fadeFrom) {
            QLinearGradient fade(0, 0, 0, height());
            fade.setColorAt(std::clamp(m_fadeFrom, 0.0, 1.0), QColor(0, 0, 0, 0));
            fade.setColorAt(std::clamp(m_fadeTo, 0.0, 1.0), QColor(0, 0, 0, 255));
            p.setClipping(false);
            // DestinationIn multiplies the layer by the gradient's alpha. With a fade from 0.2 to
            // 0.5 and a height of 100, nothing shows above y = 20 and everything from y = 50 down.
            // Pixels outside the outline are already transparent and stay so, hence no clip.
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.fillRect(all, fade);
        }
    }
    painter->drawImage(QPointF(0, 0), layer);
}

} // namespace velmorix
