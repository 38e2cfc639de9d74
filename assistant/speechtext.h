#pragma once
// Preparing answer text for the speech synthesiser: finished sentences cut off the growing tail,
// markdown removed, and the installed voice that suits the text's language.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace velmorix {

/// Takes the finished sentences off the front of `buffer` (changed in place) and returns them in
/// order; the unfinished rest stays.
[[nodiscard]] QStringList takeSentences(QString &buffer);

/// The text without markdown links, heading and list markers, double asterisks and backticks.
[[nodiscard]] QString speakableText(const QString &text);

/// One installed speech voice.
struct Voice {
    enum class Quality { normal, enhanced, premium };
    QString name;
    QString language; ///< such as "en-US" or "tr"
    Quality quality = Quality::normal;
    bool novelty = false;
    bool operator==(const Voice &) const = default;
};

/// The language codes a detector found for a text, most likely first; empty when it has none.
using LanguageGuess = QStringList;

/// The voice for `text` among `voices` (in the system's order): the interface language's
/// ("tr" when `turkish`, else "en"), or the detected language when the detector gave exactly one
/// candidate for a text of more than 12 characters and a voice exists for it. Of the voices of
/// that language (novelty voices left out) the best quality wins, then one of the user's
/// `region`, then the earliest. None: the synthesiser's default.
[[nodiscard]] std::optional<Voice> chooseVoice(const QString &text, const QList<Voice> &voices, bool turkish,
                                               const QString &region, const LanguageGuess &guess);

/// The languages libexttextcat finds in the text, most likely first (ISO 639 codes such as "de").
[[nodiscard]] LanguageGuess detectLanguages(const QString &text);

} // namespace velmorix
