pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Island

// The island body drawn while the island's views are not built in: its black outline at the
// top centre of the panel.
Item {
    id: root
    width: 800
    height: 366

    NotchShape {
        id: body
        readonly property real shoulderWidth: Island.open ? 10 : 6
        x: (root.width - Island.size.width) / 2 - shoulderWidth
        y: 0
        width: Island.size.width + 2 * shoulderWidth
        height: Island.size.height
        shoulder: shoulderWidth
        radius: Island.cornerRadius
        color: "black"
    }
}
