/*
 * Turns Qt's screen signals into one change notice and builds the display list afresh from
 * QGuiApplication at each request, so no geometry is cached here. Screens present at construction
 * and screens added later both pass through watch(), which follows their geometry.
 */
#include "platform/linux/qtscreens.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

namespace velmorix::platform {

QtScreens::QtScreens() {
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *s) {
        watch(s);
        Q_EMIT changed();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &Screens::changed);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &Screens::changed);
    for (QScreen *s : QGuiApplication::screens())
        watch(s);
}

void QtScreens::watch(QScreen *screen) {
    connect(screen, &QScreen::geometryChanged, this, &Screens::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &Screens::changed);
}

QList<Display> QtScreens::displays() const {
    QList<Display> out;
    for (QScreen *s : QGuiApplication::screens()) {
        // The output's name (RandR) stays the same while it is connected.
        const quint32 id = qHash(s->name()) | 1u;
        // The low bit set above keeps the id from being 0: a hash of 0 becomes 1.
        out << Display{id, s->geometry(), s->availableGeometry(), 0, -1, -1};
    }
    return out;
}

// An index into the same list displays() walks; -1 when there is no primary screen.
int QtScreens::mainIndex() const { return int(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen())); }

} // namespace velmorix::platform
