pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C

// A toggle row: `on` is the value of the setting it shows; a flip says `flipped`, and the
// toggle then shows the setting again (which the handler has changed, or not).
FormRow {
    id: root

    property bool on
    signal flipped(bool on)

    C.Switch {
        id: toggle
        objectName: "toggle"
        checked: root.on
        palette.window: "#f2f2f7" // the knob
        Accessible.name: root.label
        onToggled: {
            root.flipped(checked);
            checked = Qt.binding(() => root.on);
        }
    }
}
