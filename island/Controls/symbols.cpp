/*
 * Turns a symbol name into a tinted picture that QML loads through an image URL. Symbols writes
 * the URLs, and SymbolProvider splits the id at its slashes and calls render or glow, so the order
 * of the parts must stay the same in the builders and the parser. render looks up the SVG, draws
 * it and recolours it; glow blurs the result of render. The provider has to be on the engine
 * before such a URL is loaded, which create() takes care of through install().
 */
#include "island/Controls/symbols.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtQml/QQmlEngine>
#include <QtSvg/QSvgRenderer>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace symbols {

namespace {

// Symbol name → picture in symbols/. Names the views use today and those the next tabs need.
// clang-format off
const QHash<QString, QString> &table() {
    // Built on the first call and shared afterwards. Several names may share a picture, but a name
    // must be listed once: a later duplicate would replace the earlier entry.
    static const QHash<QString, QString> t{
        // tabs
        {u"house.fill"_s,                               u"user-home"_s},
        {u"chevron.left.forwardslash.chevron.right"_s,  u"code"_s},
        {u"waveform.badge.mic"_s,                       u"audio-input-microphone"_s},
        {u"music.note"_s,                               u"emblem-music"_s},
        {u"envelope.fill"_s,                            u"mail-unread"_s},
        {u"envelope"_s,                                 u"mail-unread"_s},
        {u"envelope.badge"_s,                           u"mail-unread"_s},
        {u"envelope.open"_s,                            u"object-select"_s},
        {u"checkmark.circle"_s,                         u"selection-mode"_s},
        {u"lock"_s,                                     u"changes-prevent"_s},
        {u"sparkle.magnifyingglass"_s,                  u"system-search"_s},
        {u"calendar"_s,                                 u"x-office-calendar"_s},
        {u"checklist.checked"_s,                        u"view-list-bullet"_s},
        {u"note.text"_s,                                u"text-x-generic"_s},
        {u"list.clipboard.fill"_s,                      u"edit-paste"_s},
        {u"tray.full.fill"_s,                           u"tray"_s},
        {u"wand.and.stars"_s,                           u"wand"_s},
        {u"heart.fill"_s,                               u"emote-love"_s},
        {u"gauge.with.dots.needle.67percent"_s,         u"power-profile-balanced"_s},
        // island signs, popups and cards
        {u"gearshape.fill"_s,                           u"emblem-system"_s},
        {u"timer"_s,                                    u"alarm"_s},
        {u"video.fill"_s,                               u"camera-video"_s},
        {u"hand.raised.fill"_s,                         u"hand"_s},
        {u"hand.point.up.left.fill"_s,                  u"go-up"_s},
        {u"checkmark.circle.fill"_s,                    u"selection-mode"_s},
        {u"checkmark"_s,                                u"object-select"_s},
        {u"ellipsis"_s,                                 u"view-more-horizontal"_s},
        {u"mic.fill"_s,                                 u"audio-input-microphone"_s},
        {u"waveform"_s,                                 u"waveform"_s},
        {u"arrow.up"_s,                                 u"go-up"_s},
        {u"stop.fill"_s,                                u"media-playback-stop"_s},
        {u"slider.horizontal.3"_s,                      u"emblem-system"_s},
        {u"keyboard"_s,                                 u"insert-text"_s},
        {u"sun.max.fill"_s,                             u"weather-clear"_s},
        {u"circle.hexagongrid.fill"_s,                  u"hexgrid"_s},
        {u"hexagon.fill"_s,                             u"hexagon"_s},
        {u"sparkle"_s,                                  u"sparkle"_s},
        {u"apple.intelligence"_s,                       u"sparkles"_s},
        {u"desktopcomputer"_s,                          u"computer"_s},
        {u"lock.fill"_s,                                u"changes-prevent"_s},
        {u"cup.and.saucer.fill"_s,                      u"cup"_s},
        {u"circle"_s,                                   u"circle"_s},
        {u"bell.fill"_s,                                u"preferences-system-notifications"_s},
        {u"bell.slash"_s,                               u"notifications-disabled"_s},
        {u"bolt.horizontal.circle.fill"_s,              u"thunderbolt"_s},
        {u"exclamationmark.triangle.fill"_s,            u"dialog-warning"_s},
        {u"info.circle.fill"_s,                         u"dialog-information"_s},
        // media
        {u"play.fill"_s,                                u"media-playback-start"_s},
        {u"pause.fill"_s,                               u"media-playback-pause"_s},
        {u"forward.fill"_s,                             u"media-skip-forward"_s},
        {u"backward.fill"_s,                            u"media-skip-backward"_s},
        {u"stop.circle.fill"_s,                         u"media-playback-stop"_s},
        {u"speaker.wave.2.fill"_s,                      u"audio-volume-high"_s},
        {u"speaker.slash.fill"_s,                       u"audio-volume-muted"_s},
        {u"battery.100"_s,                              u"battery-level-100"_s},
        {u"battery.50"_s,                               u"battery-level-50"_s},
        {u"battery.25"_s,                               u"battery-level-20"_s},
        {u"battery.100.bolt"_s,                         u"battery-level-100-charged"_s},
        {u"headphones"_s,                               u"bluetooth"_s},
        // controls
        {u"plus"_s,                                     u"list-add"_s},
        {u"trash"_s,                                    u"user-trash"_s},
        {u"xmark"_s,                                    u"process-stop"_s},
        {u"doc.on.doc"_s,                               u"edit-copy"_s},
        {u"doc"_s,                                      u"text-x-generic"_s},
        {u"folder"_s,                                   u"folder"_s},
        {u"photo"_s,                                    u"image-x-generic"_s},
        {u"link"_s,                                     u"insert-link"_s},
        {u"globe"_s,                                    u"web-browser"_s},
        {u"terminal"_s,                                 u"utilities-terminal"_s},
        {u"text.quote"_s,                               u"insert-text"_s},
        {u"text.viewfinder"_s,                          u"zoom-fit-best"_s},
        {u"magnifyingglass"_s,                          u"system-search"_s},
        {u"archivebox"_s,                               u"tray"_s},
        {u"square.and.pencil"_s,                        u"insert-text"_s},
        {u"pencil.and.scribble"_s,                      u"insert-text"_s},
        {u"tray.and.arrow.up"_s,                        u"send-to"_s},
        {u"checklist"_s,                                u"view-list-bullet"_s},
        {u"checkmark.icloud.fill"_s,                    u"selection-mode"_s},
        {u"calendar.badge.checkmark"_s,                 u"x-office-calendar"_s},
        {u"star.fill"_s,                                u"starred"_s},
        {u"arrow.clockwise"_s,                          u"view-refresh"_s},
        {u"square.and.arrow.up"_s,                      u"send-to"_s},
        {u"chevron.right"_s,                            u"go-next"_s},
        {u"chevron.left"_s,                             u"go-previous"_s},
        {u"chevron.down"_s,                             u"go-down"_s},
        {u"chevron.up"_s,                               u"go-up"_s},
    };
    return t;
}
// clang-format on

QString path(const QString &picture) { return u":/qt/qml/Velmorix/Controls/symbols/"_s + picture + u".svg"_s; }

} // namespace

QString file(const QString &name) {
    // "timer" gives ":/qt/qml/Velmorix/Controls/symbols/alarm.svg". An empty or unknown name gives
    // missing.svg, so callers get a path in either case and must ask known() to tell the
    // difference.
    auto it = table().constFind(name);
    return path(it == table().constEnd() ? u"missing"_s : *it);
}

bool known(const QString &name) { return table().contains(name); }

// The hash keeps no fixed order, so a caller that needs a stable list has to sort it.
QStringList names() { return table().keys(); }

QImage render(const QString &name, int side, const QColor &color, const QColor &second) {
    // Zero or a negative side would make a null image, and the upper bound limits memory to 1 MiB
    // at four bytes a pixel. A caller asking for 600 gets 512 back and should read the size from
    // the image.
    side = std::clamp(side, 1, 512);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the tint below keeps whatever alpha it finds, so
    // leftovers would show up as coloured noise.
    image.fill(Qt::transparent);
    QSvgRenderer svg(file(name));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, side, side));
    // The pictures are monochrome shapes: keep their coverage, take the asked colours.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the fill by the alpha already there: an edge pixel at alpha 128 filled
    // with opaque white becomes white at alpha 128, and empty pixels stay empty. The colours drawn
    // in the SVG are lost; its alpha alone counts.
    if (second.isValid()) {
        // The gradient spans the whole square, not the glyph's own bounds, so a glyph with empty
        // margins shows neither end colour in full.
        QLinearGradient g(0, 0, 0, side);
        g.setColorAt(0, color);
        g.setColorAt(1, second);
        p.fillRect(image.rect(), g);
    } else {
        p.fillRect(image.rect(), color);
    }
    return image;
}

QImage glow(const QString &name, int side, const QColor &color, int blur) {
    // At blur 1 the window below is a single pixel, which leaves the symbol sharp.
    blur = std::clamp(blur, 1, 64);
    // Each of the three rounds spreads colour by blur / 2 pixels, at most 1.5 · blur together, so
    // a margin of 2 · blur is never filled to the edge. Side 32 with blur 8 gives a 64 pixel image
    // with 16 pixels of margin and a spread of 12.
    const int pad = 2 * blur;
    QImage image(side + 2 * pad, side + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The scope ends the painter before the passes below read and write the image's pixels
        // directly.
        QPainter p(&image);
        p.drawImage(pad, pad, render(name, side, color));
    }
    // Three box blurs, across and down, come close to a Gaussian of the same reach.
    const int w = image.width(), h = image.height();
    // A copy of the row or column being blurred. Without it, pixels already averaged would feed
    // into the averages of their neighbours. Both directions share it, so it has the longer
    // length.
    std::vector<QRgb> line(size_t(std::max(w, h)));
    // Blurs in one direction: `l` picks the row or column and `i` runs along it.
    auto pass = [&](bool across) {
        const int n = across ? w : h, lines = across ? h : w;
        for (int l = 0; l < lines; ++l) {
            for (int i = 0; i < n; ++i)
                line[size_t(i)] = across ? image.pixel(i, l) : image.pixel(l, i);
            for (int i = 0; i < n; ++i) {
                int r = 0, g = 0, b = 0, a = 0, count = 0;
                // The window is cut at the ends and `count` follows it, so the border does not
                // darken. With blur 8 it holds 9 pixels in the middle and 5 at i = 0. It contains
                // at least pixel i itself, so the division below never meets zero.
                for (int k = std::max(0, i - blur / 2); k <= std::min(n - 1, i + blur / 2); ++k) {
                    const QRgb c = line[size_t(k)];
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                    a += qAlpha(c);
                    ++count;
                }
                // The channels are premultiplied, so averaging each on its own weights colour by
                // coverage and transparent neighbours add no dark fringe. The division rounds
                // down.
                const QRgb out = qRgba(r / count, g / count, b / count, a / count);
                if (across)
                    image.setPixel(i, l, out);
                else
                    image.setPixel(l, i, out);
            }
        }
    };
    // Each pass reads up to 65 pixels for every pixel at the largest blur, so the time grows with
    // the area times the blur.
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
    return image;
}

} // namespace symbols

QImage SymbolProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    // An id such as "music.note/24/ffffffff/glow/8". value() returns an empty string past the end,
    // so a short id falls back to defaults instead of failing.
    const QStringList parts = id.split(u'/');
    const QString name = parts.value(0);
    // Reads a part as hexadecimal ARGB: "ffff0000" is opaque red. A missing or unreadable part
    // gives an invalid colour, which render takes as no second colour.
    auto colour = [&](int i) {
        bool ok = false;
        const uint argb = parts.value(i).toUInt(&ok, 16);
        return ok ? QColor::fromRgba(argb) : QColor();
    };
    // toInt returns 0 on failure, so the flag is what tells a missing size from a written one.
    bool sized = false;
    int side = parts.value(1).toInt(&sized);
    // A size requested by the view wins over the one in the URL, and its larger side counts
    // because the pictures are square: 48 by 40 gives 48. For a glow this is the symbol's side,
    // and the margin comes on top.
    if (requestedSize.isValid())
        side = std::max(requestedSize.width(), requestedSize.height());
    else if (!sized)
        side = 32;
    QColor first = colour(2);
    if (!first.isValid())
        first = Qt::white;
    // "glow" is not a hexadecimal number, so the fourth part cannot be both the marker and a
    // colour. A missing blur reads as 0, which glow raises to 1.
    QImage image = parts.value(3) == u"glow"_s ? symbols::glow(name, side, first, parts.value(4).toInt())
                                               : symbols::render(name, side, first, colour(3));
    // The size after clamping and with a glow's margin, which may differ from the one asked for.
    if (size)
        *size = image.size();
    return image;
}

Symbols &Symbols::instance() {
    // Never deleted, so it outlives every engine that hands it out and takes no part in the order
    // of destruction at exit.
    static Symbols *shared = new Symbols;
    return *shared;
}

Symbols *Symbols::create(QQmlEngine *engine, QJSEngine *) {
    install(engine);
    // Without this the engine would own the object and delete it when it shuts down, leaving
    // instance() with a dangling pointer.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void Symbols::install(QQmlEngine *engine) {
    // The check makes repeated calls harmless, as does a null engine. The engine takes ownership
    // of the provider, and the id must match the host in the URLs that source() builds.
    if (engine && !engine->imageProvider(u"symbol"_s))
        engine->addImageProvider(u"symbol"_s, new SymbolProvider);
}

QUrl Symbols::source(const QString &name, int pixels, const QColor &color) const {
    // The name is encoded so that a slash or a percent sign in it does not shift the parts after
    // it. Hexadecimal digits lose their leading zeros, but the parser reads a number: alpha 13 on
    // white is written "dffffff" and comes back as 0x0dffffff.
    return QUrl(u"image://symbol/"_s + QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'/' +
                QString::number(std::clamp(pixels, 1, 512)) + u'/' + QString::number(color.rgba(), 16));
}

QUrl Symbols::glow(const QString &name, int pixels, const QColor &color, int blur) const {
    // Clamped to the range glow() uses, so blur 100 and blur 64 give the same URL and can share
    // one cached picture.
    return QUrl(source(name, pixels, color).toString() + u"/glow/"_s + QString::number(std::clamp(blur, 1, 64)));
}

QUrl Symbols::gradient(const QString &name, int pixels, const QColor &first, const QColor &second) const {
    // `second` must be valid: an invalid QColor reads as opaque black and would be written as
    // such. For one colour, use source().
    return QUrl(source(name, pixels, first).toString() + u'/' + QString::number(second.rgba(), 16));
}

} // namespace velmorix
