import QtQuick
import QtTest
import Velmorix.Core
import Velmorix.Island
import Velmorix.IslandView
import Velmorix.ViewTest

// The tab bar: split around the notch, the gear at the end, and the press-and-drag reorder as the
// pointer does it.
TestCase {
    id: test
    name: "TabBar"
    width: 800
    height: 100
    visible: true
    when: windowShown

    Component {
        id: barView
        TabBar {
            width: 720
            height: 34
        }
    }

    SignalSpy {
        id: selected
        signalName: "selected"
    }
    SignalSpy {
        id: settings
        signalName: "settingsClicked"
    }

    property TabBar bar: null

    function init() {
        Fixture.reset();
        Fixture.setLooks(true, false);
    }

    function make(notch) {
        bar = createTemporaryObject(barView, test, { notchWidth: notch, current: "home" });
        verify(bar);
        selected.clear();
        settings.clear();
        selected.target = bar;
        settings.target = bar;
    }

    function button(tab) {
        const b = findChild(bar, "tab-" + tab);
        verify(b, "no button for " + tab);
        return b;
    }

    function centre(item) {
        return item.mapToItem(bar, item.width / 2, item.height / 2);
    }

    function test_split_data() {
        return [
            { tag: "13 tabs: 7 left, 6 and the gear right", hide: [], left: 7 },
            { tag: "12 tabs: 6 and 6", hide: ["system"], left: 6 },
            { tag: "1 tab: it left, the gear alone right", hide: ["code", "assistant", "music", "search", "calendar",
              "todo", "notes", "clipboard", "shelf", "tools", "health", "system"], left: 1 },
        ];
    }

    function test_split(data) {
        Prefs.hidden = data.hide;
        make(180);
        const tabs = Prefs.shownTabs;
        const notchLeft = (720 - 180) / 2, notchRight = notchLeft + 180;
        for (let i = 0; i < tabs.length; ++i) {
            const b = button(tabs[i]);
            verify(b.visible);
            if (i < data.left)
                verify(b.x + b.width <= notchLeft, tabs[i] + " sits left of the notch");
            else
                verify(b.x >= notchRight, tabs[i] + " sits right of the notch");
        }
        const gear = findChild(bar, "gear");
        verify(gear.x >= notchRight);
        const last = button(tabs[tabs.length - 1]);
        verify(gear.x > last.x, "the gear comes last");
        for (const hidden of data.hide)
            verify(!button(hidden).visible);
        // The halves are centred in their sides.
        const first = button(tabs[0]);
        const leftEnd = button(tabs[data.left - 1]);
        fuzzyCompare(first.x - 12, notchLeft - (leftEnd.x + leftEnd.width) , 1);
    }

    function test_oneRowWithoutNotch() {
        make(0);
        const tabs = Prefs.shownTabs;
        for (let i = 1; i < tabs.length; ++i)
            compare(button(tabs[i]).x - button(tabs[i - 1]).x, 35); // 29 wide, 6 apart
        const gear = findChild(bar, "gear");
        compare(gear.x - button(tabs[tabs.length - 1]).x, 35);
        fuzzyCompare(button(tabs[0]).x, 720 - (gear.x + gear.width), 1); // centred
    }

    function test_clickSelectsAndGearOpensSettings() {
        make(0);
        const p = centre(button("music"));
        mouseClick(bar, p.x, p.y);
        compare(selected.count, 1);
        compare(selected.signalArguments[0][0], "music");
        const g = centre(findChild(bar, "gear"));
        mouseClick(bar, g.x, g.y);
        compare(settings.count, 1);
        compare(selected.count, 1);
    }

    function test_dragReordersAndTheDropIsNoClick() {
        make(0);
        const from = centre(button("home"));
        const over = centre(button("code"));
        mousePress(bar, from.x, from.y);
        Fixture.advance(300);
        mouseMove(bar, from.x + 5, from.y);
        verify(button("home").lifted, "held long enough and moved: the tab lifts");
        mouseMove(bar, over.x, over.y);
        compare(Prefs.shownTabs[0], "code");
        compare(Prefs.shownTabs[1], "home");
        compare(Prefs.order[0], "code");
        mouseRelease(bar, over.x, over.y);
        verify(!button("home").lifted);
        compare(selected.count, 0); // the drop selects nothing
        // A click right after the drop is ignored; a moment later it selects.
        const music = centre(button("music"));
        mouseClick(bar, music.x, music.y);
        compare(selected.count, 0);
        Fixture.advance(260);
        mouseClick(bar, music.x, music.y);
        compare(selected.count, 1);
    }

    function test_quickDragDoesNotLift() {
        make(0);
        const from = centre(button("home"));
        mousePress(bar, from.x, from.y);
        Fixture.advance(100);
        mouseMove(bar, from.x + 20, from.y);
        verify(!button("home").lifted);
        mouseRelease(bar, from.x + 20, from.y);
        compare(Prefs.order.length, 0);
    }
}
