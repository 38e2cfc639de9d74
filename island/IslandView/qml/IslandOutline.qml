pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes

// The island's outline over this item's rectangle: a straight top edge that flares out by
// `shoulder` beyond both sides, straight sides, and lower corners of `radius` that are tighter
// than circular arcs.
Item {
    id: root

    property real radius: 10
    property real shoulder: 6
    property color fillColor: "black"
    property color strokeColor: "transparent"
    property real strokeWidth: 0
    property alias fillGradient: path.fillGradient

    readonly property real r: Math.min(radius, height / 2)
    readonly property real k: 0.35 * r
    readonly property real s: shoulder
    readonly property real w: width
    readonly property real h: height

    Shape {
        // Wide enough for the shoulders, which reach past the rectangle.
        x: -root.s
        width: root.w + 2 * root.s
        height: root.h
        // Smooth edges: on the GPU the shape is drawn into a multisampled layer (the software
        // renderer smooths paths itself).
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4

        ShapePath {
            id: path
            fillColor: root.fillColor
            strokeColor: root.strokeColor
            strokeWidth: root.strokeWidth
            joinStyle: ShapePath.MiterJoin
            capStyle: ShapePath.FlatCap
            startX: 0
            startY: 0

            PathQuad { x: root.s; y: root.s; controlX: root.s; controlY: 0 }
            PathLine { x: root.s; y: root.h - root.r }
            PathCubic {
                x: root.s + root.r; y: root.h
                control1X: root.s; control1Y: root.h - root.k
                control2X: root.s + root.k; control2Y: root.h
            }
            PathLine { x: root.s + root.w - root.r; y: root.h }
            PathCubic {
                x: root.s + root.w; y: root.h - root.r
                control1X: root.s + root.w - root.k; control1Y: root.h
                control2X: root.s + root.w; control2Y: root.h - root.k
            }
            PathLine { x: root.s + root.w; y: root.s }
            PathQuad { x: root.w + 2 * root.s; y: 0; controlX: root.s + root.w; controlY: 0 }
            PathLine { x: 0; y: 0 }
        }
    }
}
