// The island controller as a state machine: synthetic pointer, key and scroll events on the fake
// clock drive hover opening and closing, click-away, file drags, the island's keys, swipes,
// health cards, the clock and the choice of screen.

#include "app/composition.h"
#include "assistant/assistant.h"
#include "app/core/prefs.h"
#include "island/Island/island.h"
#include "island/Island/islandcontroller.h"
#include "island/Island/islandpanel.h"
#include "island/Requests/islandrequests.h"
#include "island/Island/swipereader.h"
#include "media/musiccenter.h"
#include "organiser/countdowntimer.h"
#include "testmain.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;
using platform::fake;
using Kind = platform::PointerEvent::Kind;

namespace {
// A 1512 by 982 screen with a camera housing: notch 180 by 32, menu bar 37. With music playing
// the closed island is 256 by 37 at x 628…884, y 0…37 in X11 pixels.
const platform::Display notched{1, QRect(0, 0, 1512, 982), QRect(0, 37, 1512, 945), 32, 668, 668};
// It stands to the right of the first screen, so its x starts at 1512, and its bar is 24 high, the
// gap between the top of the whole area and the top of the available one. It gives no housing
// measures, which is why the notch is expected to be 0 by 0 on it.
const platform::Display plain{2, QRect(1512, 0, 1920, 1080), QRect(1512, 24, 1920, 1056)};

// The pointer is reached in two ways here: send() delivers an event the controller reacts to,
// while setting the field "at" only changes where the pointer is found when somebody asks, with no
// event.
platform::FakePointer &pointer() { return fake().island().pointer; }
IslandController &controller() { return IslandController::instance(); }
Island &island() { return Island::instance(); }
void move(double x, double y) { pointer().send(Kind::moved, QPointF(x, y)); }
void advance(double seconds) { fake().clock.advance(seconds); }
KeyPress ctrl(int key, const QString &chars = {}) { return KeyPress{key, Qt::ControlModifier, chars}; }
// The fields of Scroll are, in order: precise, phase, momentum, natural direction, dx and dy. This
// helper makes touchpad scrolling without momentum or reversal; tests that need another flag write
// the Scroll out in full.
Scroll swipe(double dx, double dy = 0, Scroll::Phase phase = Scroll::Phase::changed) {
    return Scroll{true, phase, false, false, dx, dy};
}
} // namespace

// The tests share one controller, one island and one fake platform, composed once in initTestCase.
// QtTest calls init before each test, and that is what makes them independent: a test that changes
// a setting, the clock or the screens relies on it instead of undoing the change itself.
class TestController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        fake().reset();
        composeIsland();
        // Without an engine no views are made, so the panel's outline comes from the island's
        // state alone. openIslandClosesAfterThePointerLeft depends on this when it expects the
        // closed outline with no wait for a drawn body.
        controller().start(nullptr);
        QVERIFY(pointer().started);
    }

    void init() {
        fake().reset();
        // A failed QVERIFY or QCOMPARE leaves its test at once, perhaps with the island open, so
        // closing happens here and not at the end of each test.
        controller().close();
        resetShared();
        // The second argument is the index of the main screen in the list.
        fake().island().screens.set({notched}, 0);
        // The closed island's width depends on what it shows. The coordinates in the tests below
        // are worked out for the 256 wide form it has with music playing.
        MusicCenter::instance().setPlaying(true);
        pointer().send(Kind::leftUp, QPointF(700, 600)); // settles the drag count
        // Lets short delays left by the previous test or by the mouse-up run out before the test
        // starts counting its own time.
        advance(1.0);
        // A check on the setup: with another size, the edge positions used below would lie on the
        // wrong side of the island's borders.
        QCOMPARE(island().size(), QSizeF(256, 37));
    }

    // ---- hover ----

    void hoverOpensAfterDelay() {
        // The area is the closed island grown by one pixel: 627 is one left of 628 and 38 one
        // below 37. The next test shows 626 and 39 to be outside.
        move(627, 38); // the hover area's corner
        // The default delay is 0.18 s, so 0.17 is just short of it and the 0.01 below completes
        // it. Had the second move restarted the delay, the island would open only at 0.35 s.
        advance(0.17);
        QVERIFY(!island().isOpen());
        move(700, 10); // moving inside does not restart the delay
        advance(0.01);
        QVERIFY(island().isOpen());
        QCOMPARE(island().tab(), Tab::home);
        // Opening by hover leaves the keyboard where it was; it takes a click into the island, or
        // open() with true as its second argument, to move it.
        QVERIFY(!controller().focused());
        QVERIFY(!controller().panel()->input().isEmpty()); // the open island catches clicks
        QCOMPARE(island().openSpring(), springs::open);
    }

    void leavingBeforeTheDelayCancels() {
        move(700, 10);
        // Stops at 0.1 s of the 0.18 s, so the hover is pending when the pointer leaves. The full
        // second afterwards shows that the pending opening was dropped and not merely put off.
        advance(0.1);
        move(700, 39); // one pixel below the hover area
        advance(1.0);
        QVERIFY(!island().isOpen());
        move(626, 10);
        advance(1.0);
        QVERIFY(!island().isOpen());
    }

    void hoverUsesTheSetting() {
        Prefs::instance().setHoverDelay(0.5);
        move(700, 10);
        // 0.4 s is well past the default delay, which proves that the setting has replaced it; the
        // remaining 0.1 s brings the total to the 0.5 s set.
        advance(0.4);
        QVERIFY(!island().isOpen());
        advance(0.1);
        QVERIFY(island().isOpen());
    }

    void openOnHiddenTabGoesToFirstShown() {
        island().setTab(Tab::music);
        // The tab chosen above is now hidden as well as home, so the island can't reopen where it
        // was and falls back to the first tab still shown, which is code.
        Prefs::instance().setHiddenList({u"home"_s, u"music"_s});
        move(700, 10);
        advance(0.2);
        QCOMPARE(island().tab(), Tab::code);
    }

    void popupWithoutActionOpensLikeTheIsland() {
        island().showPopup(Popup{u"bell"_s, u"Hi"_s, u"there"_s, {}, {}}, nullptr, 6);
        QCOMPARE(island().size(), QSizeF(380, 86));
        // A card without an action lets clicks through to the windows below, so the panel takes no
        // input although the card is visible.
        QVERIFY(controller().panel()->input().isEmpty());
        // The card is 380 wide and centred on x 756, so it spans x 566 to 946 and y 0 to 86. The
        // closed island starts at x 628 and ends at y 37, so only a hover area that follows the
        // card can contain this point.
        move(600, 80); // over the card, outside the closed island's own rectangle
        advance(0.2);
        QVERIFY(island().isOpen());
        QVERIFY(!island().hasPopup());
    }

    void cardsWithActionCatchThePointerInstead() {
        int taps = 0;
        island().showPopup(
            Popup{u"bell"_s, u"Agent"_s, u"waits"_s, {}, u"Show"_s}, [&] { ++taps; }, 6);
        // The same spot that opens the island over a card without an action. Here the pointer has
        // to be able to press the card's button, so the island must not open over it.
        move(600, 80);
        advance(1.0);
        QVERIFY(!island().isOpen());
        const QRegion over = controller().panel()->input();
        QVERIFY(!over.isEmpty());
        // The input region is in window pixels. The panel is 800 wide and centred on x 756, so its
        // left edge is at 356 and screen x 600 becomes 244.
        QVERIFY(over.contains(QPoint(600 - 356, 80)));
        move(600, 300);
        // Input is taken only while the pointer is over the card, so the windows around it stay
        // clickable.
        QVERIFY(controller().panel()->input().isEmpty());
        QCOMPARE(taps, 0);

        island().hidePopup();
        controller().showNudge(
            Nudge::water, [] {}, 10);
        QCOMPARE(island().nudgeName(), u"water"_s);
        // A health card behaves as the popup with an action does: the pointer on it makes the
        // panel take input but does not open the island.
        move(756, 100);
        advance(1.0);
        QVERIFY(!island().isOpen());
        QVERIFY(!controller().panel()->input().isEmpty());
    }

    // ---- the open island ----

    void openIslandClosesAfterThePointerLeft() {
        controller().open(std::nullopt, false);
        QCOMPARE(island().size(), QSizeF(720, 296)); // x 396…1116, y 0…296
        // The open island ends at y 296 and tolerates a pointer some way outside: 10 pixels are
        // still accepted, 20 are not.
        move(756, 306);                              // 10 below: stays
        advance(1.0);
        QVERIFY(island().isOpen());
        move(756, 316); // 20 below: closes 0.35 s later
        advance(0.2);
        // The times add up to 0.2 + 0.14 + 0.01 = 0.35 s from the first move outside. If this move
        // restarted the delay, the island would still be open at the end.
        move(756, 330); // the pending close keeps its time
        advance(0.14);
        QVERIFY(island().isOpen());
        advance(0.01);
        QVERIFY(!island().isOpen());
        QCOMPARE(island().openSpring(), springs::close);
        QVERIFY(controller().panel()->input().isEmpty());
        // With no views drawing a body of their own, the outline is the closed state's at once:
        // nothing is left standing around it.
        QCOMPARE(controller().panel()->bounding().boundingRect().height(), 37);
        // The outline may be wider than the 256 of the body by a shoulder of 6 on each side, 268
        // in all.
        QVERIFY(controller().panel()->bounding().boundingRect().width() <= 256 + 2 * 6);
    }

    void comingBackCancelsTheClose() {
        controller().open(std::nullopt, false);
        move(756, 316);
        // Leaves 0.05 s of the closing delay. The return to 9 pixels below the edge counts as
        // being back, though the pointer is not on the island itself.
        advance(0.3);
        move(756, 305);
        advance(1.0);
        QVERIFY(island().isOpen());
    }

    void busyTabsHoldTheIslandOpen() {
        Assistant::instance().setState(Assistant::State::speaking);
        controller().open(Tab::assistant, false);
        // Far outside the island, where 0.35 s would normally close it. The speaking assistant on
        // the tab in front keeps it open for the whole second.
        move(100, 800);
        advance(1.0);
        QVERIFY(island().isOpen());
        Assistant::instance().setState(Assistant::State::idle);
        // With the assistant idle nothing holds the island any longer, and this move outside
        // starts the usual 0.35 s.
        move(100, 801);
        advance(0.35);
        QVERIFY(!island().isOpen());
    }

    void clicksElsewhere() {
        controller().open(std::nullopt, false);
        // The right edge is at x 1116. Clicks have a smaller tolerance than the hover: 3 pixels
        // outside still count as inside, while the 5 further down close the island at once.
        pointer().send(Kind::leftDown, QPointF(1119, 100)); // 3 outside the right edge
        QVERIFY(island().isOpen());
        // The last argument marks a click into one of the program's own windows. Without it, a
        // click this far away would close the island.
        pointer().send(Kind::leftDown, QPointF(100, 800), true); // the settings window
        QVERIFY(island().isOpen());
        QVERIFY(!controller().focused());
        pointer().send(Kind::leftDown, QPointF(756, 100)); // into the island: it takes the keyboard
        QVERIFY(island().isOpen());
        QVERIFY(controller().focused());
        pointer().send(Kind::rightDown, QPointF(1121, 100)); // 5 outside
        QVERIFY(!island().isOpen());
        QVERIFY(!controller().focused()); // and handed the keyboard back
        // Clicks on the closed island never open or close anything.
        pointer().send(Kind::leftDown, QPointF(700, 10));
        QVERIFY(!island().isOpen());
    }

    // ---- file drags ----

    void fileDragWithNobodyTakingFilesOpensNothing() {
        auto &drags = fake().island().drags;
        QVERIFY(!islandRequests().takesDrops());
        pointer().send(Kind::leftDown, QPointF(700, 500));
        // The argument says whether the drag carries files. It begins after the button went down
        // and is noticed at the next drag movement, so the order of these three calls matters.
        drags.begin(true);
        pointer().send(Kind::leftDragged, QPointF(700, 480));
        QVERIFY(!island().dropping());
        // This is the point that opens the island in fileDragOpensShelf. Nothing happens here
        // because no handler takes drops.
        pointer().send(Kind::leftDragged, QPointF(700, 60));
        advance(1.0);
        QVERIFY(!island().isOpen());
        pointer().send(Kind::leftUp, QPointF(700, 600));
    }

    void fileDragOpensShelf() {
        auto &drags = fake().island().drags;
        islandRequests().takeDrops(std::nullopt, [](const QList<QUrl> &) {});
        // The guard withdraws the handler on every way out, also when a QVERIFY fails and returns
        // early, so that no later test finds somebody taking files.
        auto nobody = qScopeGuard([] { islandRequests().takeDrops(std::nullopt, nullptr); });
        pointer().send(Kind::leftDown, QPointF(700, 500));
        drags.begin(true);
        pointer().send(Kind::leftDragged, QPointF(700, 480));
        QVERIFY(island().dropping());
        // The closed island ends at y 37, and 37 + 24 = 61 just includes y 60. A plain hover would
        // need y 38 or less.
        pointer().send(Kind::leftDragged, QPointF(700, 60)); // inside the island grown by 24
        // A file drag opens the island after 0.05 s, much sooner than the 0.18 s of a hover: 0.04
        // is too early and 0.01 more is enough.
        advance(0.04);
        QVERIFY(!island().isOpen());
        advance(0.01);
        QVERIFY(island().isOpen());
        QCOMPARE(island().tab(), Tab::shelf);
        pointer().send(Kind::leftDragged, QPointF(756, 350)); // 54 below: stays while dragging
        advance(1.0);
        QVERIFY(island().isOpen());
        pointer().send(Kind::leftUp, QPointF(756, 350));
        // The dropping state outlives the release by 0.4 s, here 0.39 + 0.01.
        advance(0.39);
        QVERIFY(island().dropping());
        advance(0.01);
        QVERIFY(!island().dropping());
    }

    void dragsThatAreNotNewFileDrags() {
        auto &drags = fake().island().drags;
        // Selecting text or moving a window: no file drag.
        drags.begin(false);
        // The pointer is right over the closed island, so only the kind of drag can be what keeps
        // it shut.
        pointer().send(Kind::leftDragged, QPointF(700, 10));
        advance(1.0);
        QVERIFY(!island().dropping());
        QVERIFY(!island().isOpen());
        pointer().send(Kind::leftUp, QPointF(700, 600));
        // Files whose drag began before the last mouse-up do not count.
        drags.begin(true);
        // The mouse-up makes the drag begun above an old one. A file drag counts only if it began
        // after the last mouse-up, so the movement that follows is taken for an ordinary one.
        pointer().send(Kind::leftUp, QPointF(700, 600));
        pointer().send(Kind::leftDragged, QPointF(700, 10));
        advance(1.0);
        QVERIFY(!island().dropping());
        QVERIFY(!island().isOpen());
    }

    // ---- keys ----

    void keysWhileOpen() {
        Prefs::instance().setHiddenList({});
        const QList<Tab> shown = Prefs::instance().shownTabs();
        // Starting on the last tab tests the end of the row: Ctrl+Tab is still taken but does not
        // wrap around, and the haptic tap tells the user that there is no further tab.
        controller().open(shown.last(), true);
        QVERIFY(controller().focused());
        QVERIFY(controller().handleKey(ctrl(Qt::Key_Tab)));
        QCOMPARE(island().tab(), shown.last());
        QCOMPARE(fake().island().haptics.taps, 1);
        // Qt reports Tab with Shift held as Key_Backtab, so going back has to be recognised by
        // that key and not by Key_Tab with Shift.
        QVERIFY(controller().handleKey(KeyPress{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, {}}));
        QCOMPARE(island().tab(), shown[shown.size() - 2]);
        island().setTab(shown.first());
        QVERIFY(controller().handleKey(KeyPress{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, {}}));
        QCOMPARE(island().tab(), shown.first());
        // Only the two attempts to go past an end have tapped. The successful step back in between
        // left the count at 1.
        QCOMPARE(fake().island().haptics.taps, 2);
        QVERIFY(controller().handleKey(ctrl(Qt::Key_Tab)));
        QCOMPARE(island().tab(), shown[1]);
        // Tab belongs to the island only with Ctrl. Alone or with Alt it returns false, so that
        // whoever has the focus can use it.
        QVERIFY(!controller().handleKey(KeyPress{Qt::Key_Tab, Qt::NoModifier, {}}));
        QVERIFY(!controller().handleKey(KeyPress{Qt::Key_Tab, Qt::AltModifier, {}}));
        // Digits count from one over the shown tabs, so 3 means index 2. There is no tab for 0,
        // and that key passes on.
        QVERIFY(controller().handleKey(ctrl(Qt::Key_3, u"3"_s)));
        QCOMPARE(island().tab(), shown[2]);
        QVERIFY(!controller().handleKey(ctrl(Qt::Key_0, u"0"_s)));
        QVERIFY(!controller().handleKey(ctrl(Qt::Key_Q, u"q"_s)));
        QVERIFY(!controller().handleKey(KeyPress{Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, u"1"_s}));
        QVERIFY(!controller().handleKey(KeyPress{Qt::Key_A, Qt::NoModifier, u"a"_s})); // typing passes on
        QVERIFY(island().isOpen());
    }

    void digitBeyondTheShownTabs() {
        // Hides everything but home and music. Ctrl+3 then names a tab that does not exist: the
        // key is still taken, so it reaches nobody else, but the tab stays.
        QStringList hidden = rawValues(tabs::all());
        hidden.removeAll(u"home"_s);
        hidden.removeAll(u"music"_s);
        Prefs::instance().setHiddenList(hidden);
        controller().open(Tab::home, true);
        QVERIFY(controller().handleKey(ctrl(Qt::Key_3, u"3"_s)));
        QCOMPARE(island().tab(), Tab::home);
        QVERIFY(controller().handleKey(ctrl(Qt::Key_2, u"2"_s)));
        QCOMPARE(island().tab(), Tab::music);
    }

    void keysThatClose_data() {
        // Key and modifiers travel as plain ints in the table and become flags again when the
        // KeyPress is built.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("chars");
        QTest::addColumn<bool>("settings");
        QTest::addRow("Escape") << int(Qt::Key_Escape) << 0 << QString() << false;
        QTest::addRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << u"w"_s << false;
        QTest::addRow("Ctrl+comma") << int(Qt::Key_Comma) << int(Qt::ControlModifier) << u","_s << true;
    }
    void keysThatClose() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, chars);
        QFETCH(bool, settings);
        QSignalSpy spy(&controller(), &IslandController::settingsRequested);
        controller().open(std::nullopt, true);
        QVERIFY(controller().handleKey(KeyPress{key, Qt::KeyboardModifiers(modifiers), chars}));
        QVERIFY(!island().isOpen());
        QVERIFY(!controller().focused()); // the focus went back
        // Only Ctrl+comma also asks for the settings, and it does so once; the other keys just
        // close.
        QCOMPARE(spy.count(), settings ? 1 : 0);
        // Keys of the closed island always pass on.
        QVERIFY(!controller().handleKey(KeyPress{key, Qt::KeyboardModifiers(modifiers), chars}));
        QVERIFY(!controller().handleKey(ctrl(Qt::Key_Tab)));
    }

    // ---- swipes ----

    void swipeChangesTheTabOncePerGesture() {
        controller().open(Tab::code, false);
        // 30 is below the threshold of 46, so nothing changes yet. Distances add up within a
        // gesture, and the next 20 make 50.
        controller().handleScroll(swipe(30, 0, Scroll::Phase::began));
        QCOMPARE(island().tab(), Tab::code);
        controller().handleScroll(swipe(20));
        QCOMPARE(island().tab(), Tab::assistant); // 50 > 46, fingers to the right: the next tab
        // Far enough for another change, but the gesture has already had its one. Only the ended
        // phase below makes the next swipe count.
        controller().handleScroll(swipe(80));
        QCOMPARE(island().tab(), Tab::assistant);
        controller().handleScroll(swipe(0, 0, Scroll::Phase::ended));
        controller().handleScroll(swipe(-50, 0, Scroll::Phase::began));
        QCOMPARE(island().tab(), Tab::code);
        controller().handleScroll(swipe(0, 0, Scroll::Phase::ended));
        // Mostly vertical scrolling, momentum and wheel notches never count.
        controller().handleScroll(swipe(15, 10, Scroll::Phase::began));
        controller().handleScroll(swipe(15, 10));
        controller().handleScroll(swipe(15, 10));
        controller().handleScroll(swipe(15, 10));
        // The four steps add up to 60 across, which is past 46, but also to 40 down, too much for
        // a sideways swipe.
        QCOMPARE(island().tab(), Tab::code);
        // The first event has the momentum flag set and the second is not precise. Each carries 90
        // across, so distance alone would have changed the tab.
        controller().handleScroll(Scroll{true, Scroll::Phase::changed, true, false, 90, 0});
        controller().handleScroll(Scroll{false, Scroll::Phase::none, false, false, 90, 0});
        QCOMPARE(island().tab(), Tab::code);
        // Natural scrolling reverses the direction.
        controller().handleScroll(swipe(0, 0, Scroll::Phase::ended));
        // The same 50 to the right led from code to assistant without the natural flag; with it
        // the tab before code is chosen, which is home.
        controller().handleScroll(Scroll{true, Scroll::Phase::began, false, true, 50, 0});
        QCOMPARE(island().tab(), Tab::home);
    }

    void swipeReaderMakesGestures() {
        QList<Scroll> out;
        SwipeReader reader([&](const Scroll &s) { out << s; });
        // The reader divides the raw values by 8: 248 becomes 31.0 across, and the 16 of the next
        // call becomes 2.0 down. The first event of a series begins a gesture.
        reader.feed(QPoint(240 + 8, 0), true, false);
        reader.feed(QPoint(160, 16), true, false);
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].phase, Scroll::Phase::began);
        QCOMPARE(out[0].dx, 31.0);
        QCOMPARE(out[1].phase, Scroll::Phase::changed);
        QCOMPARE(out[1].dy, 2.0);
        // Nothing here tells the reader that the fingers have lifted; it ends the gesture itself
        // after 0.18 s of silence, 0.17 + 0.01.
        advance(0.17);
        QCOMPARE(out.size(), 2);
        advance(0.01);
        QCOMPARE(out.size(), 3);
        QCOMPARE(out[2].phase, Scroll::Phase::ended);
        reader.feed(QPoint(0, 120), false, false); // a mouse wheel notch
        QCOMPARE(out.last().precise, false);
        // A step of 8 is no whole wheel notch of 120, so it starts a gesture even though the
        // device is not known to be a touchpad.
        reader.feed(QPoint(8, 0), false, false); // smooth scrolling of an unknown device
        QCOMPARE(out.last().phase, Scroll::Phase::began);
    }

    // ---- open, close, toggle ----

    void openClearsCardsButNotTheBadge() {
        island().showPopup(
            Popup{u"bell"_s, u"Hi"_s, u""_s, {}, u"Go"_s}, [] {}, 6);
        island().showBadge(Badge{u"speaker"_s, u"Muted"_s, std::nullopt}, 3);
        controller().open(Tab::music, false);
        QVERIFY(!island().hasPopup());
        // The card's action goes with the card; otherwise a callback could remain for something no
        // longer on the screen.
        QVERIFY(!island().popupGo());
        QVERIFY(island().hasBadge());
        QCOMPARE(island().popupSpring(), springs::open);
        advance(6.0); // the popup's pending removal finds nothing
        QVERIFY(island().isOpen());
    }

    void openWithEveryTabHidden() {
        Prefs::instance().setHiddenList(rawValues(tabs::all()));
        island().setTab(Tab::music);
        controller().open(std::nullopt, false);
        // There is no first shown tab to fall back to, so home is used even though it is hidden
        // itself.
        QCOMPARE(island().tab(), Tab::home);
    }

    void toggle() {
        controller().toggle(Tab::search);
        QVERIFY(island().isOpen());
        QCOMPARE(island().tab(), Tab::search);
        QVERIFY(controller().focused());
        // The tab asked for is already in front, so the second call closes the island and gives
        // the keyboard back.
        controller().toggle(Tab::search);
        QVERIFY(!island().isOpen());
        QVERIFY(!controller().focused());
        controller().open(Tab::home, false);
        // Open on another tab, toggle changes to the requested one instead of closing, and takes
        // the keyboard that open() had left alone.
        controller().toggle(Tab::search);
        QVERIFY(island().isOpen());
        QCOMPARE(island().tab(), Tab::search);
        QVERIFY(controller().focused());
    }

    void closeIfIdle() {
        controller().open(Tab::music, false);
        // Only the position is set, with no event, because closeIfIdle looks up the pointer by
        // itself. It is far away here, yet the music tab keeps the island open.
        pointer().at = QPointF(100, 800);
        controller().closeIfIdle();
        QVERIFY(island().isOpen());
        island().setTab(Tab::code);
        pointer().at = QPointF(756, 306);
        controller().closeIfIdle();
        QVERIFY(island().isOpen());
        pointer().at = QPointF(756, 316);
        // Closes within the call, without the 0.35 s delay. The margin is that of the hover: 10
        // below the edge stayed open above, 20 closes.
        controller().closeIfIdle();
        QVERIFY(!island().isOpen());
    }

    // ---- health cards ----

    void nudgeWaitsForThePointerToLeave() {
        int done = 0;
        pointer().at = QPointF(756, 50); // on the card (480 by 124)
        controller().showNudge(
            Nudge::move, [&] { ++done; }, 14);
        QCOMPARE(island().nudgeSpring(), springs::nudgeShow);
        QVERIFY(!controller().panel()->input().isEmpty());
        advance(14.0);
        QCOMPARE(done, 0);
        // The card's 14 s are over, but the pointer is still on it, so completion is put off. With
        // the pointer gone at 16 s it comes at 18 s and not at the moment of leaving.
        advance(2.0);
        QCOMPARE(done, 0);
        pointer().at = QPointF(756, 500);
        advance(1.0);
        QCOMPARE(done, 0);
        advance(1.0);
        QCOMPARE(done, 1);
        advance(10.0);
        // The callback runs once; the further 10 s show that no repeat is pending.
        QCOMPARE(done, 1);
    }

    void answeredNudgeNeverCompletes() {
        int done = 0;
        controller().showNudge(
            Nudge::water, [&] { ++done; }, 5);
        // Stands for the user's answer. The card's 5 s are still running, and their end must not
        // report the card as completed a second way.
        island().clearNudge();
        controller().refreshPassThrough();
        QVERIFY(controller().panel()->input().isEmpty());
        advance(10.0);
        QCOMPARE(done, 0);
    }

    void nudgeWhileOpenDoesNothing() {
        int done = 0;
        controller().open(std::nullopt, false);
        controller().showNudge(
            Nudge::eyes, [&] { ++done; }, 1);
        // A card asked for while the island is open is dropped, not kept for later, and its
        // callback is never called.
        QVERIFY(!island().nudge());
        advance(5.0);
        QCOMPARE(done, 0);
    }

    // ---- clock ----

    void clockRedrawsOncePerMinuteWhenIdle() {
        fake().clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 0, 10)));
        // Brings the island to the same time as the clock. Otherwise the first tick could find a
        // new minute and be counted.
        island().setNow(fake().clock.now());
        QSignalSpy spy(&island(), &Island::nowChanged);
        for (int i = 0; i < 49; ++i) {
            advance(1.0);
            controller().tick();
        }
        // 49 s after 9:00:10 it is 9:00:59, the last second of the same minute.
        QCOMPARE(spy.count(), 0);
        advance(1.0);
        controller().tick(); // 9:01:00
        QCOMPARE(spy.count(), 1);
        QCOMPARE(island().now().time(), QTime(9, 1));
        // Open, or with a countdown running, every second.
        controller().open(std::nullopt, false);
        spy.clear();
        advance(1.0);
        controller().tick();
        advance(1.0);
        controller().tick();
        // Two seconds give two changes although the controller's own timer runs as well: a second
        // tick at an unchanged time reports nothing.
        QCOMPARE(spy.count(), 2);
        // A jump of whole hours is a new minute too.
        controller().close();
        spy.clear();
        // An hour later the minute of the hour is the same, so comparing that number alone would
        // miss the jump.
        fake().clock.setNow(island().now().addSecs(3600));
        controller().tick();
        QCOMPARE(spy.count(), 1);
    }

    void closedTheClockSleepsUntilTheNextMinute() {
        // Driven by its own timer alone: closed, one wake at each new minute of the wall clock.
        controller().close();
        fake().clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 0, 10)));
        island().setNow(fake().clock.now());
        // The wall clock has just been moved by hand, so this tick lets the controller set its
        // wake by the new time: 50 s from 9:00:10 to 9:01:00.
        controller().tick();
        QSignalSpy spy(&island(), &Island::nowChanged);
        advance(49.9);
        QCOMPARE(spy.count(), 0);
        advance(0.1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(island().now().time(), QTime(9, 1));
        // Open, every second.
        controller().open(std::nullopt, false);
        spy.clear();
        advance(3.0);
        QCOMPARE(spy.count(), 3);
        // Closed again, and the wall clock set back an hour: seen at once, not a minute late.
        controller().close();
        advance(1.0);
        spy.clear();
        fake().clock.setNow(island().now().addSecs(-3600));
        // No time has been advanced since the clock was set, so the change itself must have woken
        // the controller.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(island().now().time().hour(), 8);
    }

    // ---- screens ----

    void followsThePointerToAnotherScreen() {
        fake().island().screens.set({notched, plain}, 0);
        QCOMPARE(controller().screen()->number, 1u);
        QSignalSpy placed(&island(), &Island::screenChanged);
        move(2000, 500);
        QCOMPARE(controller().screen()->number, 2u);
        QCOMPARE(island().notch(), QSizeF(0, 0));
        QCOMPARE(island().barHeight(), 24.0);
        // The panel is 800 wide and centred on the new screen: 1512 + (1920 - 800) / 2 = 2072.
        QCOMPARE(controller().panel()->frame(), QRect(2072, 0, 800, 366));
        QCOMPARE(placed.count(), 1);
        move(2100, 600);
        QCOMPARE(placed.count(), 1);
        controller().open(std::nullopt, false);
        // The pointer is back on the first screen, but an open island stays where it is.
        move(700, 500);
        QCOMPARE(controller().screen()->number, 2u);
        controller().close();
        Prefs::instance().setFollowMouse(false);
        // Now the island is closed and could follow; with the setting off it does not.
        move(700, 501);
        QCOMPARE(controller().screen()->number, 2u);
    }

    void screensChange() {
        // The list has a new order and another main screen, so staying put shows that the island
        // knows its display by id and not by its place in the list.
        fake().island().screens.set({plain, notched}, 0);
        QCOMPARE(controller().screen()->number, 1u); // the island stays on its display
        platform::Display moved = notched;
        moved.available = QRect(0, 40, 1512, 942);
        fake().island().screens.set({plain, moved}, 0);
        QCOMPARE(island().barHeight(), 40.0); // re-measured
        // Unplugged: the first screen with a camera housing, else the main screen.
        platform::Display other = plain;
        other.id = 3;
        // Display 1 is gone and neither of these has a housing, so index 1, the main screen,
        // decides: display 3.
        fake().island().screens.set({plain, other}, 1);
        QCOMPARE(controller().screen()->number, 3u);
        platform::Display housing = notched;
        housing.id = 4;
        // Display 3 is gone too. Display 2 is the main screen this time, but the housing of
        // display 4 goes first.
        fake().island().screens.set({plain, housing}, 0);
        QCOMPARE(controller().screen()->number, 4u);
    }
};

VELMORIX_TEST_MAIN(TestController)
#include "tst_controller.moc"
