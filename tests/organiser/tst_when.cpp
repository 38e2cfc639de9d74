// The date-phrase parser: the phrases the to-do and calendar fields suggest, their edges, the
// clock's own rules, and the days on which a zone puts its clocks forward or back.

#include "organiser/when.h"
#include "testmain.h"

#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace velmorix;

namespace {
// Checks the phrase parser and its clock reader with tables: each _data slot fills the rows, and
// the slot of the same name runs once for each. The current time and the zone are handed to the
// parser, so the results do not hang on the machine's clock. Most rows share one Wednesday morning
// in Istanbul, while the daylight saving rows bring their own zone and time. Rows that expect no
// result say so with an invalid date, -1 or false.
const QTimeZone istanbul("Europe/Istanbul");
QDateTime local(int y, int mo, int d, int h, int mi, const QTimeZone &z = istanbul) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), z);
}
// Wednesday 15 January 2025, 10:00 in Istanbul (which keeps +03:00 all year).
const QDateTime wednesday = local(2025, 1, 15, 10, 0);
} // namespace

class TestWhen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void clockMinutes_data();
    void clockMinutes();
    void daylightSaving_data();
    void daylightSaving();
    void badInput_data();
    void badInput();
};

void TestWhen::parse_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QDate>("base");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("date"); // invalid: no result
    QTest::addColumn<bool>("timed");
    const QDateTime no;
    // The phrase doubles as the row's name, passed through "%s" so that a percent sign in it would
    // not be read as a format. Without a base the column holds an invalid date.
    const auto row = [&](const char *input, const char *text, const QDateTime &date, bool timed, QDate base = {}) {
        QTest::addRow("%s", input) << QString::fromUtf8(input) << base << QString::fromUtf8(text) << date << timed;
    };
    row("call mum 6pm", "call mum", local(2025, 1, 15, 18, 0), true);
    row("annemi ara 18:00", "annemi ara", local(2025, 1, 15, 18, 0), true);
    row("tomorrow 9:30", "", local(2025, 1, 16, 9, 30), true);
    row("yarın 9.30", "", local(2025, 1, 16, 9, 30), true);
    // Counted from the current time, 10:00, to 10:05, and so timed.
    row("in 5 min", "", wednesday.addSecs(300), true);
    row("5 dk sonra", "", wednesday.addSecs(300), true);
    row("5min sonra", "", wednesday.addSecs(300), true);
    row("buy milk in an hour", "buy milk", wednesday.addSecs(3600), true);
    row("yarım saat sonra ara", "ara", wednesday.addSecs(1800), true);
    row("pay rent friday", "pay rent", local(2025, 1, 17, 9, 0), false);
    row("kirayı öde cuma günü", "kirayı öde", local(2025, 1, 17, 9, 0), false);
    row("next friday", "", local(2025, 1, 17, 9, 0), false);
    // It is Wednesday already and no time is given, so this means the 22nd; with 11:00, still an
    // hour ahead, the next row stays on the 15th.
    row("standup wednesday", "standup", local(2025, 1, 22, 9, 0), false);
    row("wednesday 11:00", "", local(2025, 1, 15, 11, 0), true);
    // Read as 05:00, not 17:00. That has passed by 10:00, so it moves to the 16th.
    row("meeting at 5", "meeting", local(2025, 1, 16, 5, 0), true);
    // Alone it stands for 20:00, and it turns a bare 9 into 21:00 in the next row.
    row("tonight", "", local(2025, 1, 15, 20, 0), true);
    row("tonight at 9", "", local(2025, 1, 15, 21, 0), true);
    row("bu akşam saat 8", "", local(2025, 1, 15, 20, 0), true);
    row("noon tomorrow", "", local(2025, 1, 16, 12, 0), true);
    // 5 January has passed, so the next one is in 2026. In the same way 29 February below waits
    // for 2028, the next leap year.
    row("5 ocak", "", local(2026, 1, 5, 9, 0), false);
    row("ocak 20 doktor", "doktor", local(2025, 1, 20, 9, 0), false);
    row("29 şubat", "", local(2028, 2, 29, 9, 0), false);
    // Case and a closing mark do not hide the day, and the text in front keeps its own comma.
    row("Pay rent, Friday!", "Pay rent,", local(2025, 1, 17, 9, 0), false);
    row("today", "", no, false);
    // A day that was named is not moved on: 09:00 today has passed, so there is no result, unlike
    // "at 5" above.
    row("today 9am", "", no, false);
    // A bare number is no time without a word such as "at" before it.
    row("9", "", no, false);
    row("lunch 12", "", no, false);
    row("in 0 min", "", no, false);
    row("at -1", "", no, false);
    // at the edges
    row("at 5 in 10 min", "at 5", wednesday.addSecs(600), true);
    // The Turkish form "5 min sonra" takes the count, so the English "in" is left over as text.
    row("in 5 min sonra", "in", wednesday.addSecs(300), true);
    // With two times the last one is the phrase, and the first stays in the text.
    row("5pm or 6pm", "5pm or", local(2025, 1, 15, 18, 0), true);
    // The base supplies the day when the phrase has just a time. In the next row the base, the
    // 10th, is already past, so today is used instead.
    row("dentist 6pm", "dentist", local(2025, 1, 20, 18, 0), true, QDate(2025, 1, 20));
    row("6pm", "", local(2025, 1, 15, 18, 0), true, QDate(2025, 1, 10));
    // A phrase may also open the line; the text is then what follows it.
    row("5pm at office", "at office", local(2025, 1, 15, 17, 0), true);
    row("Salı", "", local(2025, 1, 21, 9, 0), false);
    row("PAZARTESİ", "", local(2025, 1, 20, 9, 0), false);
    row("SALI", "", no, false);
    row("yarın saat 9'da doktor", "doktor", local(2025, 1, 16, 9, 0), true);
    row("toplantı 17.00'de", "toplantı", local(2025, 1, 15, 17, 0), true);
    // The month is known with its case ending, and the day number may follow it.
    row("eylülde 3 tatil", "tatil", local(2025, 9, 3, 9, 0), false);
}

void TestWhen::parse() {
    QFETCH(QString, input);
    QFETCH(QDate, base);
    QFETCH(QString, text);
    QFETCH(QDateTime, date);
    QFETCH(bool, timed);
    const auto r = When::parse(input, wednesday, base.isValid() ? std::optional(base) : std::nullopt, istanbul);
    // The validity of the expected date says whether there should be a result at all; the text and
    // timed columns of such rows are not looked at.
    QCOMPARE(r.has_value(), date.isValid());
    if (!r)
        return;
    QCOMPARE(r->text, text);
    QCOMPARE(r->date, date);
    QCOMPARE(r->timed, timed);
}

void TestWhen::clockMinutes_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("bare");
    QTest::addColumn<int>("minutes"); // -1: nothing
    QTest::newRow("6pm") << u"6pm"_s << false << 1080;
    QTest::newRow("12am") << u"12am"_s << false << 0;
    // 12 pm is noon, so this is 12 × 60 + 30 = 750, whereas 12am above is 0.
    QTest::newRow("12:30pm") << u"12:30pm"_s << false << 750;
    QTest::newRow("9:30") << u"9:30"_s << false << 570;
    QTest::newRow("9.30") << u"9.30"_s << false << 570;
    QTest::newRow("18:00") << u"18:00"_s << false << 1080;
    // With bare set, a lone hour is enough: the ending after the apostrophe goes and 5 × 60 = 300
    // is left. Without it, "5" two rows down gives nothing.
    QTest::newRow("5'te") << u"5'te"_s << true << 300;
    QTest::newRow("17.00’de") << u"17.00’de"_s << false << 1020;
    QTest::newRow("5") << u"5"_s << false << -1;
    // Minutes need two digits. The rows below set the other limits: no hour 24, and 1 to 12 with
    // am or pm.
    QTest::newRow("9:5") << u"9:5"_s << false << -1;
    QTest::newRow("24:00") << u"24:00"_s << false << -1;
    QTest::newRow("13pm") << u"13pm"_s << false << -1;
    QTest::newRow("0am") << u"0am"_s << false << -1;
    QTest::newRow("am") << u"am"_s << false << -1;
    QTest::newRow("25:61") << u"25:61"_s << false << -1;
    QTest::newRow("''") << u"''"_s << true << -1;
    QTest::newRow("1:2:3") << u"1:2:3"_s << false << -1;
}

void TestWhen::clockMinutes() {
    QFETCH(QString, word);
    QFETCH(bool, bare);
    QFETCH(int, minutes);
    // Midnight is a real answer of 0, so nothing has to be shown by -1.
    QCOMPARE(When::clockMinutes(word, bare).value_or(-1), minutes);
}

void TestWhen::daylightSaving_data() {
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QDateTime>("now"); // in the zone, as wall time
    QTest::addColumn<QString>("input");
    QTest::addColumn<qint64>("utc"); // the expected moment, seconds since 1970
    const QTimeZone ny("America/New_York"), havana("America/Havana"), santiago("America/Santiago");
    // New York puts its clocks forward at 02:00 on 9 March 2025 (to 03:00 EDT) and back at 02:00
    // on 2 November 2025 (to 01:00 EST): 02:30 does not exist on the first day, and 01:30 comes
    // twice on the second.
    QTest::newRow("ny gap: the first moment after it")
        << u"America/New_York"_s << local(2025, 3, 8, 10, 0, ny) << u"tomorrow 2:30"_s
        << QDateTime(QDate(2025, 3, 9), QTime(7, 0), Qt::UTC).toSecsSinceEpoch();
    // 01:30 comes first at -04:00, which is 05:30 UTC; the second one would be 06:30.
    QTest::newRow("ny overlap: the earlier moment")
        << u"America/New_York"_s << local(2025, 11, 1, 10, 0, ny) << u"tomorrow 1:30"_s
        << QDateTime(QDate(2025, 11, 2), QTime(5, 30), Qt::UTC).toSecsSinceEpoch();
    // The clocks are back at -05:00 by then, so 03:00 is 08:00 UTC.
    QTest::newRow("ny after the overlap")
        << u"America/New_York"_s << local(2025, 11, 1, 10, 0, ny) << u"tomorrow 3:00"_s
        << QDateTime(QDate(2025, 11, 2), QTime(8, 0), Qt::UTC).toSecsSinceEpoch();
    // Havana and Santiago skip midnight itself: the day starts at 01:00 (Santiago is at -03:00
    // from then on).
    QTest::newRow("havana: midnight is the start of the day")
        << u"America/Havana"_s << local(2025, 3, 8, 10, 0, havana) << u"tomorrow 0:00"_s
        << QDate(2025, 3, 9).startOfDay(havana).toSecsSinceEpoch();
    QTest::newRow("havana: 00:30 too") << u"America/Havana"_s << local(2025, 3, 8, 10, 0, havana) << u"tomorrow 00:30"_s
                                       << QDate(2025, 3, 9).startOfDay(havana).toSecsSinceEpoch();
    // The clocks have gone forward to -04:00 by morning, so 09:00 is 13:00 UTC.
    QTest::newRow("havana: a day without a time is 09:00")
        << u"America/Havana"_s << local(2025, 3, 8, 10, 0, havana) << u"tomorrow"_s
        << QDateTime(QDate(2025, 3, 9), QTime(13, 0), Qt::UTC).toSecsSinceEpoch();
    QTest::newRow("santiago: midnight skipped")
        << u"America/Santiago"_s << local(2025, 9, 6, 10, 0, santiago) << u"yarın 00:15"_s
        << QDate(2025, 9, 7).startOfDay(santiago).toSecsSinceEpoch();
    // 6 September is a Saturday and 09:00 has passed, so the 13th is meant. At -03:00 that is
    // 12:00 UTC; adding seven times 24 hours across the change would land on 10:00 instead.
    QTest::newRow("santiago: a week from a weekday keeps the clock")
        << u"America/Santiago"_s << local(2025, 9, 6, 10, 0, santiago) << u"saturday 9:00"_s
        << QDateTime(QDate(2025, 9, 13), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
}

void TestWhen::daylightSaving() {
    QFETCH(QString, zone);
    QFETCH(QDateTime, now);
    QFETCH(QString, input);
    QFETCH(qint64, utc);
    const QTimeZone z(zone.toUtf8());
    // A machine without this zone's data stops here and not at a puzzling difference in seconds.
    QVERIFY(z.isValid());
    const auto r = When::parse(input, now, std::nullopt, z);
    QVERIFY(r);
    QCOMPARE(r->date.toSecsSinceEpoch(), utc);
}

void TestWhen::badInput_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("result");
    QString many;
    for (int i = 0; i < 10000; ++i)
        many += (i % 7 == 3 ? u"at "_s : u"word "_s);
    QTest::newRow("10,000 words") << many << false;
    // The long text ends in a space, so "tomorrow" is a word of its own and is still found after
    // all the others.
    QTest::newRow("10,000 words and a day") << many + u"tomorrow"_s << true;
    QTest::newRow("in 99999999 days") << u"in 99999999 days"_s << false;
    // About 700,000 days, some 1,900 years ahead, is still accepted; the 99,999,999 days above are
    // not.
    QTest::newRow("in 99999 weeks") << u"in 99999 weeks"_s << true;
    QTest::newRow("digits too long to read") << u"in 123456789012345678901234567890 min"_s << false;
    // No year has this day, so unlike 29 February there is no later year to move to.
    QTest::newRow("31 şubat") << u"31 şubat"_s << false;
    QTest::newRow("25:61") << u"25:61"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("spaces") << u"    "_s << false;
    QTest::newRow("mixed scripts") << u"пятница 金曜日 ٣ min كل"_s << false;
    QTest::newRow("arabic digits are no count") << u"in ٣ min"_s << false;
    QTest::newRow("combining marks") << u"to\u0301morrow c\u0327uma\u0308"_s << false;
    // Half of a surrogate pair is carried along as text and does not stop the time after it from
    // being read.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u" 6pm"_s << true;
}

void TestWhen::badInput() {
    QFETCH(QString, input);
    QFETCH(bool, result);
    // Looks at whether there is a result, not at its value; for the long and broken inputs the
    // point is also that parse() returns.
    QCOMPARE(When::parse(input, wednesday, std::nullopt, istanbul).has_value(), result);
}

VELMORIX_TEST_MAIN(TestWhen)
#include "tst_when.moc"
