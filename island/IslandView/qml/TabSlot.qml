pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Core
import Velmorix.IslandView
import Velmorix.Media

// One tab's view in the open island, built afresh each time the tab comes into view; a tab whose
// module brings no view yet shows the empty state.
Item {
    id: root

    property string tab
    property real response: 0.38
    property real damping: 0.78
    readonly property string view: IslandViews.tabView(tab)
    /// The music tab without its own view, over the song's cover: it names the song instead of
    /// saying that there is nothing to show.
    readonly property bool song: tab === "music" && MusicCenter.title !== ""

    /// Slides in from where it was put, to its place.
    function enter() {
        leave.stop();
        arrive.restart();
    }

    /// Slides `dx` sideways while it fades, then goes away.
    function goAway(dx: real) {
        arrive.stop();
        leave.dx = x + dx;
        leave.restart();
    }

    Loader {
        objectName: "tabView"
        anchors.fill: parent
        function showEmpty() {
            setSource(IslandViews.emptyView(), { icon: Tabs.symbol(root.tab) });
            item.title = Qt.binding(() => root.song ? MusicCenter.title : Tabs.title(root.tab));
            item.text = Qt.binding(() => root.song ? MusicCenter.artist : qsTr("Nothing to show here yet."));
        }
        Component.onCompleted: root.view !== "" ? source = root.view : showEmpty()
        // A view that cannot be built shows the empty state, never a broken tab.
        onStatusChanged: if (status === Loader.Error) showEmpty()
    }

    ParallelAnimation {
        id: arrive
        Spring { target: root; property: "x"; to: 0; response: root.response; dampingFraction: root.damping }
        Spring { target: root; property: "opacity"; to: 1; response: root.response; dampingFraction: 1 }
    }

    ParallelAnimation {
        id: leave
        property real dx: 0
        EaseOut { target: root; property: "x"; to: leave.dx }
        EaseOut { target: root; property: "opacity"; to: 0 }
        onFinished: root.destroy()
    }
}
