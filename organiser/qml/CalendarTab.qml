pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velmorix.Core
import Velmorix.Controls
import Velmorix.Organiser
import Velmorix.Requests

// The "calendar" tab: on the left the chosen day with its reminders and a field that turns a
// typed line with a time into a reminder; on the right the month with dots on the days that hold
// a pending reminder.
Item {
    id: root

    /// The chosen day and a day of the shown month (dates without a time).
    property date day: root.today()
    property date month: root.today()
    readonly property color accent: Palettes.current.accent
    readonly property color dimWhite: Qt.rgba(1, 1, 1, 0.6)
    readonly property date gridStart: CalendarStore.gridStart(root.month)
    readonly property var dayReminders: {
        CalendarStore.reminderRevision;
        return CalendarStore.dayReminders(root.day);
    }

    function reload() {
        CalendarStore.loadMonth(root.day, root.month);
    }
    onDayChanged: reload()
    onMonthChanged: reload()
    /// The calendars changed: the day and the month are read again.
    readonly property int revision: CalendarStore.revision
    onRevisionChanged: reload()
    /// Once the calendars are shown, so are the chosen day's events.
    readonly property int access: CalendarStore.access
    onAccessChanged: reload()
    Component.onCompleted: reload()

    function today(): date {
        const n = IslandRequests.now;
        return new Date(n.getFullYear(), n.getMonth(), n.getDate());
    }
    function sameDay(a: date, b: date): bool {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
    }
    function stepMonth(delta: int) {
        root.month = new Date(root.month.getFullYear(), root.month.getMonth() + delta, 1);
    }
    function goToday() {
        root.day = root.today();
        root.month = root.today();
    }
    function addFromDraft() {
        const added = CalendarStore.addFromDraft(field.text, root.day);
        if (isNaN(added.getTime()))
            return; // no time in it: the line stays
        field.text = "";
        root.day = added;
        root.month = added;
    }

    RowLayout {
        anchors.fill: parent
        spacing: 22

        ColumnLayout {
            objectName: "dayColumn"
            Layout.preferredWidth: 262
            Layout.maximumWidth: 262
            Layout.fillHeight: true
            spacing: 8

            RowLayout {
                Layout.preferredHeight: 42
                spacing: 12
                Text {
                    objectName: "dayNumber"
                    text: root.day.getDate()
                    font.pixelSize: 40
                    font.bold: true
                    color: "white"
                }
                ColumnLayout {
                    spacing: 1
                    Text {
                        text: (Language.turkish, CalendarStore.dateText(root.day, "dddd"))
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: root.accent
                    }
                    Text {
                        text: (Language.turkish, CalendarStore.dateText(root.day, "MMMM yyyy"))
                        font.pixelSize: 12
                        color: root.dimWhite
                    }
                }
            }

            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: dayPane.implicitHeight
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: dayPane
                    objectName: "dayPane"
                    width: parent.width
                    spacing: 7

                    Repeater {
                        model: root.dayReminders
                        delegate: RowLayout {
                            id: reminderRow
                            required property var modelData
                            objectName: "reminderRow"
                            width: dayPane.width
                            spacing: 8
                            opacity: reminderRow.modelData.told ? 0.55 : 1
                            Item {
                                Layout.preferredWidth: 12
                                Layout.preferredHeight: 12
                                Symbol {
                                    anchors.centerIn: parent
                                    name: reminderRow.modelData.told ? "bell.slash" : "bell.fill"
                                    size: 10
                                    color: root.accent
                                }
                            }
                            Text {
                                text: CalendarStore.timeOfDay(reminderRow.modelData.date)
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: "white"
                            }
                            Text {
                                Layout.fillWidth: true
                                text: reminderRow.modelData.text
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 12
                                color: "white"
                            }
                            IconButton {
                                objectName: "deleteReminder"
                                icon: "xmark"
                                label: qsTr("Delete")
                                size: 9
                                onClicked: CalendarStore.deleteReminder(reminderRow.modelData.id)
                            }
                        }
                    }
                    Repeater {
                        model: CalendarStore.events
                        delegate: RowLayout {
                            id: eventRow
                            required property string title
                            required property date start
                            required property bool allDay
                            required property color color
                            objectName: "eventRow"
                            width: dayPane.width
                            spacing: 8
                            Item {
                                Layout.preferredWidth: 12
                                Layout.preferredHeight: 8
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 8
                                    height: 8
                                    radius: 4
                                    color: eventRow.color
                                }
                            }
                            Text {
                                text: eventRow.allDay ? qsTr("All day") : CalendarStore.timeOfDay(eventRow.start)
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: "white"
                            }
                            Text {
                                Layout.fillWidth: true
                                text: eventRow.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 12
                                color: "white"
                            }
                        }
                    }
                    Text {
                        objectName: "emptyDay"
                        visible: root.dayReminders.length === 0 && CalendarStore.events.count === 0
                        text: qsTr("Nothing on this day.")
                        font.pixelSize: 12
                        color: root.dimWhite
                    }
                    Pill {
                        objectName: "accessButton"
                        visible: CalendarStore.calendarsOffered && CalendarStore.access === 0
                        text: qsTr("Show my calendar's events")
                        on: false
                        onClicked: CalendarStore.requestAccess()
                    }
                }
            }

            Text {
                objectName: "preview"
                Layout.fillWidth: true
                visible: field.text.length > 0
                readonly property string when: CalendarStore.preview(field.text, root.day, IslandRequests.now)
                text: when.length > 0 ? when : qsTr("Add a time: 6pm, tomorrow 9:30, in 5 min")
                color: when.length > 0 ? root.accent : root.dimWhite
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 11
            }

            Field {
                id: field
                objectName: "reminderField"
                Layout.fillWidth: true
                icon: "plus"
                prompt: qsTr("call mum 6pm")
                onSubmitted: root.addFromDraft()
            }
        }

        ColumnLayout {
            objectName: "monthGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 3

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 22
                spacing: 2
                Text {
                    objectName: "monthTitle"
                    text: (Language.turkish, CalendarStore.dateText(root.month, "MMMM yyyy"))
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "white"
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "todayButton"
                    visible: !root.sameDay(root.day, root.today())
                    text: qsTr("Today")
                    font.pixelSize: 11
                    color: root.accent
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.goToday()
                    }
                }
                IconButton {
                    objectName: "previousMonth"
                    icon: "chevron.left"
                    label: qsTr("Previous month")
                    size: 11
                    onClicked: root.stepMonth(-1)
                }
                IconButton {
                    objectName: "nextMonth"
                    icon: "chevron.right"
                    label: qsTr("Next month")
                    size: 11
                    onClicked: root.stepMonth(1)
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                Repeater {
                    model: (Language.turkish, CalendarStore.weekdaySymbols())
                    delegate: Text {
                        required property string modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        font.pixelSize: 10
                        color: root.dimWhite
                    }
                }
            }

            GridLayout {
                objectName: "days"
                Layout.fillWidth: true
                columns: 7
                rowSpacing: 0
                columnSpacing: 0
                Repeater {
                    model: 42
                    delegate: Item {
                        id: cell
                        required property int index
                        readonly property date date: new Date(root.gridStart.getFullYear(), root.gridStart.getMonth(),
                                                              root.gridStart.getDate() + cell.index)
                        readonly property bool selected: root.sameDay(cell.date, root.day)
                        readonly property bool isToday: root.sameDay(cell.date, IslandRequests.now)
                        readonly property bool inMonth: cell.date.getMonth() === root.month.getMonth()
                        readonly property bool marked: {
                            CalendarStore.reminderRevision;
                            CalendarStore.monthRevision;
                            return CalendarStore.marked(cell.date) || CalendarStore.busy(cell.date);
                        }
                        objectName: "day" + cell.index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 25
                        Accessible.name: CalendarStore.dateText(cell.date, "d MMMM")

                        Rectangle {
                            anchors.centerIn: parent
                            width: 25
                            height: 25
                            radius: 12.5
                            color: root.accent
                            visible: cell.selected
                        }
                        Text {
                            anchors.centerIn: parent
                            text: cell.date.getDate()
                            font.pixelSize: 12
                            font.bold: cell.isToday || cell.selected
                            color: cell.selected ? "black" : cell.isToday ? root.accent : Qt.rgba(1, 1, 1, cell.inMonth ? 1 : 0.3)
                        }
                        Rectangle {
                            objectName: "dot"
                            visible: cell.marked
                            width: 3
                            height: 3
                            radius: 1.5
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: parent.height / 2 + 12.5 - 3 - 1
                            color: cell.selected ? "black" : root.accent
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.day = cell.date
                        }
                    }
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
