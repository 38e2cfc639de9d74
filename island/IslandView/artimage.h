#pragma once
// The song's artwork as the island draws it: cropped to fill its tile with rounded corners, or,
// behind the open music tab, blurred, clipped to the island's outline and faded in below the
// notch band.

#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

namespace velmorix {

class ArtImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// A local file or a resource; anything else draws nothing.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY sourceChanged)
    Q_PROPERTY(double radius MEMBER m_radius WRITE setRadius NOTIFY shapeChanged)
    /// Above 0: the outline is the island's, flaring out by this much at the top (the item is then
    /// the body's width plus both shoulders).
    Q_PROPERTY(double shoulder MEMBER m_shoulder WRITE setShoulder NOTIFY shapeChanged)
    /// Blur radius in points; 0 draws the picture sharp.
    Q_PROPERTY(double blur MEMBER m_blur WRITE setBlur NOTIFY shapeChanged)
    /// Fraction of the height where the picture starts to show, and where it is fully shown;
    /// equal values show it everywhere.
    Q_PROPERTY(double fadeFrom MEMBER m_fadeFrom WRITE setFadeFrom NOTIFY shapeChanged)
    Q_PROPERTY(double fadeTo MEMBER m_fadeTo WRITE setFadeTo NOTIFY shapeChanged)
public:
    explicit ArtImage(QQuickItem *parent = nullptr);

    [[nodiscard]] QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    [[nodiscard]] bool ready() const { return !m_image.isNull(); }
    void setRadius(double v);
    void setShoulder(double v);
    void setBlur(double v);
    void setFadeFrom(double v);
    void setFadeTo(double v);
    void paint(QPainter *painter) override;

    /// A strong, cheap blur: the picture shrunk so that `radius` becomes about one pixel, then
    /// smoothed; drawing it scaled up spreads it evenly.
    [[nodiscard]] static QImage blurred(const QImage &image, double radius, QSizeF target);

Q_SIGNALS:
    void sourceChanged();
    void shapeChanged();

private:
    void changed();

    QUrl m_source;
    QImage m_image;
    QImage m_blurred;
    double m_radius = 5;
    double m_shoulder = 0;
    double m_blur = 0;
    double m_fadeFrom = 0;
    double m_fadeTo = 0;
};

} // namespace velmorix
