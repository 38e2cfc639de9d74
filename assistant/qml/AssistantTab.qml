pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Velmorix.Controls
import Velmorix.Assistant

// The "assistant" tab: the brains on the left; on the right the conversation as bubbles with
// what is being heard, the thinking row and the error line, and below it the microphone, the
// typed field, reading aloud, the model menu and clear. A web brain that cannot answer yet
// shows the connect card instead.
Item {
    id: root

    // The assistant's states, in the order of its enumeration.
    readonly property int idleState: 0
    readonly property int listeningState: 1
    readonly property int thinkingState: 2

    readonly property var current: {
        for (const b of Assistant.brains)
            if (b.brain === Assistant.brain)
                return b;
        return ({});
    }
    readonly property bool listening: Assistant.state === root.listeningState
    readonly property bool empty: turnView.count === 0 && !(listening && Assistant.heard !== "")
                                  && Assistant.error === ""

    Component.onCompleted: Assistant.updateReady()

    function subtitle(b): string {
        if (!b.web)
            return qsTr("On this computer, free");
        for (const m of Assistant.modelsOf(b.brain))
            if (m.chosen)
                return m.name;
        return b.vendor;
    }

    RowLayout {
        anchors.fill: parent
        spacing: 12

        Column {
            objectName: "brainColumn"
            Layout.preferredWidth: 170
            Layout.fillHeight: true
            spacing: 4
            Repeater {
                model: Assistant.brains
                delegate: Rectangle {
                    id: brainRow
                    required property var modelData
                    readonly property bool chosen: modelData.brain === Assistant.brain
                    objectName: "brain_" + modelData.brain
                    width: 170
                    height: 40
                    radius: 10
                    color: chosen ? Theme.surfaceLit : rowMouse.containsMouse ? Theme.rowHover : "transparent"
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 6
                        spacing: 8
                        IconTile {
                            icon: brainRow.modelData.symbol
                            first: brainRow.modelData.light
                            second: brainRow.modelData.dark
                            size: 28
                            lit: brainRow.chosen
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                text: brainRow.modelData.title
                                color: "white"
                                font.pixelSize: Theme.textBody
                                font.weight: Font.DemiBold
                            }
                            Text {
                                width: 120
                                text: root.subtitle(brainRow.modelData)
                                color: Theme.dim
                                font.pixelSize: Theme.textSmall
                                elide: Text.ElideRight
                            }
                        }
                    }
                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: Assistant.brain = brainRow.modelData.brain
                    }
                }
            }
        }

        // Built afresh for each brain, so a half-typed key never carries over.
        Repeater {
            model: Assistant.ready ? [] : [Assistant.brain]
            delegate: Connect {
                objectName: "connect"
                Layout.fillWidth: true
                Layout.fillHeight: true
                brain: root.current
            }
        }

        ColumnLayout {
            objectName: "conversation"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: Assistant.ready
            spacing: 8

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Empty {
                    anchors.centerIn: parent
                    visible: root.empty
                    icon: "waveform.badge.mic"
                    title: root.listening ? qsTr("Listening…") : qsTr("Ask anything")
                    text: qsTr("Press the microphone or Ctrl+Alt+A and speak.")
                }

                // The whole list, built at each change; it follows its end as it grows.
                Flickable {
                    id: scroller
                    objectName: "turns"
                    anchors.fill: parent
                    visible: !root.empty
                    clip: true
                    contentHeight: list.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    function toEnd() {
                        contentY = Math.max(0, contentHeight - height);
                    }
                    onContentHeightChanged: toEnd()
                    onHeightChanged: toEnd()

                    Column {
                        id: list
                        width: scroller.width
                        spacing: 7
                        Repeater {
                            id: turnView
                            model: Assistant.turns // qmllint disable
                            delegate: Bubble {
                                required property var model
                                width: list.width
                                mine: model.mine
                                text: model.text
                            }
                        }
                        Bubble {
                            objectName: "heardBubble"
                            width: list.width
                            visible: root.listening && Assistant.heard !== ""
                            mine: true
                            text: Assistant.heard
                            opacity: 0.65
                        }
                        Basic.BusyIndicator {
                            objectName: "thinking"
                            visible: Assistant.state === root.thinkingState
                            running: visible
                            width: 22
                            height: 22
                        }
                        Text {
                            objectName: "errorLine"
                            width: list.width
                            visible: Assistant.error !== ""
                            text: Assistant.error
                            wrapMode: Text.Wrap
                            color: Qt.rgba(1, 139 / 255, 130 / 255, 1)
                            font.pixelSize: 12
                        }
                    }
                }
            }

            RowLayout {
                objectName: "bottomBar"
                Layout.fillWidth: true
                spacing: 8
                MicButton { objectName: "mic" }
                Field {
                    id: typed
                    objectName: "typedField"
                    Layout.fillWidth: true
                    icon: "keyboard"
                    prompt: qsTr("or type")
                    onSubmitted: {
                        Assistant.ask(text);
                        text = "";
                    }
                }
                IconButton {
                    objectName: "readAloud"
                    icon: Assistant.spoken ? "speaker.wave.2.fill" : "speaker.slash.fill"
                    label: Assistant.spoken ? qsTr("Stop reading answers aloud") : qsTr("Read answers aloud")
                    size: 13
                    onClicked: Assistant.spoken = !Assistant.spoken
                }
                IconButton {
                    id: modelButton
                    objectName: "modelMenu"
                    visible: Assistant.models.length >= 2
                    icon: "slider.horizontal.3"
                    label: qsTr("Model")
                    size: 13
                    onClicked: menu.popup()
                    Basic.Menu {
                        id: menu
                        Repeater {
                            model: Assistant.models
                            delegate: Basic.MenuItem {
                                required property var modelData
                                text: modelData.name
                                checkable: true
                                checked: modelData.chosen
                                onTriggered: Assistant.setModel(modelData.id)
                            }
                        }
                    }
                }
                IconButton {
                    objectName: "clearTalk"
                    icon: "trash"
                    label: qsTr("Clear the talk")
                    size: 13
                    onClicked: Assistant.clear()
                }
            }
        }
    }
}
