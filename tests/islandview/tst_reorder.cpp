// The tab bar's press-and-drag reorder, on the fake clock: when a press lifts a tab, how the lifted
// tab follows the pointer, when it swaps, what is stored, and which clicks still select.
#include "app/core/prefs.h"
#include "island/IslandView/tabreorder.h"
#include "testmain.h"

#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace velmorix::platform;
using namespace Qt::StringLiterals;

namespace {
// Three buttons 29 by 26 points, 2 apart, as the bar lays them out.
constexpr double pitch = 31;
QRectF cell(int i) { return QRectF(12 + i * pitch, 4, 29, 26); }
double centre(int i) { return cell(i).center().x(); }
constexpr double y = 17;
} // namespace

class TestReorder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void liftNeedsTimeAndTravel_data();
    void liftNeedsTimeAndTravel();
    void liftedTabFollowsTheWholeTravel();
    void swapsOncePerNeighbourAndStoresTheOrder();
    void swapZoneIsNarrowerThanTheButton();
    void clicksRightAfterADropAreIgnored();
    void pressOutsideTheTabsNeverLifts();
    void abandonEndsTheHoldAndWritesNothingMore();

private:
    void layOut(TabReorder &r, const QStringList &order);
};

void TestReorder::init() {
    fake().reset();
    Prefs::instance().setOrder({});
}

void TestReorder::layOut(TabReorder &r, const QStringList &order) {
    for (int i = 0; i < order.size(); ++i)
        r.setFrame(order[i], cell(i));
    r.keepFrames(order);
}

void TestReorder::liftNeedsTimeAndTravel_data() {
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<double>("travel");
    QTest::addColumn<bool>("lifts");
    QTest::addRow("quick drag, 0.1 s") << 100 << 10.0 << false;
    QTest::addRow("0.3 s, no real move") << 300 << 3.0 << false;
    QTest::addRow("0.3 s, 4 points") << 300 << 4.0 << true;
    QTest::addRow("0.3 s, 4 points left") << 300 << -4.0 << true;
    QTest::addRow("just short of 0.3 s") << 299 << 10.0 << false;
}

void TestReorder::liftNeedsTimeAndTravel() {
    QFETCH(int, waitMs);
    QFETCH(double, travel);
    QFETCH(bool, lifts);
    TabReorder r;
    layOut(r, {u"home"_s, u"code"_s, u"assistant"_s});
    QSignalSpy lifted(&r, &TabReorder::lifted);
    r.press({centre(1), y});
    QCOMPARE(r.pressed(), u"code"_s);
    fake().clock.advance(std::chrono::milliseconds(waitMs));
    QCOMPARE(r.drag({centre(1) + travel, y}), lifts);
    QCOMPARE(r.held(), lifts ? u"code"_s : QString());
    QCOMPARE(lifted.size(), lifts ? 1 : 0);
    QCOMPARE(r.release(), lifts); // a drop is no click; an unlifted release is
}

void TestReorder::liftedTabFollowsTheWholeTravel() {
    TabReorder r;
    layOut(r, {u"home"_s, u"code"_s, u"assistant"_s});
    r.press({centre(1), y});
    fake().clock.advance(std::chrono::milliseconds(100));
    QVERIFY(!r.drag({centre(1) + 10, y})); // moved early: nothing lifts yet
    fake().clock.advance(std::chrono::milliseconds(200));
    QVERIFY(r.drag({centre(1) + 12, y})); // the first drag after 0.3 s lifts
    QCOMPARE(r.held(), u"code"_s);
    QCOMPARE(r.start(), centre(1));
    QCOMPARE(r.shift(), 12.0); // travel since the mouse-down, not since the lift
}

void TestReorder::swapsOncePerNeighbourAndStoresTheOrder() {
    TabReorder r;
    QStringList order{u"home"_s, u"code"_s, u"assistant"_s};
    layOut(r, order);
    QSignalSpy swaps(&r, &TabReorder::swapped);
    r.press({centre(0), y});
    fake().clock.advance(std::chrono::milliseconds(300));
    QVERIFY(r.drag({centre(0) + 5, y}));
    QCOMPARE(swaps.size(), 0);
    QVERIFY(r.drag({centre(0) + pitch, y})); // over "code"
    QCOMPARE(swaps.size(), 1);
    QCOMPARE(swaps[0][0].toString(), u"home"_s);
    QCOMPARE(swaps[0][1].toString(), u"code"_s);
    QCOMPARE(Prefs::instance().shownTabNames().mid(0, 3), (QStringList{u"code"_s, u"home"_s, u"assistant"_s}));
    QVERIFY(Prefs::instance().order().startsWith(u"code"_s));

    // The layout moves "home" into the second slot; hovering over "code" again does not swap back.
    layOut(r, {u"code"_s, u"home"_s, u"assistant"_s});
    QVERIFY(r.drag({centre(0) + pitch - 3, y}));
    QVERIFY(r.drag({centre(0) + pitch + 2, y}));
    QCOMPARE(swaps.size(), 1);
    // Passing over "assistant" swaps with it, and coming back over "code" is a new target.
    QVERIFY(r.drag({centre(0) + 2 * pitch, y}));
    QCOMPARE(swaps.size(), 2);
    QCOMPARE(Prefs::instance().shownTabNames().mid(0, 3), (QStringList{u"code"_s, u"assistant"_s, u"home"_s}));
    layOut(r, {u"code"_s, u"assistant"_s, u"home"_s});
    QVERIFY(r.drag({centre(0), y}));
    QCOMPARE(swaps.size(), 3);
    QCOMPARE(Prefs::instance().shownTabNames().mid(0, 3), (QStringList{u"home"_s, u"code"_s, u"assistant"_s}));
    QVERIFY(r.release());
}

void TestReorder::swapZoneIsNarrowerThanTheButton() {
    TabReorder r;
    layOut(r, {u"home"_s, u"code"_s});
    QSignalSpy swaps(&r, &TabReorder::swapped);
    r.press({centre(0), y});
    fake().clock.advance(std::chrono::milliseconds(300));
    // The lifted centre reaches 3 points into "code": outside its zone (4 points in).
    QVERIFY(r.drag({cell(1).left() + 3, y}));
    QCOMPARE(swaps.size(), 0);
    QVERIFY(r.drag({cell(1).left() + 5, y + 50})); // 5 points in, well below the bar: still in reach
    QCOMPARE(swaps.size(), 1);
}

void TestReorder::clicksRightAfterADropAreIgnored() {
    TabReorder r;
    layOut(r, {u"home"_s, u"code"_s});
    QVERIFY(r.settled());
    r.press({centre(0), y});
    fake().clock.advance(std::chrono::milliseconds(300));
    QVERIFY(r.drag({centre(0) + 6, y}));
    QVERIFY(r.release());
    QVERIFY(!r.settled());
    fake().clock.advance(std::chrono::milliseconds(250));
    QVERIFY(!r.settled());
    fake().clock.advance(std::chrono::milliseconds(1));
    QVERIFY(r.settled());
}

void TestReorder::pressOutsideTheTabsNeverLifts() {
    TabReorder r;
    layOut(r, {u"home"_s, u"code"_s});
    r.press({cell(1).right() + 20, y}); // the gear reports no frame
    QCOMPARE(r.pressed(), QString());
    fake().clock.advance(std::chrono::milliseconds(500));
    QVERIFY(!r.drag({0, y}));
    QVERIFY(!r.release());
}

void TestReorder::abandonEndsTheHoldAndWritesNothingMore() {
    TabReorder r;
    layOut(r, {u"home"_s, u"code"_s});
    r.press({centre(0), y});
    fake().clock.advance(std::chrono::milliseconds(300));
    QVERIFY(r.drag({centre(0) + 5, y}));
    r.abandon();
    QCOMPARE(r.held(), QString());
    QVERIFY(!r.drag({centre(1), y}));
    QVERIFY(Prefs::instance().order().isEmpty());
}

VELMORIX_TEST_MAIN(TestReorder)
#include "tst_reorder.moc"
