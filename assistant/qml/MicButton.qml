pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Assistant

// The round microphone button: starts listening, asks what was heard, or stops, by the
// assistant's state; a soft disc behind it swells with the microphone's level while it listens.
Item {
    id: root

    // The assistant's states, in the order of its enumeration.
    readonly property int idleState: 0
    readonly property int listeningState: 1
    readonly property int thinkingState: 2

    property bool still: Looks.still
    readonly property var tints: {
        for (const b of Assistant.brains)
            if (b.brain === Assistant.brain)
                return [b.light, b.dark];
        return ["white", "white"];
    }
    readonly property bool listening: Assistant.state === root.listeningState
    readonly property real shownLevel: listening ? Assistant.level : 0
    readonly property string symbol: Assistant.state === root.idleState ? "mic.fill"
                                   : listening ? (Assistant.heard === "" ? "waveform" : "arrow.up")
                                   : "stop.fill"
    readonly property string label: Assistant.state === root.idleState ? qsTr("Speak") : qsTr("Stop")
    readonly property real pulse: still ? 1 : 1 + shownLevel * 0.45

    implicitWidth: 46
    implicitHeight: 40

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: Assistant.toggle()

    Item {
        width: 38
        height: 38
        anchors.centerIn: parent

        Rectangle {
            objectName: "pulseDisc"
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(root.tints[1].r, root.tints[1].g, root.tints[1].b, 0.35)
            scale: root.pulse
            Behavior on scale { EaseOut { duration: 100 } }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            gradient: Gradient {
                GradientStop { position: 0; color: root.tints[0] }
                GradientStop { position: 1; color: root.tints[1] }
            }
            border.width: 0.75
            border.color: Qt.rgba(1, 1, 1, 0.35)
        }
        Symbol {
            objectName: "micSymbol"
            anchors.centerIn: parent
            name: root.symbol
            size: 16
            color: "white"
            opacity: waving.running ? 0.55 : 1
            SequentialAnimation on opacity {
                id: waving
                running: root.listening && Assistant.heard === "" && !root.still
                loops: Animation.Infinite
                NumberAnimation { from: 1; to: 0.45; duration: 450 }
                NumberAnimation { from: 0.45; to: 1; duration: 450 }
            }
        }
        MouseArea {
            id: mouse
            objectName: "micArea"
            anchors.fill: parent
            // Only the circle takes clicks.
            containmentMask: QtObject {
                function contains(point: point): bool {
                    const dx = point.x - 19, dy = point.y - 19;
                    return dx * dx + dy * dy <= 19 * 19;
                }
            }
            hoverEnabled: true
            onClicked: Assistant.toggle()
        }
        Tip { wanted: mouse.containsMouse; text: root.label }
    }
}
