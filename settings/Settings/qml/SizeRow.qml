pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as C
import Velmorix.Controls
import Velmorix.Settings

// A notch size: a continuous slider over its bounds and the value it holds; each move stores
// the value snapped to half points.
FormRow {
    id: root

    property real value
    property real from
    property real to
    signal moved(real value)

    C.Slider {
        id: slider
        objectName: "slider"
        Layout.preferredWidth: 200
        from: root.from
        to: root.to
        value: root.value
        Accessible.name: root.label
        onMoved: {
            root.moved(SettingsForm.snap(value));
            value = Qt.binding(() => root.value);
        }
    }
    Text {
        objectName: "sizeText"
        Layout.preferredWidth: 40
        horizontalAlignment: Text.AlignRight
        text: SettingsForm.sizeText(root.value)
        color: Theme.dim
        font.pixelSize: Theme.textTitle
        textFormat: Text.PlainText
    }
}
