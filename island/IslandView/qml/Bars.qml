pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Core
import Velmorix.Signals

// Five small level bars beside the notch while music plays: they follow the sound's bands when
// real levels come in, breathe on their own when none do, and stand still with reduce motion.
Item {
    id: root

    property bool still: false
    readonly property var weights: [0.55, 0.85, 1.0, 0.8, 0.5]
    readonly property var bands: [0, 1, 2, 3, 1]
    readonly property var periods: [0.42, 0.31, 0.37, 0.28, 0.46]
    readonly property bool live: SoundWave.bars.length === 4

    function barHeight(v: real): real {
        return v < 1 ? Math.max(15 * v, 3) : 15;
    }

    width: 20
    height: 15
    Accessible.ignored: true

    Row {
        anchors.centerIn: parent
        spacing: 2.2

        Repeater {
            model: 5
            delegate: Item {
                id: bar
                required property int index
                readonly property real weight: root.weights[index]
                width: 2.4
                height: 15

                Rectangle {
                    id: capsule
                    objectName: "bar" + bar.index
                    anchors.verticalCenter: parent.verticalCenter
                    width: 2.4
                    radius: 1.2
                    // Idle bars are drawn full height and scaled; the others get their height.
                    height: root.still ? root.barHeight(bar.weight * 0.45)
                          : root.live ? root.barHeight(SoundWave.bars[root.bands[bar.index]] * bar.weight) : 15
                    Behavior on height {
                        enabled: root.live && !root.still
                        Spring { response: 0.16; dampingFraction: 0.9 }
                    }
                    gradient: Gradient {
                        GradientStop { position: 0; color: Palettes.current.accent }
                        GradientStop {
                            position: 1
                            color: Qt.rgba(Palettes.current.accent.r, Palettes.current.accent.g, Palettes.current.accent.b, 0.55)
                        }
                    }
                    transform: Scale {
                        id: breath
                        origin.y: 7.5
                        yScale: 1
                    }

                    SequentialAnimation {
                        running: !root.still && !root.live && root.visible
                        onStopped: breath.yScale = 1
                        onStarted: breath.yScale = 0.22
                        PauseAnimation { duration: bar.index * 70 }
                        SequentialAnimation {
                            loops: Animation.Infinite
                            EaseInOut { target: breath; property: "yScale"; to: bar.weight; duration: root.periods[bar.index] * 1000 }
                            EaseInOut { target: breath; property: "yScale"; to: 0.22; duration: root.periods[bar.index] * 1000 }
                        }
                    }
                }
            }
        }
    }
}
