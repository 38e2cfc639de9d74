/*
 * Derives a letter's shown name, the hue computed from that name, and the list order.
 */
#include "organiser/Mail/letter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix {

QString senderDisplayName(const Letter &letter) {
    QString name = letter.from;
    if (const qsizetype at = name.indexOf(u" <"_s); at >= 0)
        name.truncate(at);
    qsizetype b = 0, e = name.size();
    const auto trimmed = [](QChar c) { return c == u'"' || c == u' '; };
    while (b < e && trimmed(name.at(b)))
        ++b;
    while (e > b && trimmed(name.at(e - 1)))
        --e;
    return name.mid(b, e - b);
}

int nameHue(const QString &text) {
    int h = 0;
    // The remainder taken at each step keeps h small: "Ab" gives 65, then (65 × 31 + 98) mod 360 =
    // 313.
    for (const char32_t scalar : text.toUcs4())
        h = int((qint64(h) * 31 + scalar) % 360);
    return h;
}

void sortLettersNewestFirst(QList<Letter> &letters) {
    std::stable_sort(letters.begin(), letters.end(), [](const Letter &a, const Letter &b) {
        // Testing a first makes two undated letters compare equal, as a strict ordering needs, so
        // the stable sort leaves them in place.
        if (!a.date.isValid())
            return false;
        if (!b.date.isValid())
            return true;
        return a.date > b.date;
    });
}

QString Letter::displayName() const { return senderDisplayName(*this); }

int Letter::hue() const { return nameHue(displayName()); }

} // namespace velmorix
