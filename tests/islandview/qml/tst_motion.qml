import QtQuick
import QtTest
import Velmorix.Core
import Velmorix.Island
import Velmorix.IslandView
import Velmorix.ViewTest

// With motion on: the island's size follows its state with springs, and the open island's tab
// view slides in from the side of the tab change.
TestCase {
    id: test
    name: "Motion"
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
        Fixture.setLooks(false, false);
        root = createTemporaryObject(rootView, test);
        verify(root);
    }

    function child(name) {
        const item = findChild(root, name);
        verify(item, "no " + name);
        return item;
    }

    // With nothing to show, nothing animates: the closed island stays quiet between clock ticks.
    function test_quietWhenThereIsNothingToShow() {
        verify(!root.moving);
        for (const name of ["assistantPulse", "agentPulse"]) {
            const pulse = findChild(root, name);
            verify(pulse, "no " + name);
            verify(!pulse.running, name + " runs while hidden");
        }
    }

    function test_workingAgentsPulse() {
        Fixture.addSession("claude-a", "working");
        tryVerify(() => findChild(root, "agentPulse").running);
    }

    function test_eachChangeMovesWithItsSpring() {
        const steps = [
            { what: "opening", act: () => Fixture.open("home"), response: 0.42, damping: 0.8 },
            { what: "closing", act: () => Fixture.close(), response: 0.3, damping: 1.0 },
            { what: "music starts", act: () => Fixture.playMusic("Song"), response: 0.4, damping: 0.82 },
            { what: "a badge", act: () => Fixture.showBadge("speaker.wave.2.fill", "50%", 0.5), response: 0.32, damping: 0.82 },
            { what: "a popup", act: () => Fixture.showPopup("Copied", "", false), response: 0.38, damping: 0.78 },
        ];
        for (const s of steps) {
            s.act();
            tryVerify(() => root.lastResponse === s.response, 1000, s.what + ": " + root.lastResponse);
            compare(root.lastDamping, s.damping, s.what);
        }
    }

    function test_sizeFollowsWithSpring() {
        const body = child("body");
        compare(body.width, 148);
        Fixture.showPopup("Copied", "", false);
        wait(50);
        verify(body.width > 148 && body.width < 380, "on its way: " + body.width);
        tryCompare(body, "width", 380, 3000);
        tryCompare(body, "height", 60, 3000);
        tryCompare(root, "moving", false, 3000); // settled springs stop: nothing keeps drawing
    }
}
