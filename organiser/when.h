#pragma once
// Reads a day or a time out of one short line typed in English or Turkish ("call mum 6pm",
// "yarın 9.30", "5 dk sonra", "pay rent friday") and gives the line without those words and the
// moment they name. Pure: no settings, no state between calls, no errors; a line without a usable
// phrase gives nothing.

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTimeZone>
#include <optional>
#include <vector>

namespace velmorix::When {

struct Result {
    /// The line without the words of the phrase, typed words joined by single spaces.
    QString text;
    QDateTime date;
    /// The phrase gave or implied a time of day, or was a delay.
    bool timed = false;
    bool operator==(const Result &) const = default;
};

/// The phrase in `text` as of `now`, in `zone`. `base` is the day meant when the line names
/// none (the calendar's selected day); without one it is today.
[[nodiscard]] std::optional<Result> parse(const QString &text, const QDateTime &now, const std::optional<QDate> &base,
                                          const QTimeZone &zone);

/// Whether the word holds one of the twelve Turkish letters "çğıöşüÇĞİÖŞÜ".
[[nodiscard]] bool hasTurkishLetters(const QString &word);
/// A clock time in minutes after midnight ("6pm", "18:00", "9.30", "5'te"); a bare hour ("5")
/// only when `bareHour` is allowed.
[[nodiscard]] std::optional<int> clockMinutes(const QString &word, bool bareHour);
/// The leading run of number characters (digits of any script, and other numerals).
[[nodiscard]] QString leadingDigits(const QString &word);
/// Word `index` is free and starts with a number 1…31 ("5", "5th", "15'te").
[[nodiscard]] bool isDayNumber(qsizetype index, const QList<QString> &words, const std::vector<bool> &used);
/// The typed words not used, in order, joined with single spaces.
[[nodiscard]] QString leftoverText(const QList<QString> &typed, const std::vector<bool> &used);

/// The first moment of `day` whose clock shows `time` in `zone`: a time that the zone skips
/// (clocks put forward) gives the first moment after the gap, one that occurs twice (clocks put
/// back) the earlier one. Worked out from the zone's transitions. None for an invalid day.
[[nodiscard]] std::optional<QDateTime> atClock(const QDate &day, const QTime &time, const QTimeZone &zone);

} // namespace velmorix::When
