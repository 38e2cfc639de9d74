import QtQuick
import QtTest
import Velmorix.Core
import Velmorix.Island
import Velmorix.IslandView
import Velmorix.Organiser
import Velmorix.ViewTest

// The home tab, clicked as the user clicks it: its shortcuts into the other tabs, the focus
// countdown, the agenda with its Join and check circles, and what it shows with nothing to show.
TestCase {
    id: test
    name: "HomeTab"
    width: 680
    height: 234
    visible: true
    when: windowShown

    Component {
        id: home
        HomeTab {
            width: 680
            height: 234
        }
    }

    function init() {
        Fixture.reset();
        Fixture.setNow(new Date(2025, 0, 15, 10, 0)); // a Wednesday
        Fixture.open("home");
    }

    function make() {
        const t = createTemporaryObject(home, test);
        verify(t);
        return t;
    }
    function child(t, name) {
        const item = findChild(t, name);
        verify(item, "no " + name);
        return item;
    }
    /// The agenda's rows, top to bottom.
    function rows(t) {
        const list = child(t, "agendaList");
        const out = [];
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const r = list.contentItem.children[i];
            if (r.objectName === "agendaRow" && r.visible)
                out.push(r);
        }
        return out.sort((a, b) => a.y - b.y);
    }

    function test_tapsSwitchTabs_data() {
        return [
            { tag: "the song row, right of the titles", song: true, item: "songRow", tab: "music" },
            { tag: "the music link", song: false, item: "musicLink", tab: "music" },
            { tag: "the agenda's date", song: false, item: "agendaHeader", tab: "calendar" },
            { tag: "the statistics heading", song: false, item: "systemLink", tab: "system" },
            { tag: "the shelf tile", song: false, item: "shelfTile", tab: "shelf" },
            { tag: "the clipboard tile", song: false, item: "clipboardTile", tab: "clipboard" },
        ];
    }
    function test_tapsSwitchTabs(data) {
        Fixture.provideTabViews(true);
        if (data.song)
            Fixture.playMusic("Song");
        const t = make();
        const item = child(t, data.item);
        verify(item.visible && item.enabled);
        const step = Island.step;
        mouseClick(item, item.width - 3, item.height / 2);
        compare(Island.tab, data.tab);
        compare(Island.step, step, "a shortcut keeps the direction of the last tab change");
    }

    function test_shortcutsWithoutAViewAreDisabled() {
        // Today only some tabs have their view; a shortcut into an empty page is not offered.
        Fixture.playMusic("Song");
        const t = make();
        const links = [["songRow", "music"], ["systemLink", "system"], ["shelfTile", "shelf"],
                       ["clipboardTile", "clipboard"], ["agendaHeader", "calendar"]];
        for (const [name, tab] of links) {
            const item = child(t, name);
            const built = IslandViews.tabView(tab) !== "";
            compare(item.enabled, built, name);
            mouseClick(item);
            compare(Island.tab, built ? tab : "home", name);
            Fixture.open("home");
        }
        // A player that is not followed yet offers no buttons that do nothing.
        compare(child(t, "transport").enabled, Home.playerFollowed);
        Fixture.forgetSong();
        compare(child(t, "openMusic").enabled, Home.playerFollowed);
    }

    function test_focusCardStartsTwentyFiveMinutes() {
        const t = make();
        const text = child(t, "focusText");
        const button = child(t, "focusButton");
        const ring = child(t, "ring");
        compare(text.text, "Focus");
        compare(button.text, "Start 25 min");
        compare(child(t, "ringSymbol").name, "timer");
        compare(ring.fraction, 0);

        mouseClick(button);
        verify(CountdownTimer.running);
        compare(CountdownTimer.total, 1500);
        compare(CountdownTimer.phaseTitle, "Focus");
        compare(text.text, "25:00");
        compare(button.text, "Stop");
        compare(ring.fraction, 1);

        // With 10 of the 25 minutes left, the arc spans 40 percent of the circle.
        Fixture.advance(15 * 60 * 1000);
        compare(text.text, "10:00");
        fuzzyCompare(ring.fraction, 0.4, 0.001);

        mouseClick(button);
        verify(!CountdownTimer.running);
        compare(text.text, "Focus");
    }

    function test_theFocusEndsInABreakWithTheCup() {
        const t = make();
        mouseClick(child(t, "focusButton"));
        Fixture.advance(25 * 60 * 1000 + 500);
        tryVerify(() => Home.resting);
        compare(child(t, "ringSymbol").name, "cup.and.saucer.fill");
    }

    function test_agendaShowsItsRows() {
        Fixture.addMeeting(45, false);
        Fixture.addReminder("Call mum", 8 * 60, false);     // 18:00 today
        Fixture.addReminder("Told already", 30, true);
        Fixture.addTodo("Renew the passport", -2, true);  // overdue
        Fixture.addTodo("Buy milk", 0, false);
        Fixture.addTodo("Next week", 7, true);            // not today's
        const t = make();
        verify(!child(t, "agendaEmpty").visible);
        let r = [];
        tryVerify(() => (r = rows(t)).length === 4);
        const texts = r.map(row => findChild(row, "rowText").text);
        compare(texts, ["Design review", "Call mum", "Renew the passport", "Buy milk"]);
        compare(findChild(r[0], "rowTime").text, "in 45 min");
        verify(findChild(r[1], "rowTime").text.indexOf("6:00") === 0);
        compare(findChild(r[2], "rowTime").text, "late");
        compare(findChild(r[2], "rowTime").color, Home.lateColor);
        compare(findChild(r[3], "rowTime").text, "");
        // Meetings and reminders have a marker; to-dos have a circle that marks them done.
        verify(!findChild(r[0], "markDone").visible);
        verify(findChild(r[3], "markDone").visible);
        mouseClick(findChild(r[3], "markDone"));
        verify(Fixture.todoDone("Buy milk"));
        tryVerify(() => rows(t).length === 3);

        // The minutes move on with the island's clock.
        Fixture.advance(10 * 60 * 1000);
        tryCompare(findChild(rows(t)[0], "rowTime"), "text", "in 35 min");
    }

    function test_joinOpensTheMeetingLinkAndClosesTheIsland() {
        Fixture.addMeeting(3, true);
        const t = make();
        let r = [];
        tryVerify(() => (r = rows(t)).length === 1);
        const join = findChild(r[0], "join");
        verify(join.visible);
        compare(join.text, "Join");
        verify(!findChild(r[0], "rowTime").visible);
        mouseClick(join);
        compare(Fixture.opened(), ["https://meet.example.org/abc"]);
        tryVerify(() => !Island.open);
    }

    function test_theDateHeader_data() {
        return [
            { tag: "english", language: "en", region: "US", weekday: "Wednesday", month: "January" },
            // The language's names, whatever the region.
            { tag: "turkish in germany", language: "tr", region: "DE", weekday: "Çarşamba", month: "Ocak" },
        ];
    }
    function test_theDateHeader(data) {
        Fixture.setLocale(data.language, data.region);
        const t = make();
        compare(child(t, "dayNumber").text, "15");
        compare(child(t, "weekday").text, data.weekday);
        compare(child(t, "month").text, data.month);
    }

    function test_emptyForms() {
        const t = make();
        verify(child(t, "musicEmpty").visible);
        verify(!child(t, "songRow").visible);
        verify(child(t, "agendaEmpty").visible);
        verify(!child(t, "agendaList").visible);
        compare(findChild(child(t, "cpu"), "statValue").text, "0%");
        compare(findChild(child(t, "ram"), "statValue").text, "0%");
        compare(findChild(child(t, "cpu"), "statFill").width, 0);
        verify(!child(t, "battery").visible, "no battery, no battery row");
        compare(findChild(child(t, "shelfTile"), "count").text, "0");
        compare(findChild(child(t, "clipboardTile"), "count").text, "0");
        // A song that is paused still shows its row, with the button that plays it.
        Fixture.playMusic("Song");
        Fixture.pauseMusic();
        verify(child(t, "songRow").visible);
        verify(!child(t, "musicEmpty").visible);
        compare(child(t, "playPause").icon, "play.fill");
        compare(child(t, "playPause").label, "Play");
    }

    function test_theSamplerCountsTheTabWhileItIsShown() {
        const before = Fixture.statsViewers();
        const t = make();
        compare(Fixture.statsViewers(), before + 1);
        t.destroy();
        wait(0);
        compare(Fixture.statsViewers(), before);
    }
}
