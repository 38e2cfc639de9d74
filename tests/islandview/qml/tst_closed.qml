import QtQuick
import QtTest
import Velmorix.Core
import Velmorix.Island
import Velmorix.IslandView
import Velmorix.ViewTest

// The closed island: its size and the sign it shows, with and without a notch.
TestCase {
    id: test
    name: "ClosedIsland"
    width: 800
    height: 366
    visible: true
    when: windowShown

    Component {
        id: rootView
        IslandRoot {}
    }

    property Item root: null

    function init() {
        Fixture.reset();
        Fixture.setLooks(true, false); // no animations: each state is drawn at once
        root = createTemporaryObject(rootView, test);
        verify(root);
    }

    function child(name) {
        const item = findChild(root, name);
        verify(item, "no " + name);
        return item;
    }

    function body() { return child("body"); }

    function test_noSignClockOn() {
        compare(Island.activity, Island.None);
        compare(body().width, 148);
        compare(body().height, 24);
        const clock = child("clock");
        verify(clock.visible);
        compare(child("clockTime").text, "9:00 AM");
        compare(child("clockDate").text, "Mar 2");
        compare(clock.spacing, 8);
        verify(!child("idleCapsule").visible);
    }

    // The date keeps the locale's own order of day and month, never the year.
    function test_clockDateInTheLocalesOrder_data() {
        return [
            { tag: "en_US", language: "en", region: "US", date: "Dec 19" },
            { tag: "en_GB", language: "en", region: "GB", date: "19 Dec" },
            { tag: "tr_TR", language: "tr", region: "TR", date: "19 Ara" },
        ];
    }

    function test_clockDateInTheLocalesOrder(data) {
        Fixture.setLocale(data.language, data.region);
        Fixture.setNow(new Date(2026, 11, 19, 9, 30));
        compare(child("clockDate").text, data.date);
    }

    function test_noSignClockOff() {
        Prefs.showClock = false;
        compare(body().width, 90);
        const capsule = child("idleCapsule");
        verify(capsule.visible);
        compare(capsule.width, 34);
        compare(capsule.height, 4);
        verify(!child("clock").visible);
    }

    function test_noSignBehindNotch() {
        Fixture.setNotch(180, 32, 37);
        compare(body().width, 180);
        compare(body().height, 32);
        verify(!child("clock").visible);
        verify(!child("idleCapsule").visible);
        verify(child("blackLayer").visible); // plain black behind the notch
    }

    function test_music_data() {
        return [
            { tag: "no notch: the title follows the cover", notch: 0, width: 170, title: true },
            { tag: "notch: cover and bars flank it", notch: 180, width: 256, title: false },
        ];
    }

    function test_music(data) {
        if (data.notch > 0)
            Fixture.setNotch(data.notch, 32, 37);
        Fixture.playMusic("A rather long song title that does not fit");
        compare(Island.activity, Island.Music);
        compare(body().width, data.width);
        verify(child("musicSign").visible);
        const title = child("musicTitle");
        compare(title.visible, data.title);
        if (data.title) {
            verify(title.truncated, "the title is cut on one line");
            compare(title.lineCount, 1);
        }
    }

    function test_stillBarsStandAtFortyFivePercent() {
        Fixture.playMusic("Song");
        const heights = [3.7125, 5.7375, 6.75, 5.4, 3.375];
        for (let i = 0; i < 5; ++i)
            fuzzyCompare(child("bar" + i).height, heights[i], 0.001);
    }

    function test_countdown() {
        Fixture.startCountdown(25);
        compare(Island.activity, Island.Timer);
        compare(body().width, 150);
        verify(child("timerSign").visible);
        compare(child("timerText").text, "25:00");
        Fixture.advance(61000);
        compare(child("timerText").text, "23:59");
    }

    function test_badge_data() {
        return [
            { tag: "with a level", level: 0.5, text: "", fill: 20 },
            { tag: "with a text", level: -1, text: "12%", fill: -1 },
        ];
    }

    function test_badge(data) {
        Fixture.playMusic("Song"); // a badge wins over the music
        Fixture.showBadge("speaker.wave.2.fill", data.text, data.level);
        compare(Island.activity, Island.Badge);
        compare(body().width, 150);
        verify(child("badgeSign").visible);
        compare(child("badgeLevel").visible, data.fill >= 0);
        compare(child("badgeText").visible, data.fill < 0);
        if (data.fill >= 0)
            compare(child("badgeFill").width, data.fill);
        else
            compare(child("badgeText").text, data.text);
        Fixture.advance(3100); // its time runs out: back to the music
        compare(Island.activity, Island.Music);
        verify(!child("badgeSign").visible);
    }

    function test_assistant_data() {
        return [
            { tag: "listening: the microphone, grown by the level", state: "listening", level: 0.5, brain: "claude",
              symbol: "mic.fill", scale: 1.15, tile: "sun.max.fill" },
            { tag: "thinking: the ellipsis", state: "thinking", level: 0, brain: "gpt",
              symbol: "ellipsis", scale: 1, tile: "circle.hexagongrid.fill" },
            { tag: "speaking: the waveform", state: "speaking", level: 0, brain: "gemini",
              symbol: "waveform", scale: 1, tile: "sparkle" },
        ];
    }

    function test_assistant(data) {
        Fixture.showBadge("speaker.wave.2.fill", "50%", 0.5); // the assistant wins over a badge
        Fixture.assistant(data.state, data.level, data.brain);
        compare(Island.activity, Island.Assistant);
        compare(child("body").width, 170);
        const sign = child("assistantState");
        compare(sign.name, data.symbol);
        fuzzyCompare(sign.scale, data.scale, 0.001);
        compare(child("assistantTile").icon, data.tile);
    }

    function test_meeting_data() {
        return [
            { tag: "with a join link", link: true, icon: "video.fill" },
            { tag: "without one", link: false, icon: "calendar" },
        ];
    }

    function test_meeting(data) {
        Fixture.addMeeting(12, data.link);
        compare(Island.activity, Island.Meeting);
        const sign = child("meetingSign");
        verify(sign.visible);
        compare(sign.sign.icon, data.icon);
        compare(sign.sign.label, "12 min");
    }

    function test_agentSigns_data() {
        return [
            { tag: "one waiting and three working: only the hand", waiting: 1, working: 3,
              sign: "hand.raised.fill", count: "" },
            { tag: "three working: the number and the ellipsis", waiting: 0, working: 3, sign: "ellipsis", count: "3" },
            { tag: "one working: the ellipsis alone", waiting: 0, working: 1, sign: "ellipsis", count: "" },
        ];
    }

    function test_agentSigns(data) {
        for (let i = 0; i < data.waiting; ++i)
            Fixture.addSession("claude-wait" + i, "waiting");
        for (let i = 0; i < data.working; ++i)
            Fixture.addSession("claude-work" + i, "working");
        compare(Island.activity, Island.Agents);
        compare(child("agentSign").name, data.sign);
        const count = child("agentCount");
        compare(count.visible, data.count !== "");
        if (data.count !== "")
            compare(count.text, data.count);
    }

    function test_agents() {
        Fixture.markUnseen("pts/3");
        compare(Island.activity, Island.Agents);
        compare(body().width, 170);
        compare(child("agentSign").name, "checkmark.circle.fill");
        verify(!child("agentCount").visible);
        Fixture.markUnseen("pts/4");
        verify(child("agentCount").visible);
        compare(child("agentCount").text, "2");
    }

    function test_paletteTintsTheClosedIslandWithoutNotch() {
        Prefs.palette = "ocean";
        Prefs.glass = false;
        const image = grabImage(root);
        const c = image.pixel(336, 12); // inside the body, left of the clock
        fuzzyCompare(c.r * 255, 11, 2);
        fuzzyCompare(c.g * 255, 37, 2);
        fuzzyCompare(c.b * 255, 59, 2);
    }
}
