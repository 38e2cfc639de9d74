/*
 * Reduces text to a form without letter case, accents or the Turkish split between dotted and
 * dotless i, so that a search is a plain substring test on two folded strings.
 */
#include "app/core/searchfold.h"

namespace velmorix {

QString searchFold(const QString &text) {
    QString s = text;
    // Dotless ı has no decomposition, so dropping marks alone would leave it different from i.
    s.replace(QChar(0x0131), QChar(u'i')); // ı
    s.replace(QChar(0x0130), QChar(u'i')); // İ
    const QString decomposed = s.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const auto cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        out += c;
    }
    return out.toCaseFolded();
}

bool searchMatches(const QString &text, const QString &query) { return searchFold(text).contains(searchFold(query)); }

} // namespace velmorix
