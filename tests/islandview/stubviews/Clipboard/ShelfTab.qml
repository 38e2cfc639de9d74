import QtQuick

// Stands in for a tab view not built yet, in the view tests only.
Item {
    objectName: "stubView"
}
