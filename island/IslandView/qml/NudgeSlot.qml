pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Island
import Velmorix.IslandView

// The health card's place inside the island: the health module's card when it has one, else a
// quiet placeholder.
Item {
    id: root

    readonly property string view: IslandViews.nudgeView()

    Loader {
        anchors.fill: parent
        function showEmpty() {
            setSource(IslandViews.emptyView(), { icon: "heart.fill" });
        }
        Component.onCompleted: root.view !== "" ? setSource(root.view, { nudge: Island.nudge }) : showEmpty()
        onStatusChanged: if (status === Loader.Error) showEmpty()
    }
}
