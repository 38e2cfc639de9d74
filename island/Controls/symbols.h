#pragma once
// The island's symbols: every symbol name the views use maps to one bundled SVG, drawn in the
// colour (or the two-colour gradient) the view asks for.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickImageProvider>

class QQmlEngine;
class QJSEngine;

namespace velmorix {

namespace symbols {
/// The resource path of the picture for a symbol name; the neutral glyph for an unknown name.
[[nodiscard]] QString file(const QString &name);
/// Whether the table knows the name.
[[nodiscard]] bool known(const QString &name);
/// Every name of the table.
[[nodiscard]] QStringList names();
/// The symbol drawn into a square of `side` pixels: painted in `color`, or top to bottom from
/// `color` to `second` when `second` is valid.
[[nodiscard]] QImage render(const QString &name, int side, const QColor &color, const QColor &second = {});
/// The symbol's soft glow: drawn in `color`, blurred by `blur` pixels, on a square `side` + 4·`blur`
/// wide so the glow has room around the symbol.
[[nodiscard]] QImage glow(const QString &name, int side, const QColor &color, int blur);
} // namespace symbols

/// Serves "image://symbol/<name>/<pixels>/<argb>[/<argb>]" (one colour or a gradient) and
/// "image://symbol/<name>/<pixels>/<argb>/glow/<blur>" to the views.
class SymbolProvider : public QQuickImageProvider {
public:
    SymbolProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

/// The symbol table for QML. Creating it on an engine registers the image provider there, so
/// every view that draws a symbol through `source` finds its pictures.
class Symbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Symbols &instance();
    static Symbols *create(QQmlEngine *engine, QJSEngine *);
    /// Registers the provider on an engine that has none yet.
    static void install(QQmlEngine *engine);

    /// The image URL of a symbol `pixels` square, painted in one colour.
    Q_INVOKABLE QUrl source(const QString &name, int pixels, const QColor &color) const;
    /// The image URL of a symbol `pixels` square, painted top to bottom from `first` to `second`.
    Q_INVOKABLE QUrl gradient(const QString &name, int pixels, const QColor &first, const QColor &second) const;
    /// The image URL of a symbol's glow (see symbols::glow); the picture is `pixels` + 4·`blur` wide.
    Q_INVOKABLE QUrl glow(const QString &name, int pixels, const QColor &color, int blur) const;
    Q_INVOKABLE bool known(const QString &name) const { return symbols::known(name); }

private:
    Symbols() = default;
};

} // namespace velmorix
