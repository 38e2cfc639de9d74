// The symbol table: every name the island's views and their neighbours use has a picture, an
// unknown name still draws the neutral glyph, and pictures take the colours they are asked for.
#include "island/Controls/symbols.h"
#include "app/core/tab.h"
#include "testmain.h"

#include <QtCore/QFile>

using namespace velmorix;
using namespace Qt::StringLiterals;

class TestSymbols : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyNameHasAPicture_data();
    void everyNameHasAPicture();
    void tableFilesExist();
    void unknownNameDrawsTheNeutralGlyph();
    void paintsColourAndGradient();
    void imageUrlsRoundTrip();
    void glowSpreadsAroundTheSymbol();
};

void TestSymbols::everyNameHasAPicture_data() {
    QTest::addColumn<QString>("name");
    QStringList names;
    for (Tab t : tabs::all())
        names << tabs::symbol(t);
    // Signs, popups, cards, the tab bar and the tabs' controls.
    names << u"gearshape.fill"_s << u"timer"_s << u"video.fill"_s << u"hand.raised.fill"_s << u"checkmark.circle.fill"_s
          << u"ellipsis"_s << u"mic.fill"_s << u"waveform"_s << u"sun.max.fill"_s << u"circle.hexagongrid.fill"_s
          << u"sparkle"_s << u"apple.intelligence"_s << u"hand.point.up.left.fill"_s << u"lock.fill"_s << u"play.fill"_s
          << u"pause.fill"_s << u"forward.fill"_s << u"backward.fill"_s << u"cup.and.saucer.fill"_s << u"circle"_s
          << u"plus"_s << u"trash"_s << u"xmark"_s << u"doc.on.doc"_s << u"globe"_s << u"terminal"_s << u"text.quote"_s
          << u"text.viewfinder"_s << u"stop.circle.fill"_s << u"bell.fill"_s << u"bell.slash"_s
          << u"bolt.horizontal.circle.fill"_s << u"hexagon.fill"_s << u"chevron.right"_s << u"music.note"_s
          << u"calendar"_s;
    // The row tag is the symbol's own name, so a failing row tells which name has no picture.
    for (const QString &n : names)
        QTest::newRow(qPrintable(n)) << n;
}

// Three steps, because file() answers even an unknown name with the path of missing.svg, as the
// neutral glyph test shows. Checking only that the file exists would therefore let a forgotten
// name pass.
void TestSymbols::everyNameHasAPicture() {
    QFETCH(QString, name);
    QVERIFY(symbols::known(name));
    QVERIFY(!symbols::file(name).endsWith(u"/missing.svg"_s));
    QVERIFY(QFile::exists(symbols::file(name)));
}

// Goes through the table itself, so an entry that the list of used names above leaves out is
// checked too.
void TestSymbols::tableFilesExist() {
    for (const QString &n : symbols::names())
        QVERIFY2(QFile::exists(symbols::file(n)), qPrintable(n + u" → "_s + symbols::file(n)));
}

void TestSymbols::unknownNameDrawsTheNeutralGlyph() {
    QVERIFY(!symbols::known(u"no.such.symbol"_s));
    QVERIFY(symbols::file(u"no.such.symbol"_s).endsWith(u"/missing.svg"_s));
    const QImage image = symbols::render(u"no.such.symbol"_s, 32, Qt::white);
    int covered = 0;
    // Counts pixels that are more than half opaque, so faint edge pixels don't add up to a
    // picture. The limit of 40 is about 4 percent of the 32 × 32 = 1024 pixels.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            covered += qAlpha(image.pixel(x, y)) > 128;
    QVERIFY2(covered > 40, "the neutral glyph is drawn, not an empty square");
}

void TestSymbols::paintsColourAndGradient() {
    const QImage plain = symbols::render(u"hexagon.fill"_s, 40, QColor(255, 181, 71));
    // The middle of the hexagon is fully covered, so the colour must come out exactly; an edge
    // pixel would be blended.
    const QColor centre = QColor::fromRgba(plain.pixel(20, 20));
    QCOMPARE(centre, QColor(255, 181, 71));
    QCOMPARE(qAlpha(plain.pixel(0, 0)), 0); // outside the shape stays clear

    const QImage tinted = symbols::render(u"hexagon.fill"_s, 40, QColor(255, 0, 0), QColor(0, 0, 255));
    // Both samples lie on the middle column, a little inside the top and bottom edges. A linear
    // blend over all 40 rows gives about 230 red and 26 blue at row 4, and about 32 red and 223
    // blue at row 35, so the limits 200 and 60 leave some room.
    const QColor top = QColor::fromRgba(tinted.pixel(20, 4));
    const QColor bottom = QColor::fromRgba(tinted.pixel(20, 35));
    QVERIFY(top.red() > 200 && top.blue() < 60);
    QVERIFY(bottom.blue() > 200 && bottom.red() < 60);
}

void TestSymbols::imageUrlsRoundTrip() {
    SymbolProvider provider;
    const QUrl url = Symbols::instance().gradient(u"heart.fill"_s, 24, QColor(255, 143, 163), QColor(232, 57, 92));
    QCOMPARE(url.scheme(), u"image"_s);
    QCOMPARE(url.host(), u"symbol"_s);
    QSize size;
    // Qt Quick hands a provider the part after the host without its slash, hence mid(1). The
    // requested size is left unset, so the 24 × 24 result has to come from the URL.
    const QImage image = provider.requestImage(url.path().mid(1), &size, QSize());
    QCOMPARE(size, QSize(24, 24));
    QVERIFY(!image.isNull());
    bool painted = false;
    // Both loops test the flag, so one strongly opaque pixel ends the whole search.
    for (int y = 0; y < 24 && !painted; ++y)
        for (int x = 0; x < 24 && !painted; ++x)
            painted = qAlpha(image.pixel(x, y)) > 200;
    QVERIFY(painted);
}

void TestSymbols::glowSpreadsAroundTheSymbol() {
    const QImage sharp = symbols::render(u"hexagon.fill"_s, 20, Qt::white);
    const QImage glow = symbols::glow(u"hexagon.fill"_s, 20, Qt::white, 6);
    // The radius is added twice on each side: 20 + 4 * 6 = 44. The symbol's own square therefore
    // starts at 12, and its centre moves from 10 to 22.
    QCOMPARE(glow.size(), QSize(20 + 4 * 6, 20 + 4 * 6));
    // Light reaches past the symbol's own square, and the centre is softer than the sharp symbol.
    QVERIFY(qAlpha(glow.pixel(12 - 4, 22)) > 0);
    QVERIFY(qAlpha(glow.pixel(22, 22)) <= qAlpha(sharp.pixel(10, 10)));
    // The glow has to fade out before the corner of the image.
    QCOMPARE(qAlpha(glow.pixel(0, 0)), 0);
}

VELMORIX_TEST_MAIN(TestSymbols)
#include "tst_symbols.moc"
