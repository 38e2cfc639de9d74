import QtQuick
import QtTest
import Velmorix.Core
import Velmorix.Island
import Velmorix.IslandView
import Velmorix.ViewTest

// The open island: its tab views, the slide between tabs, and file drops.
TestCase {
    id: test
    name: "OpenIsland"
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
    }

    function child(name) {
        const item = findChild(root, name);
        verify(item, "no " + name);
        return item;
    }

    // The tab views in the tab area, in creation order.
    function slots() {
        const area = child("tabArea");
        const out = [];
        for (let i = 0; i < area.children.length; ++i)
            out.push(area.children[i]);
        return out;
    }

    function test_openShowsTheTabBarAndTheTab() {
        make();
        Fixture.open("home");
        compare(child("body").width, 720);
        compare(child("body").height, 296);
        compare(child("openContent").opacity, 1);
        const bar = child("tabBar");
        compare(bar.height, 34);
        const area = child("tabArea");
        compare(area.width, 680);
        compare(area.height, 234);
        const s = slots();
        compare(s.length, 1);
        compare(s[0].tab, "home");
    }

    function test_tabWithoutItsViewShowsTheEmptyState() {
        Fixture.open("clipboard");
        make();
        const view = findChild(slots()[0], "tabView");
        verify(view.item, "something is shown");
        compare(view.item.title, "Clipboard");
        compare(view.item.icon, "list.clipboard.fill");
    }

    function test_theMusicTabNamesTheSongOverItsCover() {
        Fixture.playMusicWithArt();
        Fixture.open("music");
        make();
        const view = findChild(slots()[0], "tabView");
        verify(view.item);
        compare(view.item.title, "Song");
        compare(view.item.text, "Artist"); // not "Nothing to show here yet." over the cover
        Fixture.forgetSong(); // the tab is empty again
        compare(view.item.title, "Music");
        compare(view.item.text, "Nothing to show here yet.");
    }

    function test_openOnANotchedScreen() {
        Fixture.setNotch(180, 38, 37);
        make();
        Fixture.open("home");
        compare(child("body").height, 302);
        compare(child("tabBar").height, 40);
        compare(child("tabArea").height, 234);
    }

    function test_slideFollowsTheStep() {
        Fixture.setLooks(false, false);
        Fixture.open("home");
        make();
        compare(slots().length, 1);

        Island.select("code"); // a later tab: the new view comes in from the right
        compare(Island.step, 1);
        wait(30);
        let s = slots();
        compare(s.length, 2);
        const old = s[0], next = s[1];
        compare(next.tab, "code");
        verify(next.x > 0, "the new view starts to the right: " + next.x);
        verify(old.x <= 0, "the old one leaves to the left: " + old.x);
        tryCompare(next, "x", 0, 2000);
        tryVerify(() => slots().length === 1, 2000, "the old view is gone");

        Island.select("home"); // back: it comes in from the left
        compare(Island.step, -1);
        wait(30);
        s = slots();
        compare(s[s.length - 1].tab, "home");
        verify(s[s.length - 1].x < 0, "the new view starts to the left");
        tryCompare(s[s.length - 1], "x", 0, 2000);
    }

    // A sliding tab is cut where the island ends, not at the tab area's 20-point inset.
    function test_slideIsCutAtTheIslandsEdge() {
        Fixture.open("home");
        make();
        Island.select("code");
        const s = slots();
        let cut = s[s.length - 1].parent;
        while (cut && !cut.clip)
            cut = cut.parent;
        verify(cut, "nothing cuts the tab view");
        const edge = cut.mapToItem(child("body"), 0, 0);
        compare(edge.x, 0);
        compare(cut.width, 720);
    }

    // Closing only fades the open island: it keeps its size and layout until it is gone, while
    // the body shrinks under it.
    function test_closingKeepsTheLayout() {
        Fixture.setLooks(false, false);
        Fixture.open("home");
        make();
        const body = child("body"), content = child("openContent"), area = child("tabArea");
        tryCompare(content, "opacity", 1, 2000);
        tryCompare(root, "moving", false, 3000);
        const view = findChild(slots()[0], "tabView").item;
        const at = view.mapToItem(content, 0, 0);
        Fixture.close();
        let seen = 0;
        while (content.live && content.opacity > 0.01) {
            compare(content.width, 720);
            compare(content.height, 296);
            compare(area.height, 234);
            const now = view.mapToItem(content, 0, 0);
            compare(now.x, at.x);
            compare(now.y, at.y);
            if (body.height < 296)
                ++seen;
            wait(10);
        }
        verify(seen > 0, "the body shrank while the open island was still drawn");
        tryCompare(content, "live", false, 2000);
    }

    function test_eachOpeningBuildsTheTabAnew() {
        make();
        Fixture.open("home");
        const first = slots()[0];
        Fixture.reset();
        Fixture.setLooks(true, false);
        Fixture.open("home");
        const second = slots()[0];
        verify(first !== second);
    }

    function test_drops_data() {
        return [
            { tag: "nobody takes files", takers: false, tab: "home", urls: ["file:///tmp/a.txt"],
              taken: false, tools: 0, elsewhere: 0 },
            { tag: "files, not the link, go to the taker elsewhere", takers: true, tab: "home",
              urls: ["file:///tmp/a.txt", "https://example.org/", "file:///tmp/b.png"],
              taken: true, tools: 0, elsewhere: 2 },
            { tag: "only a link is refused", takers: true, tab: "home", urls: ["https://example.org/"],
              taken: false, tools: 0, elsewhere: 0 },
            { tag: "files on tools go to its taker", takers: true, tab: "tools", urls: ["file:///tmp/a.txt"],
              taken: true, tools: 1, elsewhere: 0 },
        ];
    }

    function test_drops(data) {
        Fixture.takeDrops(data.takers);
        Fixture.open(data.tab);
        compare(IslandViews.acceptDrop(data.urls.map(u => Qt.resolvedUrl(u))), data.taken);
        compare(Fixture.dropped(0), data.tools);
        compare(Fixture.dropped(1), data.elsewhere);
        Fixture.takeDrops(false);
    }
}
