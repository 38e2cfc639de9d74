pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C

// A picker row: the choices' texts, the index of the one the setting holds (-1 for none), and
// `chosen` when the user picks one.
FormRow {
    id: root

    property list<string> choices
    property int current: -1
    signal chosen(int index)

    C.ComboBox {
        id: box
        objectName: "picker"
        implicitWidth: 170
        model: root.choices
        currentIndex: root.current
        displayText: currentIndex < 0 ? "" : currentText
        Accessible.name: root.label
        onActivated: index => {
            root.chosen(index);
            currentIndex = Qt.binding(() => root.current);
        }
    }
}
