pragma ComponentBehavior: Bound
import QtQuick

// The island's short ease-out (hover changes, content leaving).
NumberAnimation {
    duration: 140
    easing.type: Easing.OutQuad // qmllint disable
}
