pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Velmorix.Controls
import Velmorix.Clipboard
import Velmorix.Core
import Velmorix.Island
import Velmorix.IslandView
import Velmorix.Media
import Velmorix.Organiser

// The "home" tab: one page that sums up the rest and leads into it. On the left the song with
// its transport and the focus countdown, in the middle today's agenda, on the right the
// computer's figures and the shelf and clipboard counts. A shortcut into a tab whose view is not
// there yet stays disabled, and so do the buttons of a player that is not followed yet.
Item {
    id: root

    readonly property color accent: Palettes.current.accent
    /// The island's clock: read by everything that changes with the time, once a second while open.
    readonly property date now: Island.now

    /// Whether the tab has a view to lead to.
    function leads(tab: string): bool {
        return IslandViews.tabView(tab) !== "";
    }
    function last(list: list<real>): real {
        return list.length > 0 ? list[list.length - 1] : 0;
    }

    Component.onCompleted: Home.appear()
    Component.onDestruction: Home.disappear()

    // ---- pieces ----------------------------------------------------------------------------------

    /// The background every card of the tab has.
    component Card: Rectangle {
        radius: 14
        color: Theme.surface
    }

    /// A button into a tab: its tile, its title (or the label given) and a chevron.
    component TabLink: MouseArea {
        id: link
        required property string tab
        property string label

        implicitHeight: 20
        enabled: root.leads(link.tab)
        opacity: enabled ? 1 : 0.4
        onClicked: Home.selectTab(link.tab)
        Accessible.role: Accessible.Button
        Accessible.name: linkTitle.text
        Accessible.onPressAction: Home.selectTab(link.tab)

        RowLayout {
            anchors.fill: parent
            spacing: 7
            IconTile {
                icon: Tabs.symbol(link.tab)
                first: Tabs.light(link.tab)
                second: Tabs.dark(link.tab)
                size: 20
                lit: true
            }
            Text {
                id: linkTitle
                Layout.fillWidth: true
                text: link.label !== "" ? link.label : (Language.turkish, Tabs.title(link.tab))
                textFormat: Text.PlainText
                font.pixelSize: Theme.textBody
                font.weight: Font.DemiBold
                color: "white"
                elide: Text.ElideRight
            }
            Symbol {
                name: "chevron.right"
                size: 9
                opacity: 0.35
            }
        }
    }

    /// One figure of the statistics card: its label, its percent and a bar.
    component StatRow: ColumnLayout {
        id: stat
        required property string label
        required property real value

        spacing: 4
        RowLayout {
            Text {
                text: stat.label
                font.pixelSize: Theme.textSmall
                color: Theme.dim
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "statValue"
                text: (Language.turkish, Home.percent(stat.value))
                font.pixelSize: Theme.textSmall
                color: "white"
            }
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: 4
            Rectangle {
                anchors.fill: parent
                radius: 2
                color: Theme.ring
            }
            Rectangle {
                objectName: "statFill"
                width: parent.width * Home.fill(stat.value)
                height: 4
                radius: 2
                color: root.accent
            }
        }
    }

    /// A tile with a tab's symbol and the number of things in it, leading to the tab.
    component SectionTile: MouseArea {
        id: tile
        required property string tab
        required property int count

        enabled: root.leads(tile.tab)
        opacity: enabled ? 1 : 0.4
        hoverEnabled: true
        onClicked: Home.selectTab(tile.tab)
        Accessible.role: Accessible.Button
        Accessible.name: (Language.turkish, Tabs.title(tile.tab)) + ", " + tile.count
        Accessible.onPressAction: Home.selectTab(tile.tab)

        Card { anchors.fill: parent }
        Row {
            anchors.centerIn: parent
            spacing: 8
            IconTile {
                anchors.verticalCenter: parent.verticalCenter
                icon: Tabs.symbol(tile.tab)
                first: Tabs.light(tile.tab)
                second: Tabs.dark(tile.tab)
                size: 26
                lit: true
            }
            Text {
                objectName: "count"
                anchors.verticalCenter: parent.verticalCenter
                text: tile.count
                font.pixelSize: 17
                font.bold: true
                color: "white"
            }
        }
        Tip {
            wanted: tile.containsMouse
            text: (Language.turkish, Tabs.title(tile.tab))
        }
    }

    // ---- the three columns -----------------------------------------------------------------------

    RowLayout {
        anchors.fill: parent
        spacing: Theme.spacingLarge

        ColumnLayout {
            Layout.preferredWidth: 226
            Layout.maximumWidth: 226
            Layout.fillHeight: true
            spacing: Theme.spacingLarge

            // Music: the song while one is known (playing or paused), else a way to the player.
            Card {
                objectName: "musicCard"
                Layout.fillWidth: true
                Layout.fillHeight: true

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: Theme.padding
                    spacing: 0
                    visible: MusicCenter.title !== ""

                    MouseArea {
                        objectName: "songRow"
                        Layout.fillWidth: true
                        implicitHeight: 52
                        enabled: root.leads("music")
                        onClicked: Home.selectTab("music")

                        RowLayout {
                            anchors.fill: parent
                            spacing: 11
                            Cover {
                                size: 52
                                radius: 10
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    objectName: "songTitle"
                                    Layout.fillWidth: true
                                    text: MusicCenter.title
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.textTitle
                                    font.weight: Font.DemiBold
                                    color: "white"
                                    elide: Text.ElideRight
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: MusicCenter.artist
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.textSmall
                                    color: Theme.dim
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                    Item {
                        Layout.fillHeight: true
                        Layout.minimumHeight: 4
                    }
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: transport.height
                        Row {
                            id: transport
                            objectName: "transport"
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 18
                            enabled: Home.playerFollowed
                            opacity: enabled ? 1 : 0.4
                            IconButton {
                                anchors.verticalCenter: parent.verticalCenter
                                icon: "backward.fill"
                                label: qsTr("Previous")
                                size: 14
                                onClicked: MusicCenter.previousTrack()
                            }
                            IconButton {
                                objectName: "playPause"
                                anchors.verticalCenter: parent.verticalCenter
                                icon: MusicCenter.playing ? "pause.fill" : "play.fill"
                                label: MusicCenter.playing ? qsTr("Pause") : qsTr("Play")
                                size: 19
                                onClicked: MusicCenter.playPause()
                            }
                            IconButton {
                                anchors.verticalCenter: parent.verticalCenter
                                icon: "forward.fill"
                                label: qsTr("Next")
                                size: 14
                                onClicked: MusicCenter.nextTrack()
                            }
                        }
                    }
                }

                ColumnLayout {
                    objectName: "musicEmpty"
                    anchors.fill: parent
                    anchors.margins: Theme.padding
                    spacing: 0
                    visible: MusicCenter.title === ""

                    TabLink {
                        objectName: "musicLink"
                        Layout.fillWidth: true
                        tab: "music"
                    }
                    Item { Layout.fillHeight: true }
                    Text {
                        text: qsTr("Nothing is playing")
                        font.pixelSize: Theme.textBody
                        color: Theme.dim
                    }
                    Item { Layout.fillHeight: true }
                    Pill {
                        objectName: "openMusic"
                        text: qsTr("Open Music")
                        enabled: Home.playerFollowed
                        onClicked: Home.openPlayer()
                    }
                }
            }

            // Focus: the countdown's ring and time, or a 25-minute focus at one click.
            Card {
                objectName: "focusCard"
                Layout.fillWidth: true
                Layout.fillHeight: true

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: Theme.padding
                    spacing: 12

                    Item {
                        id: ring
                        objectName: "ring"
                        implicitWidth: 50
                        implicitHeight: 50
                        /// The part of the countdown still to run, against at least one second.
                        readonly property real fraction: CountdownTimer.running
                            ? (root.now, CountdownTimer.remaining()) / Math.max(CountdownTimer.total, 1) : 0

                        Shape {
                            anchors.fill: parent
                            layer.enabled: true
                            layer.samples: 4
                            ShapePath {
                                strokeColor: Theme.ring
                                strokeWidth: 5
                                fillColor: "transparent"
                                capStyle: ShapePath.FlatCap
                                PathAngleArc { centerX: 25; centerY: 25; radiusX: 22.5; radiusY: 22.5; startAngle: 0; sweepAngle: 360 }
                            }
                            ShapePath {
                                strokeColor: CountdownTimer.running ? root.accent : "transparent"
                                strokeWidth: 5
                                fillColor: "transparent"
                                capStyle: ShapePath.RoundCap
                                // From the top, clockwise; it shrinks as the time runs out.
                                PathAngleArc {
                                    centerX: 25; centerY: 25; radiusX: 22.5; radiusY: 22.5
                                    startAngle: -90
                                    sweepAngle: 360 * ring.fraction
                                }
                            }
                        }
                        Symbol {
                            objectName: "ringSymbol"
                            anchors.centerIn: parent
                            name: Home.resting ? "cup.and.saucer.fill" : "timer"
                            size: 17
                            color: CountdownTimer.running ? root.accent : Theme.dim
                        }
                    }

                    ColumnLayout {
                        spacing: 5
                        Text {
                            objectName: "focusText"
                            text: CountdownTimer.running ? (root.now, CountdownTimer.label()) : qsTr("Focus")
                            font.pixelSize: CountdownTimer.running ? 20 : Theme.textTitle
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        Pill {
                            objectName: "focusButton"
                            text: CountdownTimer.running ? qsTr("Stop") : qsTr("Start 25 min")
                            onClicked: CountdownTimer.running ? CountdownTimer.stop() : Home.startFocus()
                        }
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }

        // Today: the date, then the meetings not ended yet, today's reminders and the open to-dos.
        Card {
            objectName: "agendaCard"
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: Theme.padding
                spacing: Theme.spacing

                MouseArea {
                    objectName: "agendaHeader"
                    Layout.fillWidth: true
                    implicitHeight: header.implicitHeight
                    enabled: root.leads("calendar")
                    onClicked: Home.selectTab("calendar")

                    Row {
                        id: header
                        spacing: Theme.spacing
                        Text {
                            id: dayNumber
                            objectName: "dayNumber"
                            text: (Language.turkish, Home.dateText(root.now, "d"))
                            font.pixelSize: 30
                            font.bold: true
                            color: "white"
                        }
                        Column {
                            // On the day's first baseline.
                            y: dayNumber.baselineOffset - weekday.baselineOffset
                            Text {
                                id: weekday
                                objectName: "weekday"
                                text: (Language.turkish, Home.dateText(root.now, "dddd"))
                                font.pixelSize: Theme.textTitle
                                font.weight: Font.DemiBold
                                color: root.accent
                            }
                            Text {
                                objectName: "month"
                                text: (Language.turkish, Home.dateText(root.now, "MMMM"))
                                font.pixelSize: Theme.textSmall
                                color: Theme.dim
                            }
                        }
                    }
                }

                ListView {
                    objectName: "agendaList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: count > 0
                    interactive: false
                    clip: true
                    model: Home.agenda
                    delegate: RowLayout {
                        id: row
                        required property string id
                        required property string time
                        required property string text
                        required property color color
                        required property url link
                        required property bool hasLink
                        required property bool isTodo
                        required property bool late

                        objectName: "agendaRow"
                        width: ListView.view.width
                        height: 29
                        spacing: Theme.spacing

                        Item {
                            implicitWidth: 14
                            implicitHeight: 16
                            Rectangle {
                                anchors.centerIn: parent
                                visible: !row.isTodo
                                width: 3
                                height: 16
                                radius: 1.5
                                color: row.color
                            }
                            MouseArea {
                                objectName: "markDone"
                                anchors.centerIn: parent
                                width: 16
                                height: 16
                                visible: row.isTodo
                                onClicked: TodoStore.toggleDone(row.id)
                                Accessible.role: Accessible.Button
                                Accessible.name: qsTr("Mark as done")
                                Accessible.onPressAction: TodoStore.toggleDone(row.id)
                                Symbol {
                                    anchors.centerIn: parent
                                    name: "circle"
                                    size: 13
                                    color: row.color
                                }
                            }
                        }
                        Text {
                            objectName: "rowText"
                            Layout.fillWidth: true
                            text: row.text
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textBody
                            color: "white"
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            objectName: "rowTime"
                            Layout.leftMargin: 4
                            visible: !row.hasLink
                            text: row.time
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textSmall
                            color: row.late ? Home.lateColor : Theme.dim
                        }
                        Pill {
                            objectName: "join"
                            Layout.leftMargin: 4
                            visible: row.hasLink
                            text: qsTr("Join")
                            on: true
                            scale: 0.85
                            onClicked: Home.openLink(row.link)
                        }
                    }
                }

                Item {
                    objectName: "agendaEmpty"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: Home.agenda.count === 0
                    Column {
                        anchors.centerIn: parent
                        width: parent.width
                        spacing: 5
                        Symbol {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "sun.max.fill"
                            size: 22
                            color: root.accent
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTr("Nothing left for today")
                            font.pixelSize: Theme.textBody
                            color: Theme.dim
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.preferredWidth: 178
            Layout.maximumWidth: 178
            Layout.fillHeight: true
            spacing: Theme.spacingLarge

            // The computer's figures, from the statistics sampler while the tab is shown.
            Card {
                objectName: "statsCard"
                Layout.fillWidth: true
                Layout.fillHeight: true

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: Theme.padding
                    spacing: 9

                    TabLink {
                        objectName: "systemLink"
                        Layout.fillWidth: true
                        tab: "system"
                        label: qsTr("Computer")
                    }
                    StatRow {
                        objectName: "cpu"
                        Layout.fillWidth: true
                        label: qsTr("Processor")
                        value: root.last(SystemStats.cpu)
                    }
                    StatRow {
                        objectName: "ram"
                        Layout.fillWidth: true
                        label: qsTr("Memory")
                        value: root.last(SystemStats.ram)
                    }
                    StatRow {
                        objectName: "battery"
                        Layout.fillWidth: true
                        readonly property var battery: SystemStats.battery
                        visible: battery !== undefined
                        label: battery !== undefined && battery.charging ? qsTr("Charging") : qsTr("Battery")
                        value: battery !== undefined ? battery.percent / 100 : 0
                    }
                    Item { Layout.fillHeight: true }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 70
                Layout.maximumHeight: 70
                spacing: Theme.spacingLarge
                SectionTile {
                    objectName: "shelfTile"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    tab: "shelf"
                    count: ShelfStore.count
                }
                SectionTile {
                    objectName: "clipboardTile"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    tab: "clipboard"
                    count: ClipboardStore.count
                }
            }
        }
    }
}
