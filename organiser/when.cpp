/*
 * Finds a day, a clock time or a delay in a typed line and returns that moment with the words left
 * over. parse keeps two lists of equal length, the words as typed and a normalised copy for
 * matching, plus a flag per word for those the date has used up. It tries a delay first, then the
 * last clock time, then the first day; the order matters because the day search skips words
 * already flagged. atClock turns a day and a clock reading into an instant, and the leftover text
 * is built from the typed words.
 */
#include "organiser/when.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmorix::When {

namespace {

// The word tables: built once, on first use (a function-local static is initialised once even
// when two threads get there together), then only read.
struct Tables {
    QHash<QString, int> weekdays; // to the weekday, 1 = Sunday
    QHash<QString, int> months;   // to the month, 1 = January
    QHash<QString, int> units;    // to a length in minutes
    QSet<QString> connectors{u"at"_s,   u"on"_s,   u"by"_s, u"next"_s,   u"this"_s,
                             u"saat"_s, u"günü"_s, u"bu"_s, u"gelecek"_s};
    QSet<QString> numberWords{u"bir"_s, u"a"_s, u"an"_s, u"one"_s};
    QSet<QString> meridiems{u"am"_s, u"pm"_s};
    QSet<QString> clockLeads{u"at"_s, u"saat"_s};
    QSet<QString> noons{u"öğlen"_s, u"noon"_s};

    // The keys are in lower case because parse looks words up after normalise.
    Tables() {
        const char16_t *tr[] = {u"pazar", u"pazartesi", u"salı", u"çarşamba", u"perşembe", u"cuma", u"cumartesi"};
        const char16_t *en[] = {u"sunday", u"monday", u"tuesday", u"wednesday", u"thursday", u"friday", u"saturday"};
        for (int i = 0; i < 7; ++i) {
            weekdays.insert(QString::fromUtf16(tr[i]), i + 1);
            weekdays.insert(QString::fromUtf16(en[i]), i + 1);
        }
        const char16_t *trm[] = {u"ocak",   u"şubat",   u"mart",  u"nisan", u"mayıs", u"haziran",
                                 u"temmuz", u"ağustos", u"eylül", u"ekim",  u"kasım", u"aralık"};
        const char16_t *enm[] = {u"january", u"february", u"march",     u"april",   u"may",      u"june",
                                 u"july",    u"august",   u"september", u"october", u"november", u"december"};
        for (int i = 0; i < 12; ++i) {
            const QString name = QString::fromUtf16(trm[i]);
            months.insert(name, i + 1);
            // A Turkish month also matches with an ending, as in "martta"; the four endings are
            // added to each month without choosing the fitting one.
            for (const auto *suffix : {u"ta", u"da", u"de", u"te"})
                months.insert(name + QString::fromUtf16(suffix), i + 1);
        }
        for (int i = 0; i < 12; ++i)
            months.insert(QString::fromUtf16(enm[i]), i + 1);
        for (const auto *k : {u"dk", u"dakika", u"m", u"min", u"mins", u"minute", u"minutes"})
            units.insert(QString::fromUtf16(k), 1);
        for (const auto *k : {u"sa", u"saat", u"h", u"hr", u"hour", u"hours"})
            units.insert(QString::fromUtf16(k), 60);
        for (const auto *k : {u"gün", u"day", u"days"})
            units.insert(QString::fromUtf16(k), 1440);
        for (const auto *k : {u"hafta", u"week", u"weeks"})
            units.insert(QString::fromUtf16(k), 10080);
    }
};

const Tables &tables() {
    static const Tables t;
    return t;
}

/// A whole number from ASCII digits only, with an optional leading "+"; none when it is empty,
/// holds anything else, or is too long to read.
std::optional<qint64> readInteger(QStringView s, bool plus) {
    if (plus && s.startsWith(u'+'))
        s = s.mid(1);
    // The largest number of 18 digits fits in a qint64, so the sum below cannot overflow.
    if (s.isEmpty() || s.size() > 18)
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

/// The pieces of `s` between any of the characters `at`, empty pieces dropped.
QStringList splitAt(const QString &s, const QString &at) {
    QStringList out;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i < s.size() && !at.contains(s[i]))
            continue;
        if (i > from)
            out << s.mid(from, i - from);
        from = i + 1;
    }
    return out;
}

QString normalise(const QString &typed) {
    QString w;
    if (typed.contains(u'I') && hasTurkishLetters(typed)) {
        w = typed;
        w.replace(u'I', QChar(0x0131)); // dotless ı
        w.replace(QChar(0x0130), u'i');
        w = w.toLower();
    } else {
        w = typed.toLower();
    }
    // What the English rules make of "İ": an i with a combining dot above.
    w.replace(u"i\u0307"_s, u"i"_s);
    static const QString trim = u",;!?."_s;
    qsizetype from = 0, to = w.size();
    while (from < to && trim.contains(w[from]))
        ++from;
    while (to > from && trim.contains(w[to - 1]))
        --to;
    return w.mid(from, to - from);
}

/// The moment `days` calendar days away from `moment`, at the same clock time.
std::optional<QDateTime> addDays(const QDateTime &moment, int days, const QTimeZone &zone) {
    const QDateTime local = moment.toTimeZone(zone);
    // Adding 24 hours per day instead would shift the clock time when the zone's offset changes in
    // between.
    return atClock(local.date().addDays(days), local.time(), zone);
}

} // namespace

bool hasTurkishLetters(const QString &word) {
    static const QString letters = u"çğıöşüÇĞİÖŞÜ"_s;
    for (QChar c : word)
        if (letters.contains(c))
            return true;
    return false;
}

QString leadingDigits(const QString &word) {
    qsizetype i = 0;
    while (i < word.size()) {
        const QChar c = word[i];
        if (c.isHighSurrogate() && i + 1 < word.size() && word[i + 1].isLowSurrogate()) {
            if (!QChar::isNumber(QChar::surrogateToUcs4(c, word[i + 1])))
                break;
            i += 2;
        } else if (c.isNumber()) {
            ++i;
        } else {
            break;
        }
    }
    return word.left(i);
}

// Reads one normalised word as minutes after midnight, 0 to 1439. A lone number counts only with
// am or pm or when `bareHour` is set, so the 3 in "buy 3 eggs" stays text.
std::optional<int> clockMinutes(const QString &word, bool bareHour) {
    QString w = word;
    // A suffix after an apostrophe is cut off: "9:30'da" is read as "9:30".
    if (w.contains(u'\'') || w.contains(QChar(0x2019))) {
        const QStringList pieces = splitAt(w, u"'\u2019"_s);
        if (!pieces.isEmpty())
            w = pieces.first();
    }
    std::optional<int> offset;
    const auto startsWithNumber = [&] { return !w.isEmpty() && !leadingDigits(w).isEmpty(); };
    if (w.endsWith(u"am"_s) && startsWithNumber()) {
        w.chop(2);
        offset = 0;
    }
    if (w.endsWith(u"pm"_s) && startsWithNumber()) {
        w.chop(2);
        offset = 720;
    }
    // Three pieces, as in "1.5.2030", are no clock time, and a first piece longer than two
    // characters, as in "2030", is no hour.
    const QStringList pieces = splitAt(w, u":."_s);
    if (pieces.isEmpty() || pieces.size() > 2 || pieces[0].size() > 2)
        return std::nullopt;
    const auto hour = readInteger(pieces[0], true);
    if (!hour)
        return std::nullopt;
    if (pieces.size() == 1) {
        // 12 % 12 is 0, so 12am gives 0 and 12pm gives 720; 5pm gives 5 * 60 + 720 = 1020.
        if (offset)
            return *hour >= 1 && *hour <= 12 ? std::optional<int>(int(*hour % 12) * 60 + *offset) : std::nullopt;
        return bareHour && *hour <= 23 ? std::optional<int>(int(*hour) * 60) : std::nullopt;
    }
    if (pieces[1].size() != 2)
        return std::nullopt;
    const auto minute = readInteger(pieces[1], true);
    if (!minute || *minute > 59)
        return std::nullopt;
    if (offset)
        return *hour >= 1 && *hour <= 12 ? std::optional<int>(int(*hour % 12) * 60 + int(*minute) + *offset)
                                         : std::nullopt;
    return *hour <= 23 ? std::optional<int>(int(*hour) * 60 + int(*minute)) : std::nullopt;
}

// Accepts a number from 1 to 31 with any ending, as in "15th", but not a word the clock time has
// already taken.
bool isDayNumber(qsizetype index, const QList<QString> &words, const std::vector<bool> &used) {
    if (index < 0 || index >= words.size() || used[size_t(index)])
        return false;
    const auto n = readInteger(leadingDigits(words[index]), false);
    return n && *n >= 1 && *n <= 31;
}

QString leftoverText(const QList<QString> &typed, const std::vector<bool> &used) {
    QString out;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (used[size_t(i)])
            continue;
        if (!out.isEmpty())
            out += u' ';
        out += typed[i];
    }
    return out;
}

// Finds the earliest instant at which the zone's clock shows this day and time. If a clock change
// skips that reading, the instant of the change is given instead.
std::optional<QDateTime> atClock(const QDate &day, const QTime &time, const QTimeZone &zone) {
    if (!day.isValid() || !time.isValid() || !zone.isValid())
        return std::nullopt;
    // The clock reading as if it were UTC; an instant t shows it when t + offset(t) == wall.
    const qint64 wall = QDateTime(day, time, Qt::UTC).toSecsSinceEpoch();
    // No zone is more than a day from UTC, so every offset that could apply is in force
    // somewhere within two days either side.
    const qint64 from = wall - 2 * 86400, to = wall + 2 * 86400;
    struct Span {
        qint64 start, end;
        int offset;
    };
    std::vector<Span> spans;
    qint64 start = std::numeric_limits<qint64>::min();
    int offset = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(from, Qt::UTC));
    if (zone.hasTransitions()) {
        const auto changes =
            zone.transitions(QDateTime::fromSecsSinceEpoch(from, Qt::UTC), QDateTime::fromSecsSinceEpoch(to, Qt::UTC));
        for (const auto &c : changes) {
            const qint64 at = c.atUtc.toSecsSinceEpoch();
            if (at <= from || c.offsetFromUtc == offset)
                continue;
            spans.push_back({start, at, offset});
            start = at;
            offset = c.offsetFromUtc;
        }
    }
    spans.push_back({start, std::numeric_limits<qint64>::max(), offset});
    // Every span in which the clock shows the time; the first is the earliest moment.
    for (const Span &s : spans) {
        // Say the offset falls from +2 h to +1 h at 01:00 UTC. For 02:30 the first span gives
        // 00:30 UTC and the second 01:30 UTC; both fit, and the first is returned.
        const qint64 t = wall - s.offset;
        if (t >= s.start && t < s.end)
            return QDateTime::fromSecsSinceEpoch(t, zone);
    }
    // A gap: the clock jumped over the time at the start of some span; that start is the first
    // moment after it.
    for (size_t i = 1; i < spans.size(); ++i) {
        const Span &before = spans[i - 1], &after = spans[i];
        // Say the offset rises from +1 h to +2 h at 01:00 UTC. The clock goes from 02:00 to 03:00,
        // so 02:30 fits no span but lies in this range, and the result is 01:00 UTC, shown as
        // 03:00.
        if (wall >= after.start + before.offset && wall < after.start + after.offset)
            return QDateTime::fromSecsSinceEpoch(after.start, zone);
    }
    return std::nullopt;
}

std::optional<Result> parse(const QString &text, const QDateTime &now, const std::optional<QDate> &base,
                            const QTimeZone &zone) {
    const Tables &t = tables();
    const QList<QString> typed = text.split(u' ', Qt::SkipEmptyParts);
    if (typed.isEmpty() || !now.isValid())
        return std::nullopt;
    QList<QString> words;
    words.reserve(typed.size());
    for (const QString &w : typed)
        words << normalise(w);
    const qsizetype n = words.size();
    std::vector<bool> used(size_t(n), false);
    const auto use = [&](qsizetype i) { used[size_t(i)] = true; };
    const auto at = [&](qsizetype i) -> const QString & {
        // Outside the line this gives an empty word, which is in none of the tables, so neighbours
        // can be looked up without a range check.
        static const QString none;
        return i >= 0 && i < n ? words[i] : none;
    };

    // A delay anywhere in the line wins over everything else.
    for (qsizetype b = 0; b < n; ++b) {
        const QString &w = words[b];
        if (w == u"yarım"_s && b + 2 < n && words[b + 1] == u"saat"_s && words[b + 2].startsWith(u"sonra"_s)) {
            use(b), use(b + 1), use(b + 2);
            return Result{leftoverText(typed, used), now.addSecs(1800), true};
        }
        const QString digits = leadingDigits(w);
        qint64 count = 1;
        if (const auto read = readInteger(digits, false)) {
            if (*read < 1 || *read > 99999)
                continue;
            count = *read;
        } else if (!t.numberWords.contains(w)) {
            continue;
        }
        qsizetype unitWord = -1;
        int minutes = 0;
        const QString rest = w.mid(digits.size());
        if (!digits.isEmpty() && t.units.contains(rest)) {
            unitWord = b;
            minutes = t.units.value(rest);
        } else if (!digits.isEmpty() && !rest.isEmpty()) {
            continue;
        } else if (t.units.contains(at(b + 1))) {
            unitWord = b + 1;
            minutes = t.units.value(at(b + 1));
        } else {
            continue;
        }
        qsizetype first = 0, last = 0;
        // A number with a unit is a delay only with "sonra" behind it or "in" before it; "2 hours"
        // alone is none. "in 2 hours call" uses three words and leaves "call".
        if (unitWord + 1 < n && words[unitWord + 1].startsWith(u"sonra"_s))
            first = b, last = unitWord + 1;
        else if (b >= 1 && words[b - 1] == u"in"_s)
            first = b - 1, last = unitWord;
        else
            continue;
        for (qsizetype i = first; i <= last; ++i)
            use(i);
        // This counts elapsed time, so "in 2 days" is 48 hours from now even if the clocks change.
        return Result{leftoverText(typed, used), now.addSecs(count * minutes * 60), true};
    }

    // The last clock time in the line.
    std::optional<int> clock;
    for (qsizetype i = n - 1; i >= 0 && !clock; --i) {
        if (i + 1 < n && t.meridiems.contains(words[i + 1])) {
            if ((clock = clockMinutes(words[i] + words[i + 1], false))) {
                use(i), use(i + 1);
                break;
            }
        }
        // A bare hour needs "at" or "saat" before it: "at 17" gives 1020.
        if ((clock = clockMinutes(words[i], i >= 1 && t.clockLeads.contains(words[i - 1])))) {
            use(i);
        } else if (t.noons.contains(words[i])) {
            clock = 720;
            use(i);
        }
    }

    // The first day named.
    const QDate today = now.toTimeZone(zone).date();
    std::optional<QDate> day;
    bool tonight = false, weekday = false;
    for (qsizetype i = 0; i < n && !day; ++i) {
        if (used[size_t(i)])
            continue;
        const QString &w = words[i];
        if (w == u"bugün"_s || w == u"today"_s) {
            day = today;
        } else if (w == u"yarın"_s || w == u"tomorrow"_s) {
            day = today.addDays(1);
        } else if (w == u"tonight"_s) {
            day = today, tonight = true;
        } else if (w == u"akşam"_s && i >= 1 && words[i - 1] == u"bu"_s) {
            day = today, tonight = true;
            use(i - 1);
        } else if (const auto wd = t.weekdays.constFind(w); wd != t.weekdays.constEnd()) {
            const int c = today.dayOfWeek() % 7 + 1; // 1 = Sunday
            // On a Friday (6), "monday" (2) gives (2 - 6 + 7) % 7 = 3 days ahead. Today's own
            // weekday gives 0, and the check against `now` further down moves it on if its time is
            // over.
            day = today.addDays((*wd - c + 7) % 7);
            weekday = true;
        } else if (const auto m = t.months.constFind(w); m != t.months.constEnd()) {
            const qsizetype dn = isDayNumber(i - 1, words, used) ? i - 1 : isDayNumber(i + 1, words, used) ? i + 1 : -1;
            // Without a day number beside it a month name is ordinary text, as "may" often is.
            if (dn < 0)
                continue;
            const int d = int(*readInteger(leadingDigits(words[dn]), false));
            // The first year in which the date exists and is not past wins: 29 February typed in
            // mid 2025 gives 2028. 31 April exists in no year, so the words are left as text.
            for (int y = today.year(); y < today.year() + 5 && !day; ++y) {
                const QDate candidate(y, *m, d);
                if (candidate.isValid() && candidate >= today)
                    day = candidate;
            }
            if (!day)
                continue;
            use(dn);
        } else {
            continue;
        }
        use(i);
    }
    if (!clock && !day)
        return std::nullopt;

    // Connector words directly left of the phrase go with it; so does a free "günü".
    for (qsizetype i = 0; i < n; ++i) {
        if (!used[size_t(i)])
            continue;
        // Walks left until a word that is no connector: in "call on next monday" it takes "next"
        // and "on".
        for (qsizetype j = i - 1; j >= 0 && !used[size_t(j)] && t.connectors.contains(words[j]); --j)
            use(j);
    }
    for (qsizetype i = 0; i < n; ++i)
        if (!used[size_t(i)] && words[i] == u"günü"_s)
            use(i);

    // For tonight an hour before noon moves to the evening: "tonight at 8" is 480 + 720 = 1200, or
    // 20:00. Without a clock time tonight means 20:00 and other days 09:00.
    const int minutes = clock ? (tonight && *clock < 720 ? *clock + 720 : *clock) : tonight ? 1200 : 540;
    const QTime time(minutes / 60, minutes % 60);
    const QDate baseDay = day ? *day : base && base->isValid() ? *base : today;
    auto date = atClock(baseDay, time, zone);
    if (!date)
        return std::nullopt;
    if (*date <= now) {
        if (weekday) {
            // A weekday that is today but already over means next week's, as "friday 9:00" typed
            // on a Friday at 15:00.
            date = addDays(*date, 7, zone);
        } else if (day) {
            return std::nullopt;
        } else {
            // Only a time was given, so today is tried even when `base` was an earlier day: "9:00"
            // typed at 08:00 with yesterday as base gives today at 09:00. If that has passed too,
            // tomorrow is taken.
            const auto first = atClock(today, time, zone);
            const auto tomorrow = first ? addDays(*first, 1, zone) : std::nullopt;
            const auto again = tomorrow ? addDays(*tomorrow, -1, zone) : std::nullopt;
            if (!tomorrow || !again)
                return std::nullopt;
            date = *again > now ? again : tomorrow;
        }
        if (!date)
            return std::nullopt;
    }
    // "tonight" counts as having a time of day even without a clock time.
    return Result{leftoverText(typed, used), *date, clock.has_value() || tonight};
}

} // namespace velmorix::When
