pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Core
import Velmorix.Island
import Velmorix.Media
import Velmorix.Organiser
import Velmorix.IslandView

// The closed island's one live sign, laid out at both edges so that on a notched screen it flanks
// the notch: chosen by the island's activity.
Item {
    id: root

    property bool still: Looks.still
    readonly property int activity: Island.activity
    readonly property bool notched: Island.notch.width > 0
    readonly property color accent: Palettes.current.accent

    AssistantWing {
        anchors.fill: parent
        anchors.leftMargin: Theme.signMargin
        anchors.rightMargin: Theme.signMargin
        visible: root.activity === Island.Assistant
        still: root.still
    }

    AgentWing {
        anchors.fill: parent
        anchors.leftMargin: Theme.signMargin
        anchors.rightMargin: Theme.signMargin
        visible: root.activity === Island.Agents
        still: root.still
    }

    // Badge: its symbol at the left, its level bar or text at the right.
    Item {
        objectName: "badgeSign"
        anchors.fill: parent
        anchors.leftMargin: Theme.signMargin
        anchors.rightMargin: Theme.signMargin
        visible: root.activity === Island.Badge && Island.hasBadge

        Symbol {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: Island.badge.icon
            size: 12
            still: root.still
        }
        Item {
            objectName: "badgeLevel"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: Island.badge.level >= 0
            width: 40
            height: 5
            Rectangle {
                anchors.fill: parent
                radius: 2.5
                color: Theme.track
            }
            Rectangle {
                objectName: "badgeFill"
                width: 40 * Math.max(0, Math.min(1, Island.badge.level))
                height: 5
                radius: 2.5
                color: "white"
            }
        }
        Text {
            objectName: "badgeText"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: Island.badge.level < 0
            text: Island.badge.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
            color: "white"
        }
    }

    // Countdown: the timer symbol in the accent at the left, the time left at the right.
    Item {
        objectName: "timerSign"
        anchors.fill: parent
        anchors.leftMargin: Theme.signMargin
        anchors.rightMargin: Theme.signMargin
        visible: root.activity === Island.Timer

        Symbol {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: "timer"
            size: 12
            color: root.accent
        }
        Text {
            objectName: "timerText"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            // Read again on each tick of the island's clock.
            text: CountdownTimer.running ? IslandViews.countdownLabel(Island.now) : ""
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
            color: "white"
        }
    }

    // A meeting soon or under way.
    Item {
        objectName: "meetingSign"
        anchors.fill: parent
        anchors.leftMargin: Theme.signMargin
        anchors.rightMargin: Theme.signMargin
        visible: root.activity === Island.Meeting
        readonly property var sign: visible ? IslandViews.meetingSign(Island.now) : ({ icon: "calendar", label: "" })

        Symbol {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: parent.sign.icon
            size: 12
            color: root.accent
        }
        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: parent.sign.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
            color: "white"
        }
    }

    // Music: the cover at the left (with the title without a notch), the bars at the right.
    Item {
        objectName: "musicSign"
        anchors.fill: parent
        anchors.leftMargin: Theme.signMargin
        anchors.rightMargin: Theme.signMargin
        visible: root.activity === Island.Music

        Cover {
            id: cover
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            size: 20
            radius: 5
        }
        Text {
            objectName: "musicTitle"
            anchors.left: cover.right
            anchors.leftMargin: Theme.spacing
            anchors.right: bars.left
            anchors.rightMargin: Theme.spacing
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.notched
            text: MusicCenter.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSmall
            font.weight: Font.Medium
            color: "white"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Bars {
            id: bars
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            still: root.still
            visible: parent.visible
        }
    }

    // Nothing to show: the clock, or a small grey capsule, on a screen without a notch.
    Row {
        objectName: "clock"
        anchors.centerIn: parent
        spacing: Theme.spacing
        visible: root.activity === Island.None && !root.notched && Prefs.showClock
        Text {
            objectName: "clockTime"
            text: IslandViews.clockTime(Island.now)
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
            color: "white"
        }
        Text {
            objectName: "clockDate"
            text: IslandViews.clockDate(Island.now)
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            color: Theme.dim
        }
    }
    Rectangle {
        objectName: "idleCapsule"
        anchors.centerIn: parent
        visible: root.activity === Island.None && !root.notched && !Prefs.showClock
        width: 34
        height: 4
        radius: 2
        color: Theme.faint
    }
}
