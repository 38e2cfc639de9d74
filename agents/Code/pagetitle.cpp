#include "agents/Code/pagetitle.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
bool droppedFromTitle(char32_t u) {
    // Controls (white space is folded before), and the marks that turn the text's direction.
    return u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) ||
           (u >= 0x2066 && u <= 0x2069) || u == 0x061c;
}
} // namespace

QString pageTitle(const QString &html) {
    static const QRegularExpression open(u"<title[^>]*>"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = open.match(html);
    if (!m.hasMatch())
        return QString();
    const qsizetype from = m.capturedEnd();
    const qsizetype to = html.indexOf(u"</title>"_s, from, Qt::CaseInsensitive);
    if (to < 0)
        return QString();
    QString t = html.mid(from, to - from);
    t.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&#39;"_s, u"'"_s)
        .replace(u"&#x27;"_s, u"'"_s)
        .replace(u"&amp;"_s, u"&"_s);
    // Controls and direction marks go first, so that dropping them leaves no doubled space;
    // the white space among them is folded with the rest.
    QString shown;
    shown.reserve(t.size());
    for (char32_t u : t.toUcs4())
        if (!droppedFromTitle(u) || QChar::isSpace(u))
            shown += QString::fromUcs4(&u, 1);
    const QString kept = shown.simplified();
    // At most 120 characters as the user sees them (a letter with its marks is one).
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, kept);
    int count = 0;
    while (graphemes.toNextBoundary() >= 0) {
        if (++count == 120) {
            // The finder can report a boundary inside a surrogate pair of a code point not
            // assigned yet: never cut a pair apart.
            qsizetype cut = graphemes.position();
            if (cut > 0 && cut < kept.size() && kept[cut - 1].isHighSurrogate() && kept[cut].isLowSurrogate())
                --cut;
            return kept.left(cut);
        }
    }
    return kept;
}

} // namespace velmorix
