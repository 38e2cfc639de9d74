import QtQuick
import QtQuick.Controls.Basic as C
import Velmorix.Controls

// A push button of the form.
C.Button {
    id: root
    font.pixelSize: Theme.textBody
    Accessible.name: text
}
