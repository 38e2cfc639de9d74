import QtQuick
import QtTest
import Velmorix.Agents
import Velmorix.Core
import Velmorix.Island
import Velmorix.IslandView
import Velmorix.ViewTest

// The tooltips of the island's own controls: the island's dark tip, inside the island's outline,
// and only for a pointer that moved over the control.
TestCase {
    id: test
    name: "Tips"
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
        Fixture.setLooks(true, false);
    }

    function make() {
        root = createTemporaryObject(rootView, test);
        verify(root);
        waitForRendering(root); // laid out, so that the pointer meets each control where it is drawn
    }

    function child(parent, name) {
        const item = findChild(parent, name);
        verify(item, "no " + name);
        return item;
    }

    /// Moves the pointer onto the control and a little across it.
    function hover(control) {
        const x = control.width / 2, y = control.height / 2;
        mouseMove(control, x - 2, y);
        mouseMove(control, x - 1, y);
        mouseMove(control, x, y);
    }

    function test_tipsStayInsideTheIsland_data() {
        return [
            { tag: "a tab of the bar", tab: "home", control: "tab-code" },
            { tag: "the gear", tab: "home", control: "gear" },
            { tag: "Catch an error, at the right edge", tab: "code", control: "catchError" },
            { tag: "a link card's Copy setup prompt", tab: "code", control: "copySetupPrompt", part: "agents" },
        ];
    }

    function test_tipsStayInsideTheIsland(data) {
        if (data.part)
            AgentHub.part = data.part; // the link cards are on the agents page
        Fixture.open(data.tab);
        make();
        const body = child(root, "body");
        const control = child(root, data.control);
        hover(control);
        const tip = child(control, "tip");
        tryVerify(() => tip.opened, 3000, "the tip comes up");

        const look = tip.background;
        compare(look.objectName, "tipBackground");
        verify(look.color.r < 0.2 && look.color.g < 0.2 && look.color.b < 0.2, "the island's dark tip: " + look.color);

        const r = body.radius;
        const at = tip.background.mapToItem(body, 0, 0);
        const w = tip.background.width, h = tip.background.height;
        verify(at.x >= 0 && at.x + w <= body.width, "inside the sides: " + at.x + " + " + w);
        verify(at.y >= 0 && at.y + h <= body.height, "inside the top and bottom: " + at.y + " + " + h);
        if (at.y + h > body.height - r)
            verify(at.x >= r && at.x + w <= body.width - r, "clear of the lower corners");
        // The tip does not hide its own control.
        const c = control.mapToItem(body, 0, 0);
        verify(at.y + h <= c.y || at.y >= c.y + control.height, "the control stays visible");
    }

    // The island opens under a resting pointer (a hot key): the control that comes under it
    // shows no tip until the pointer moves.
    function test_noTipUnderARestingPointer() {
        Fixture.open("home");
        make();
        let button = child(root, "tab-code");
        const spot = button.mapToItem(test, button.width / 2, button.height / 2);
        Fixture.close();
        mouseMove(test, spot.x, spot.y); // beside the closed island
        Fixture.setLooks(false, false);
        Fixture.open("home");
        button = child(root, "tab-code");
        tryVerify(() => button.over, 2000, "the button comes under the pointer as the island opens");
        tryCompare(root, "moving", false, 3000);
        const tip = child(button, "tip");
        verify(tip.due === false, "no tip before the pointer moves");

        hover(button);
        tryVerify(() => tip.opened, 3000, "the tip comes up once the pointer moves");
    }

    // A tip goes as soon as the island starts to close, and never outlives the island.
    function test_closingHidesTheTip() {
        Fixture.setLooks(false, false);
        Fixture.open("home");
        make();
        tryCompare(root, "moving", false, 3000);
        const button = child(root, "gear");
        hover(button);
        const tip = child(button, "tip");
        tryVerify(() => tip.opened, 3000);
        Fixture.close();
        tryVerify(() => root.moving, 1000);
        verify(!tip.visible, "the tip goes as the island starts to close");
    }
}
