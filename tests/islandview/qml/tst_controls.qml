import QtQuick
import QtTest
import Velmorix.Controls
import Velmorix.Core
import Velmorix.IslandView
import Velmorix.ViewTest

// The shared controls every tab reuses.
TestCase {
    id: test
    name: "SharedControls"
    width: 600
    height: 300
    visible: true
    when: windowShown

    Component { id: iconButton; IconButton { icon: "play.fill"; label: "Play"; size: 14 } }
    Component { id: pill; Pill { text: "Start 25 min" } }
    Component { id: field; Field { icon: "plus"; prompt: "Add a to-do" } }
    Component { id: tile; IconTile { icon: "heart.fill"; size: 40; first: "red"; second: "blue" } }
    Component { id: empty; Empty { icon: "globe"; title: "No local site is running"; width: 200; height: 200 } }

    SignalSpy { id: clicks; signalName: "clicked" }
    SignalSpy { id: submits; signalName: "submitted" }

    function init() {
        Fixture.reset();
        clicks.clear();
        submits.clear();
    }

    function test_iconButtonTakesItsWholeSquare() {
        const b = createTemporaryObject(iconButton, test);
        compare(b.width, 25);
        compare(b.height, 25);
        clicks.target = b;
        mouseClick(b, 2, 2); // a corner, far from the glyph
        compare(clicks.count, 1);
        mouseMove(b, 3, 22);
        verify(b.over);
    }

    function test_pillKeepsOneLineAndItsHeight() {
        const p = createTemporaryObject(pill, test, { maximumWidth: 120,
            text: "A label far too long to fit into one small capsule" });
        compare(p.height, 26);
        const label = findChild(p, "pillLabel");
        compare(label.lineCount, 1);
        verify(label.truncated);
        verify(p.width <= 120);
    }

    function test_pillColours_data() {
        return [
            { tag: "on keeps the accent while pressed", on: true, idle: "accent", pressed: "accent" },
            { tag: "off darkens while pressed", on: false, idle: 0.11, pressed: 0.22 },
        ];
    }

    function test_pillColours(data) {
        Prefs.palette = "ocean";
        const p = createTemporaryObject(pill, test, { on: data.on });
        const bg = findChild(p, "pillBackground");
        const expect = v => v === "accent" ? Palettes.current.accent : Qt.rgba(1, 1, 1, v);
        compare(bg.color, expect(data.idle));
        mousePress(p);
        compare(bg.color, expect(data.pressed));
        mouseRelease(p);
    }

    function test_fieldAutoFocusAndReturn() {
        const f = createTemporaryObject(field, test, { auto: true });
        submits.target = f;
        tryVerify(() => f.focused, 1000, "auto takes the focus once shown");
        f.submitted.connect(() => f.text = ""); // the caller empties it
        f.text = "Buy milk";
        keyClick(Qt.Key_Return);
        compare(submits.count, 1);
        compare(f.text, "");
        verify(f.focused, "the field keeps the focus for the next entry");
    }

    function test_fieldWithoutAutoLeavesTheFocus() {
        const f = createTemporaryObject(field, test, { auto: false });
        wait(50);
        verify(!f.focused);
    }

    function test_iconTileGeometry() {
        const t = createTemporaryObject(tile, test, { lit: false });
        compare(findChild(t, "tileFill").radius, 12);
        const s = findChild(t, "tileSymbol");
        compare(s.size, 20);
        verify(!s.gradient, "not lit: no tint colours on the symbol");
        compare(s.opacity, 0.7);
        t.lit = true;
        verify(s.gradient);
    }

    function test_emptyWrapsLongText() {
        const e = createTemporaryObject(empty, test, {
            text: "Run your project, it shows up here by itself. It may take a few seconds to appear." });
        const texts = [];
        for (const t of [findChild(e, "emptyText")])
            texts.push(t);
        verify(texts[0].lineCount > 1);
        compare(texts[0].horizontalAlignment, Text.AlignHCenter);
        verify(texts[0].width <= 200);
    }
}
