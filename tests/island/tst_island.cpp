// The island model: its sizes and radii in every state, the closed island's sign, tab switching,
// and the lives of popups and badges on the fake clock.

#include "app/composition.h"
#include "assistant/assistant.h"
#include "agents/Terminals/termcenter.h"
#include "app/core/prefs.h"
#include "island/Island/island.h"
#include "media/musiccenter.h"
#include "organiser/calendarstore.h"
#include "organiser/countdowntimer.h"
#include "testmain.h"

#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;
using platform::fake;

// Test columns pass their values through QVariant, so addColumn and QFETCH need the tab type known
// to the meta-type system.
Q_DECLARE_METATYPE(velmorix::Tab)

namespace {
// The states a data row can ask for. Rows list them in a QList, and apply() puts them on one by
// one, so a row can stack several and check which one wins.
enum class Sign { none, music, timer, badge, popup, nudge, open, assistant, agents, meeting };

void resetNeighbours() { resetShared(); }

// Brings about one sign through the object that owns it: music, countdown, assistant, terminals
// and meetings are changed at their own singletons, while badge, popup, nudge and open are set on
// the island. The first group therefore also checks that the island picks up its neighbours'
// state. Signs add up; none is taken back here, init() does that before the next row.
void apply(Sign sign) {
    auto &island = Island::instance();
    switch (sign) {
    case Sign::none:
        break;
    case Sign::music:
        MusicCenter::instance().setPlaying(true);
        break;
    case Sign::timer:
        CountdownTimer::instance().start(5, CountdownTimer::Phase::plain);
        break;
    case Sign::badge:
        // The life of 2 runs on the fake clock, which the data-driven tests never advance, so the
        // badge is still there when they compare. The same holds for the popup's 6.
        island.showBadge(Badge{u"speaker.slash"_s, u"Muted"_s, std::nullopt}, 2);
        break;
    case Sign::popup:
        island.showPopup(Popup{u"bell"_s, u"T"_s, u"x"_s, {}, {}}, nullptr, 6);
        break;
    case Sign::nudge:
        island.setNudge(Nudge::water, springs::nudgeShow);
        break;
    case Sign::open:
        island.setOpen(true);
        break;
    case Sign::assistant:
        Assistant::instance().setState(Assistant::State::listening);
        break;
    case Sign::agents:
        TermCenter::instance().markUnseen(u"pts/3"_s);
        break;
    case Sign::meeting: {
        // Taken from the island's clock rather than the system's, since the island measures the
        // distance to a meeting by its own time. The start is 600 s, or 10 minutes, ahead, near
        // enough for the sign to show; activityNotifies() has 20 minutes as too far and 14 as near
        // enough.
        const QDateTime now = island.now();
        CalendarStore::instance().setMeetings(
            {Meeting{u"m1"_s, u"Stand-up"_s, now.addSecs(600), now.addSecs(2400), std::nullopt}});
        break;
    }
    }
}
} // namespace

// Stands after the unnamed namespace because the macro specialises a Qt template, which has to
// happen at global scope.
Q_DECLARE_METATYPE(Sign)

class TestIsland : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row. The objects
    // under test are singletons that outlive a row, so without it a popup, tab or preference would
    // leak into the next one.
    void init() {
        fake().reset();
        composeIsland();
        resetNeighbours();
    }

    // Each row gives the screen (notch size and bar height), the signs and preferences, then the
    // expected size and corner radius. A notch of 0 by 0 stands for a screen without one; the
    // closed island then takes the bar's height and a radius of 11 instead of 10.
    void size_data() {
        QTest::addColumn<QSizeF>("notch");
        QTest::addColumn<double>("bar");
        QTest::addColumn<QList<Sign>>("signs");
        QTest::addColumn<bool>("clock");
        QTest::addColumn<double>("extraHeight");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("radius");
        const QSizeF notch(180, 32), none(0, 0);
        QTest::addRow("music, notch 180x32, bar 37")
            << notch << 37.0 << QList{Sign::music} << true << 0.0 << QSizeF(256, 37) << 10.0;
        // The bar is now 7 taller than the notch instead of 5, and the island no longer fills it:
        // the height expected is 32 + 1.5 = 33.5, not 39.
        QTest::addRow("music, bar 39") << notch << 39.0 << QList{Sign::music} << true << 0.0 << QSizeF(256, 33.5)
                                       << 10.0;
        // With nothing to show, the island is exactly the notch, so the taller bar has no effect
        // here.
        QTest::addRow("no sign, notch") << notch << 37.0 << QList<Sign>{} << true << 0.0 << QSizeF(180, 32) << 10.0;
        QTest::addRow("no notch, clock on") << none << 24.0 << QList<Sign>{} << true << 0.0 << QSizeF(148, 24) << 11.0;
        QTest::addRow("no notch, clock off") << none << 24.0 << QList<Sign>{} << false << 0.0 << QSizeF(90, 24) << 11.0;
        QTest::addRow("no notch, countdown")
            << none << 24.0 << QList{Sign::timer} << true << 0.0 << QSizeF(150, 24) << 11.0;
        QTest::addRow("no notch, agents")
            << none << 24.0 << QList{Sign::agents} << true << 0.0 << QSizeF(170, 24) << 11.0;
        // 20 - 6 would give 14, but the height expected is 18: a negative extra height cannot
        // shrink the island without limit.
        QTest::addRow("notch 20 high, extra -6")
            << QSizeF(180, 20) << 24.0 << QList<Sign>{} << true << -6.0 << QSizeF(180, 18) << 10.0;
        // The open height grows with the closed height that closedHeight() checks: 262 + 40 = 302
        // for a notch 38 high, and 262 + 34 = 296 without a notch.
        QTest::addRow("open, notch 38 high")
            << QSizeF(180, 38) << 24.0 << QList{Sign::open} << true << 0.0 << QSizeF(720, 302) << 26.0;
        QTest::addRow("open, no notch") << none << 24.0 << QList{Sign::open} << true << 0.0 << QSizeF(720, 296) << 26.0;
        QTest::addRow("popup, notch") << notch << 37.0 << QList{Sign::popup} << true << 0.0 << QSizeF(380, 86) << 26.0;
        QTest::addRow("popup, no notch") << none << 24.0 << QList{Sign::popup} << true << 0.0 << QSizeF(380, 60)
                                         << 26.0;
        // A wide notch pushes the card out: 240 + 160 = 400, whereas 180 + 160 = 340 stays under
        // the usual 380.
        QTest::addRow("popup, wide notch")
            << QSizeF(240, 32) << 37.0 << QList{Sign::popup} << true << 0.0 << QSizeF(400, 86) << 26.0;
        QTest::addRow("nudge, notch") << QSizeF(260, 32) << 37.0 << QList{Sign::nudge} << true << 0.0
                                      << QSizeF(490, 124) << 26.0;
        QTest::addRow("nudge, no notch") << none << 24.0 << QList{Sign::nudge} << true << 0.0 << QSizeF(480, 98)
                                         << 26.0;
        QTest::addRow("nudge before popup")
            << none << 24.0 << QList{Sign::popup, Sign::nudge} << true << 0.0 << QSizeF(480, 98) << 26.0;
        QTest::addRow("popup while open keeps open size")
            << none << 24.0 << QList{Sign::open, Sign::popup} << true << 0.0 << QSizeF(720, 296) << 26.0;
    }
    void size() {
        QFETCH(QSizeF, notch);
        QFETCH(double, bar);
        QFETCH(QList<Sign>, signs);
        QFETCH(bool, clock);
        QFETCH(double, extraHeight);
        QFETCH(QSizeF, size);
        QFETCH(double, radius);
        auto &island = Island::instance();
        // Screen and preferences are set in every row, even where they match the defaults, so the
        // expected size rests on the row alone.
        island.setScreen(notch, bar);
        Prefs::instance().setShowClock(clock);
        Prefs::instance().setExtraHeight(extraHeight);
        for (Sign s : signs)
            apply(s);
        QCOMPARE(island.size(), size);
        QCOMPARE(island.cornerRadius(), radius);
    }

    // The height follows the notch plus 2 but does not go below 34: a notch of 38 gives 40, while
    // one of 30 would give 32 and stays at 34. The first check covers the island before a screen
    // is set.
    void closedHeight() {
        auto &island = Island::instance();
        QCOMPARE(island.closedHeight(), 34.0);
        island.setScreen(QSizeF(180, 38), 24);
        QCOMPARE(island.closedHeight(), 40.0);
        island.setScreen(QSizeF(180, 30), 24);
        QCOMPARE(island.closedHeight(), 34.0);
    }

    // The closed width of 148, with the clock shown and no notch, becomes 148 + 20 = 168. The open
    // size must stay as it is.
    void extraWidthOnlyWhenClosed() {
        auto &island = Island::instance();
        Prefs::instance().setExtraWidth(20);
        QCOMPARE(island.size(), QSizeF(168, 24));
        island.setOpen(true);
        QCOMPARE(island.size(), QSizeF(720, 296));
    }

    // Pairs of signs that fix the order of precedence: assistant before badge before music, and
    // unseen terminal before meeting before timer before music. Turning the wings off takes away
    // the music sign although music still plays.
    void activity_data() {
        QTest::addColumn<QList<Sign>>("signs");
        QTest::addColumn<bool>("wings");
        QTest::addColumn<QString>("activity");
        QTest::addRow("nothing") << QList<Sign>{} << true << u"none"_s;
        QTest::addRow("music") << QList{Sign::music} << true << u"music"_s;
        QTest::addRow("music without wings") << QList{Sign::music} << false << u"none"_s;
        QTest::addRow("badge over music") << QList{Sign::music, Sign::badge} << true << u"badge"_s;
        QTest::addRow("assistant over badge") << QList{Sign::badge, Sign::assistant} << true << u"assistant"_s;
        QTest::addRow("unseen terminal over meeting") << QList{Sign::meeting, Sign::agents} << true << u"agents"_s;
        QTest::addRow("meeting over timer") << QList{Sign::timer, Sign::meeting} << true << u"meeting"_s;
        QTest::addRow("timer over music") << QList{Sign::music, Sign::timer} << true << u"timer"_s;
    }
    void activity() {
        QFETCH(QList<Sign>, signs);
        QFETCH(bool, wings);
        QFETCH(QString, activity);
        Prefs::instance().setMusicWings(wings);
        for (Sign s : signs)
            apply(s);
        QCOMPARE(Island::instance().activityName(), activity);
    }

    // Checks that views bound to the island are told of a change exactly once. The spies count
    // from their creation, so the numbers are running totals: music on, wings off, meeting in
    // reach make 3.
    void activityNotifies() {
        auto &island = Island::instance();
        QCOMPARE(island.activityName(), u"none"_s);
        QSignalSpy activity(&island, &Island::activityChanged);
        QSignalSpy size(&island, &Island::sizeChanged);
        MusicCenter::instance().setPlaying(true);
        QCOMPARE(activity.count(), 1);
        QCOMPARE(size.count(), 1);
        QCOMPARE(island.size(), QSizeF(170, 24));
        Prefs::instance().setMusicWings(false);
        QCOMPARE(activity.count(), 2);
        // A meeting's sign appears as the clock reaches its window.
        CalendarStore::instance().setMeetings(
            {Meeting{u"m"_s, u"Review"_s, island.now().addSecs(20 * 60), island.now().addSecs(50 * 60), std::nullopt}});
        QCOMPARE(island.activityName(), u"none"_s);
        // The meeting was 20 minutes off; 6 minutes later it is 14 away. Only the clock moves
        // here, so setNow() itself has to re-evaluate the activity and notify.
        island.setNow(island.now().addSecs(6 * 60));
        QCOMPARE(island.activityName(), u"meeting"_s);
        QCOMPARE(activity.count(), 3);
    }

    // The step is the direction a tab change moves in: 1 towards a later tab, -1 towards an
    // earlier one. It goes by the visible tabs, which matters when either end is hidden.
    void select_data() {
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<Tab>("from");
        QTest::addColumn<Tab>("to");
        QTest::addColumn<int>("step");
        QTest::addRow("later tab") << QStringList{} << Tab::home << Tab::music << 1;
        QTest::addRow("earlier tab") << QStringList{} << Tab::music << Tab::code << -1;
        QTest::addRow("hidden target opens from the left") << QStringList{u"notes"_s} << Tab::home << Tab::notes << -1;
        QTest::addRow("from a hidden tab to a later one") << QStringList{u"home"_s} << Tab::home << Tab::music << 1;
        // Code comes after home in the full order, yet -1 is expected: with home hidden, code is
        // the first visible tab and nothing lies before it to come from.
        QTest::addRow("from a hidden tab to the first") << QStringList{u"home"_s} << Tab::home << Tab::code << -1;
    }
    void select() {
        QFETCH(QStringList, hidden);
        QFETCH(Tab, from);
        QFETCH(Tab, to);
        QFETCH(int, step);
        auto &island = Island::instance();
        island.setTab(from);
        Prefs::instance().setHiddenList(hidden);
        island.select(to);
        QCOMPARE(island.tab(), to);
        QCOMPARE(island.step(), step);
        QCOMPARE(island.tabSpring(), springs::tab);
    }

    void selectCurrentChangesNothing() {
        auto &island = Island::instance();
        island.select(Tab::music);
        QCOMPARE(island.step(), 1);
        // Created after the first select(), so it counts only what the repeated one emits.
        QSignalSpy spy(&island, &Island::tabChanged);
        island.select(Tab::music);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(island.step(), 1);
        // The overload taking a name must ignore one that matches no tab, rather than fall back to
        // some default.
        island.select(u"no such tab"_s);
        QCOMPARE(island.tab(), Tab::music);
    }

    // A step that finds no tab to go to leaves the tab alone and gives one haptic tap; a step that
    // succeeds gives none. There is no wrapping round at either end.
    void stepTab_data() {
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<Tab>("from");
        QTest::addColumn<int>("delta");
        QTest::addColumn<Tab>("to");
        QTest::addColumn<int>("taps");
        const QList<Tab> all = tabs::all();
        QTest::addRow("next") << QStringList{} << Tab::home << 1 << Tab::code << 0;
        QTest::addRow("previous") << QStringList{} << Tab::code << -1 << Tab::home << 0;
        QTest::addRow("skips hidden") << QStringList{u"code"_s} << Tab::home << 1 << Tab::assistant << 0;
        QTest::addRow("first, back") << QStringList{} << Tab::home << -1 << Tab::home << 1;
        QTest::addRow("last, on") << QStringList{} << all.last() << 1 << all.last() << 1;
        // A current tab that is itself hidden has no place among the visible ones, so it counts as
        // having no neighbour, though other tabs are visible.
        QTest::addRow("hidden current") << QStringList{u"music"_s} << Tab::music << 1 << Tab::music << 1;
    }
    void stepTab() {
        QFETCH(QStringList, hidden);
        QFETCH(Tab, from);
        QFETCH(int, delta);
        QFETCH(Tab, to);
        QFETCH(int, taps);
        Prefs::instance().setHiddenList(hidden);
        auto &island = Island::instance();
        island.setTab(from);
        island.stepTab(delta);
        QCOMPARE(island.tab(), to);
        QCOMPARE(fake().island().haptics.taps, taps);
    }

    // On the fake clock the first card would end at 6; the second is shown at 4 and ends at 10.
    // The check at 7 fails if the first card's expiry is still able to hide its successor, and the
    // one at 10 shows that a card is gone once its full time has passed.
    void popupReplacedAndExpires() {
        auto &island = Island::instance();
        int first = 0, second = 0;
        island.showPopup(
            Popup{u"a"_s, u"First"_s, u""_s, {}, u"Open"_s}, [&] { ++first; }, 6);
        QVERIFY(island.popupTappable());
        QCOMPARE(island.popupSpring(), springs::popupShow);
        fake().clock.advance(4.0);
        island.showPopup(
            Popup{u"b"_s, u"Second"_s, u""_s, QColor(Qt::red), {}}, [&] { ++second; }, 6);
        fake().clock.advance(3.0); // the first card's 6 seconds are over; the second stays
        QVERIFY(island.hasPopup());
        QCOMPARE(island.popup()->title, u"Second"_s);
        fake().clock.advance(3.0);
        QVERIFY(!island.hasPopup());
        // The stored action has to go with the card, or a later tap could run it for something no
        // longer shown.
        QVERIFY(!island.popupGo());
        QCOMPARE(island.popupSpring(), springs::popupHide);
        QCOMPARE(first + second, 0); // expiry never runs the tap action
    }

    // The second tap finds no card and must do nothing. The clock stands still throughout, so only
    // the tap can have removed the popup.
    void tapPopupRunsActionOnce() {
        auto &island = Island::instance();
        int taps = 0;
        island.showPopup(
            Popup{u"a"_s, u"Agent"_s, u"Needs you"_s, {}, {}},
            [&] {
                // Counted before the check, because a failing QVERIFY returns from this lambda;
                // the test function then carries on, with the failure recorded.
                ++taps;
                QVERIFY(!Island::instance().hasPopup()); // hidden before the action runs
            },
            6);
        const QVariant v = island.popupValue();
        QCOMPARE(v.value<Popup>().title, u"Agent"_s);
        island.tapPopup();
        island.tapPopup();
        QCOMPARE(taps, 1);
        QVERIFY(!island.hasPopup());
    }

    // The first badge would end at 2, the second is shown at 1.5 and ends at 3.5. The checks fall
    // at 3 and at exactly 3.5.
    void badgeReplacedAndExpires() {
        auto &island = Island::instance();
        QSignalSpy spy(&island, &Island::badgeChanged);
        island.showBadge(Badge{u"battery.25"_s, u"20%"_s, 0.2}, 2);
        fake().clock.advance(1.5);
        island.showBadge(Badge{u"speaker"_s, u"50%"_s, 0.5}, 2);
        fake().clock.advance(1.5); // two seconds after the first call: the second badge stays
        QVERIFY(island.hasBadge());
        QCOMPARE(island.badge()->text, u"50%"_s);
        QCOMPARE(island.badgeSpring(), springs::badgeShow);
        fake().clock.advance(0.5);
        QVERIFY(!island.hasBadge());
        QCOMPARE(island.badgeSpring(), springs::badgeHide);
        // One signal each for showing, replacing and expiring; the replaced badge's own end must
        // not add a fourth.
        QCOMPARE(spy.count(), 3);
    }

    void openLeavesBadge() {
        auto &island = Island::instance();
        island.showBadge(Badge{u"speaker"_s, u"50%"_s, std::nullopt}, 2);
        island.setOpen(true);
        QVERIFY(island.hasBadge());
        // A badge without a level reports -1, which keeps it apart from a real level of 0.
        QCOMPARE(island.badgeValue().value<Badge>().levelOrNone(), -1.0);
    }
};

VELMORIX_TEST_MAIN(TestIsland)
#include "tst_island.moc"
