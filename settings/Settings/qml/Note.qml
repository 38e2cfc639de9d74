import QtQuick
import QtQuick.Layouts
import Velmorix.Controls

// A line of explanation inside a section.
Text {
    Layout.fillWidth: true
    Layout.topMargin: Theme.spacingSmall
    Layout.bottomMargin: Theme.spacingSmall
    color: Theme.dim
    font.pixelSize: Theme.textBody
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
}
