import QtQuick
import QtTest
import Velmorix.Core
import Velmorix.Island
import Velmorix.IslandView
import Velmorix.ViewTest

// The island's background: black, tint or glass, the notch band and the album art, by palette,
// glass setting and the desktop's reduce-transparency setting.
TestCase {
    id: test
    name: "IslandBody"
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
        Fixture.setNotch(180, 32, 37);
        root = createTemporaryObject(rootView, test);
        verify(root);
    }

    function child(name) {
        const item = findChild(root, name);
        verify(item, "no " + name);
        return item;
    }

    function test_layers_data() {
        return [
            { tag: "black without glass is solid black", palette: "black", glass: false, opaque: false,
              tint: false, black: 1 },
            { tag: "black with glass gets the glass and the band", palette: "black", glass: true, opaque: false,
              tint: true, black: 0 },
            { tag: "ocean without glass gets its tint", palette: "ocean", glass: false, opaque: false,
              tint: true, black: 0 },
            { tag: "reduce transparency: black stays black", palette: "black", glass: true, opaque: true,
              tint: false, black: 1 },
        ];
    }

    function test_layers(data) {
        Prefs.palette = data.palette;
        Prefs.glass = data.glass;
        Fixture.setLooks(true, data.opaque);
        compare(child("blackLayer").opacity, 1, "the closed island behind a notch is black");
        compare(child("tintLayer").opacity, 0);
        Fixture.open("home");
        compare(child("tintLayer").opacity > 0, data.tint);
        compare(child("blackLayer").opacity, data.black);
        if (data.tint)
            verify(child("notchBand").visible);
    }

    function test_openBlackIslandIsBlackOnScreen() {
        Prefs.palette = "black";
        Prefs.glass = false;
        Fixture.open("home");
        const image = grabImage(root);
        const c = image.pixel(400, 287); // inside the body, under the tab's cards
        compare(Qt.rgba(c.r, c.g, c.b, 1), Qt.rgba(0, 0, 0, 1));
    }

    function test_albumArtOnlyOnTheMusicTab() {
        Prefs.palette = "ocean";
        Fixture.playMusicWithArt();
        Fixture.open("music");
        const art = child("albumArt");
        verify(art.ready);
        compare(art.opacity, 0.42);
        Island.select("home");
        compare(art.opacity, 0);
    }

    function test_noAlbumArtWithReducedTransparency() {
        Prefs.palette = "ocean";
        Fixture.setLooks(true, true);
        Fixture.playMusicWithArt();
        Fixture.open("music");
        compare(child("albumArt").opacity, 0);
    }
}
