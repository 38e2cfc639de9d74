pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Assistant
import Velmorix.Controls
import Velmorix.IslandView

// The closed island's sign while the assistant listens, thinks or speaks: the provider's tile at
// the left, the state at the right.
Item {
    id: root

    property bool still: false
    // Assistant.State: idle, listening, thinking, speaking
    readonly property int listening: 1
    readonly property int thinking: 2
    readonly property var colors: IslandViews.brainColors(Assistant.brain)

    IconTile {
        objectName: "assistantTile"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        size: 20
        lit: true
        icon: IslandViews.brainSymbol(Assistant.brain)
        first: root.colors[0]
        second: root.colors[1]
    }

    Symbol {
        id: stateSign
        objectName: "assistantState"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        name: Assistant.state === root.listening ? "mic.fill" : Assistant.state === root.thinking ? "ellipsis" : "waveform"
        size: 12
        color: root.colors[0]
        scale: Assistant.state === root.listening ? 1 + Assistant.level * 0.3 : 1
        Pulse {
            objectName: "assistantPulse"
            target: stateSign
            // Only while the sign shows: a hidden animation would still wake the island each frame.
            running: root.visible && Assistant.state !== root.listening && !root.still
        }
    }
}
