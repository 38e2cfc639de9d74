/*
 * Serves one fixed table of colour schemes to C++ and QML. The QML side stores no choice of its
 * own: it looks up the id held by Prefs at every read and passes the settings' change signal on,
 * so bindings to the current palette are read again.
 */
#include "app/core/palette.h"

#include "app/core/language.h"
#include "app/core/prefs.h"


using namespace Qt::StringLiterals;

namespace velmorix {

QString Palette::name() const { return prefersTurkish() ? tr : en; }

const QList<Palette> &Palette::all() {
    // Built on the first call and kept until the program ends, so the references `named` returns
    // stay valid.
    static const QList<Palette> list = {
        {u"black"_s, u"Black"_s, u"Siyah"_s, QColor(0, 0, 0), QColor(255, 181, 71)},
        {u"graphite"_s, u"Graphite"_s, u"Grafit"_s, QColor(43, 43, 46), QColor(229, 229, 234)},
        {u"ocean"_s, u"Ocean"_s, u"Okyanus"_s, QColor(11, 37, 59), QColor(102, 204, 255)},
        {u"forest"_s, u"Forest"_s, u"Orman"_s, QColor(15, 41, 28), QColor(131, 227, 162)},
        {u"sunset"_s, u"Sunset"_s, u"Gün batımı"_s, QColor(53, 24, 20), QColor(255, 165, 110)},
        {u"rose"_s, u"Rose"_s, u"Gül"_s, QColor(52, 19, 40), QColor(255, 152, 200)},
        {u"violet"_s, u"Violet"_s, u"Menekşe"_s, QColor(34, 24, 58), QColor(190, 166, 255)},
    };
    return list;
}

const Palette &Palette::named(const QString &id) {
    for (const Palette &p : all())
        if (p.id == id)
            return p;
    // An id from the settings file may match no row, so the fallback depends on black staying
    // first.
    return all().first();
}

Palettes::Palettes() { connect(&Prefs::instance(), &Prefs::paletteChanged, this, &Palettes::currentChanged); }

QVariantList Palettes::all() const {
    QVariantList out;
    for (const Palette &p : Palette::all())
        out << QVariant::fromValue(p);
    return out;
}

Palette Palettes::current() const { return Palette::named(Prefs::instance().palette()); }

} // namespace velmorix
