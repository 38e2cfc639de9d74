// The countdown and focus timer on the fake clock: the notices of each phase, the break after a
// focus period, replacing and stopping, and the wall clock being set or the machine asleep.

#include "island/Requests/islandrequests.h"
#include "organiser/countdowntimer.h"
#include "testmain.h"

#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace velmorix;
using platform::fake;
using Phase = CountdownTimer::Phase;

namespace {
// Starts the shared timer, moves a fake clock by hand and reads the outcome from what the fakes
// recorded: island popups, sounds and notifications. No real time passes, so an end can be pinned
// to the second. Timer, clock and records are shared by the tests, so `init()` clears them first
// and each count of cards starts from zero. A test starts a phase, advances the clock past an end,
// then compares the cards and the timer's own state.
CountdownTimer &timer() { return CountdownTimer::instance(); }
/// The titles of the island cards shown so far.
QStringList cards() {
    // Other kinds of request are skipped before `popup` is dereferenced. Title and text are joined
    // so that one string checks both, in the order shown.
    QStringList titles;
    for (const auto &r : islandRequests().recorded())
        if (r.kind == IslandRequests::Request::Kind::showPopup)
            titles << r.popup->title + u" | "_s + r.popup->text;
    return titles;
}
} // namespace

class TestCountdown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // Qt Test calls this before each data row as well as each test, so no row sees the cards
        // of the one before.
        fake().reset();
        resetShared();
    }

    void endNotices_data() {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("breakFollows");
        // The 5 minutes in this card are the length of the break that follows, not the 25 of the
        // period that ended.
        QTest::addRow("focus") << Phase::focus << 25 << u"Take a break | 5 minutes, starting now"_s
                               << u"cup.and.saucer.fill"_s << true;
        QTest::addRow("break") << Phase::rest << 5 << u"Break's over | Ready for another round?"_s
                               << u"brain.head.profile"_s << false;
        QTest::addRow("plain") << Phase::plain << 45 << u"Time's up | 45 minute timer"_s << u"timer"_s << false;
    }
    void endNotices() {
        QFETCH(Phase, phase);
        QFETCH(int, minutes);
        QFETCH(QString, card);
        QFETCH(QString, icon);
        QFETCH(bool, breakFollows);
        timer().start(minutes, phase);
        // Stops one second short, at 1499 s for 25 minutes, to show that nothing comes early; the
        // next second must bring the notice.
        fake().clock.advance(minutes * 60.0 - 1);
        QVERIFY(cards().isEmpty());
        fake().clock.advance(1.0);
        QCOMPARE(cards(), QStringList{card});
        // A failed comparison above leaves the function, so there is a last request here. It must
        // be the popup itself, as `back()` looks at no earlier one.
        const auto &popup = *islandRequests().recorded().back().popup;
        QCOMPARE(popup.icon, icon);
        QCOMPARE(islandRequests().recorded().back().seconds, 7.0);
        QCOMPARE(fake().sounds.played, QStringList{u"Glass"_s});
        QCOMPARE(fake().notifications.shown.size(), 1);
        QCOMPARE(fake().notifications.shown[0].first + u" | "_s + fake().notifications.shown[0].second, card);
        // After a focus period the timer is running again without another `start()`, with the full
        // five minutes left.
        QCOMPARE(timer().isRunning(), breakFollows);
        if (breakFollows) {
            QCOMPARE(timer().phase(), Phase::rest);
            QCOMPARE(timer().label(), u"5:00"_s);
        }
    }

    void aFocusPeriodRunsIntoItsBreakAndStops() {
        timer().start(25, Phase::focus);
        QCOMPARE(timer().phaseTitle(), u"Focus"_s);
        fake().clock.advance(25 * 60.0);
        QCOMPARE(timer().phaseTitle(), u"Break"_s);
        QCOMPARE(timer().total(), 300);
        fake().clock.advance(300.0);
        QCOMPARE(cards(), (QStringList{u"Take a break | 5 minutes, starting now"_s,
                                       u"Break's over | Ready for another round?"_s}));
        QVERIFY(!timer().isRunning());
        // Nothing may stay scheduled on the clock once the break is over.
        QCOMPARE(fake().clock.pending(), 0);
        // nothing starts a new focus period by itself
        fake().clock.advance(3600.0);
        QCOMPARE(cards().size(), 2);
    }

    void replacingAndStoppingAreSilent() {
        timer().start(25, Phase::focus);
        fake().clock.advance(60.0);
        timer().start(10, Phase::plain);
        QCOMPARE(timer().phaseTitle(), u"Timer"_s);
        // The clock ends at 1560 s. The new timer is due at 660 s and the replaced one was due at
        // 1500 s, so an end left over from it would add a second card.
        fake().clock.advance(25 * 60.0);
        QCOMPARE(cards(), QStringList{u"Time's up | 10 minute timer"_s});
        // stopping during a break ends the cycle without a notice; the phase stays named
        timer().start(1, Phase::focus);
        fake().clock.advance(60.0);
        timer().stop();
        fake().clock.advance(600.0);
        // The two cards are the plain timer's and the one that opened the break. The 600 s just
        // passed are more than the break's 300, so a break still running would have added a third.
        QCOMPARE(cards().size(), 2);
        QCOMPARE(timer().phaseTitle(), u"Break"_s);
        QCOMPARE(timer().label(), u"0:00"_s);
    }

    void noMinutesEndsAtOnce_data() {
        QTest::addColumn<int>("minutes");
        QTest::addRow("zero") << 0;
        QTest::addRow("negative") << -3;
    }
    void noMinutesEndsAtOnce() {
        QFETCH(int, minutes);
        timer().start(minutes, Phase::plain);
        // The clock isn't advanced: `start()` itself must finish the timer and show the card,
        // which gives the minutes as passed, even -3.
        QVERIFY(!timer().isRunning());
        QCOMPARE(cards(), QStringList{u"Time's up | %1 minute timer"_s.arg(minutes)});
        QCOMPARE(fake().clock.pending(), 0);
    }

    void theWallClockDecides_data() {
        QTest::addColumn<int>("jumpMinutes");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QString>("label");
        // Each label is the 10 minutes less the jump: 60 forward is past the end, 5 forward leaves
        // 5:00, and 60 back leaves 70 minutes, 1:10:00.
        QTest::addRow("an hour forward ends it") << 60 << true << u"0:00"_s;
        QTest::addRow("a little forward shortens it") << 5 << false << u"5:00"_s;
        QTest::addRow("an hour back lengthens it") << -60 << false << u"1:10:00"_s;
    }
    void theWallClockDecides() {
        QFETCH(int, jumpMinutes);
        QFETCH(bool, ends);
        QFETCH(QString, label);
        timer().start(10, Phase::plain);
        fake().clock.setNow(fake().clock.now().addSecs(jumpMinutes * 60));
        QCOMPARE(cards().size(), ends ? 1 : 0);
        QCOMPARE(timer().label(), label);
        QCOMPARE(timer().isRunning(), !ends);
        if (!ends) { // still waiting, for the same end
            // Advancing by exactly what remains, 300 s or 4200 s, must end it. The card still
            // names the 10 minutes asked for, not the time waited.
            fake().clock.advance(timer().remaining());
            QCOMPARE(cards(), QStringList{u"Time's up | 10 minute timer"_s});
        }
    }
};

VELMORIX_TEST_MAIN(TestCountdown)
#include "tst_countdown.moc"
