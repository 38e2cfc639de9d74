// The island's geometry on described screens: notch and menu bar, the panel's frame, the grown
// island rectangle, the choice of screen, the conversion to X11 pixels and the outline.

#include "island/Island/placement.h"
#include "testmain.h"

using namespace velmorix;
using namespace velmorix::placement;

namespace {
/// A screen at the origin, y up, with a menu bar `bar` high and optional camera housing.
ScreenInfo screen(double width, double height, double bar, double inset = 0, double left = -1, double right = -1) {
    ScreenInfo s;
    s.number = 1;
    s.frame = QRectF(0, 0, width, height);
    s.visibleFrame = QRectF(0, 0, width, height - bar);
    s.safeAreaTop = inset;
    if (left >= 0)
        s.auxLeft = QRectF(0, height - inset, left, inset);
    if (right >= 0)
        s.auxRight = QRectF(width - right, height - inset, right, inset);
    return s;
}
} // namespace

Q_DECLARE_METATYPE(velmorix::ScreenInfo)

class TestPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void measure_data() {
        QTest::addColumn<ScreenInfo>("screen");
        QTest::addColumn<QSizeF>("notch");
        QTest::addColumn<double>("bar");
        QTest::addRow("notched, 37 bar") << screen(1512, 982, 37, 32, 654, 654) << QSizeF(208, 32) << 37.0;
        QTest::addRow("external, 22 bar") << screen(1920, 1080, 22) << QSizeF(0, 0) << 24.0;
        QTest::addRow("hidden menu bar") << screen(1920, 1080, 0) << QSizeF(0, 0) << 24.0;
        QTest::addRow("inset without right area") << screen(1512, 982, 37, 32, 654) << QSizeF(0, 0) << 37.0;
        QTest::addRow("desktop panel of 32") << screen(1920, 1080, 32) << QSizeF(0, 0) << 32.0;
    }
    void measure() {
        QFETCH(ScreenInfo, screen);
        QFETCH(QSizeF, notch);
        QFETCH(double, bar);
        QCOMPARE(placement::measure(screen), (Measure{notch, bar}));
    }

    void panelFrameAndPixels() {
        const ScreenInfo s = screen(1512, 982, 24);
        QCOMPARE(panelFrame(s), QRectF(356, 616, 800, 366));
        // On X11 the same screen is the display at (0, 0): the panel sits at y 0.
        const QList<platform::Display> displays{{1, QRect(0, 0, 1512, 982), QRect(0, 24, 1512, 958)}};
        const auto described = describe(displays, 0);
        QCOMPARE(described.size(), 1);
        QCOMPARE(described[0].frame, QRectF(0, 0, 1512, 982));
        QCOMPARE(described[0].visibleFrame, QRectF(0, 0, 1512, 958));
        QCOMPARE(toDown(panelFrame(described[0]), flipLine(displays, 0)), QRectF(356, 0, 800, 366));
    }

    void secondDisplayBesideAndAbove() {
        // A second display to the right, its top 200 pixels higher than the main one's.
        const QList<platform::Display> displays{{1, QRect(0, 200, 1920, 1080), QRect(0, 232, 1920, 1048)},
                                                {2, QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};
        const auto s = describe(displays, 0);
        QCOMPARE(s[0].frame, QRectF(0, 0, 1920, 1080));
        QCOMPARE(s[1].frame, QRectF(1920, 256, 1280, 1024));
        QCOMPARE(placement::measure(s[0]).barHeight, 32.0);
        QCOMPARE(toDown(panelFrame(s[1]), flipLine(displays, 0)), QRectF(2160, 0, 800, 366));
        QCOMPARE(screenAt(s, toUp(QPointF(2000, 10), flipLine(displays, 0))), std::optional<qsizetype>(1));
        QCOMPARE(screenAt(s, toUp(QPointF(100, 300), flipLine(displays, 0))), std::optional<qsizetype>(0));
        QCOMPARE(screenAt(s, toUp(QPointF(100, 50), flipLine(displays, 0))), std::nullopt); // above the main one
    }

    void screenAtTheEdges_data() {
        // The main display, one to its right whose top is 200 pixels higher, and one below the
        // main one; the points are X11 pixels.
        QTest::addColumn<QPointF>("pixel");
        QTest::addColumn<int>("screen"); // -1: none
        QTest::addRow("top row of the main one") << QPointF(100, 200) << 0;
        QTest::addRow("the row above it") << QPointF(100, 199) << -1;
        QTest::addRow("bottom row of the main one") << QPointF(100, 1279) << 0;
        QTest::addRow("top row of the one below") << QPointF(100, 1280) << 2;
        QTest::addRow("its bottom row") << QPointF(100, 2359) << 2;
        QTest::addRow("below everything") << QPointF(100, 2360) << -1;
        QTest::addRow("right column of the main one") << QPointF(1919, 500) << 0;
        QTest::addRow("left column of the right one") << QPointF(1920, 500) << 1;
        QTest::addRow("top row of the right one") << QPointF(2000, 0) << 1;
        QTest::addRow("top left pixel of the right one") << QPointF(1920, 0) << 1;
        QTest::addRow("its bottom right pixel") << QPointF(3199, 1023) << 1;
        QTest::addRow("right of everything") << QPointF(3200, 10) << -1;
        QTest::addRow("below the right one") << QPointF(2000, 1024) << -1;
    }
    void screenAtTheEdges() {
        QFETCH(QPointF, pixel);
        QFETCH(int, screen);
        const QList<platform::Display> displays{{1, QRect(0, 200, 1920, 1080), QRect(0, 232, 1920, 1048)},
                                                {2, QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)},
                                                {3, QRect(0, 1280, 1920, 1080), QRect(0, 1280, 1920, 1080)}};
        const auto found = screenAt(describe(displays, 0), toUp(pixel, flipLine(displays, 0)));
        QCOMPARE(found, screen < 0 ? std::nullopt : std::optional<qsizetype>(screen));
    }

    void hoverArea() {
        // The closed island of 256 by 37 on a 1512 by 982 screen, grown by 1.
        const QRectF r = grown(islandRect(screen(1512, 982, 37), QSizeF(256, 37)), 1);
        QCOMPARE(r, QRectF(627, 944, 258, 40));
        QVERIFY(contains(r, QPointF(627, 944)));
        QVERIFY(contains(r, QPointF(884.5, 983.5)));
        QVERIFY(!contains(r, QPointF(626.5, 960)));
        QVERIFY(!contains(r, QPointF(700, 943.5)));
    }

    void startScreen() {
        const ScreenInfo plain = screen(1920, 1080, 24);
        const ScreenInfo notched = screen(1512, 982, 37, 32, 654, 654);
        QCOMPARE(placement::startScreen({plain, notched}, 0), std::optional<qsizetype>(1));
        QCOMPARE(placement::startScreen({plain, plain}, 1), std::optional<qsizetype>(1));
        QCOMPARE(placement::startScreen({}, 0), std::nullopt);
    }

    void outline() {
        // 20 high with radius 26: the corners use 10, half the height.
        const QRectF rect(10, 0, 100, 20);
        const QPainterPath p = notchPath(rect, 26, 6);
        QCOMPARE(QPointF(p.elementAt(0)), QPointF(4, 0));     // the shoulder's start
        QCOMPARE(QPointF(p.elementAt(3)), QPointF(10, 6));    // down the left side after the flare
        QCOMPARE(QPointF(p.elementAt(4)), QPointF(10, 10));   // the corner begins at maxY - r
        QCOMPARE(QPointF(p.elementAt(5)), QPointF(10, 16.5)); // control point at 0.35 r
        QCOMPARE(QPointF(p.elementAt(7)), QPointF(20, 20));
        QCOMPARE(p.boundingRect(), QRectF(4, 0, 112, 20));
        QVERIFY(p.contains(QPointF(60, 19)));
        QVERIFY(!p.contains(QPointF(10.5, 19.5)));
    }
};

VELMORIX_TEST_MAIN(TestPlacement)
#include "tst_placement.moc"
