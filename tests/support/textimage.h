#pragma once
// An image of text lines for the text-recognition tests and benchmark: black DejaVu Sans of 36
// pixels on white, one line every 70 pixels.

#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace velmorix::test {

inline QImage drawLines(const QStringList &lines) {
    QImage image(900, 80 + 70 * int(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(36);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(40, 70 + 70 * i, lines[i]);
    return image;
}

} // namespace velmorix::test
