import QtQuick
import Tovak

// A slider with two handles over [from, to] in steps of stepSize. A dragged
// handle stops at the other one, so dragging never crosses them. Values set
// from outside stand as given, clamped to the range, even when the lower one
// is above the upper: the rows draw what the fields hold and swap nothing.
Item {
    id: slider

    property real from: 0
    property real to: 1
    property real stepSize: 1.0
    readonly property real handleSize: 28
    property alias first: firstNode
    property alias second: secondNode

    // A handle dragged to a new value.
    signal firstMoved()
    signal secondMoved()

    function setValues(firstValue, secondValue) {
        firstNode.value = clamp(firstValue)
        secondNode.value = clamp(secondValue)
    }

    function clamp(value) {
        return Math.max(Math.min(from, to), Math.min(Math.max(from, to), value))
    }

    function place(value) {
        return to === from ? 0 : (value - from) / (to - from) * (width - handleSize)
    }

    // The value under a point of the slider, snapped to the steps from `from`.
    function valueAt(x) {
        const ratio = Math.max(0, Math.min(1, (x - handleSize / 2) / (width - handleSize)))
        const raw = from + ratio * (to - from)
        return clamp(from + Math.round((raw - from) / stepSize) * stepSize)
    }

    // Where a handle dragged to a point of the slider stops: the lower one
    // no further up than the upper one, and the other way round.
    function draggedTo(x, lower) {
        const value = valueAt(x)
        return lower ? Math.min(value, secondNode.value) : Math.max(value, firstNode.value)
    }

    implicitHeight: handleSize

    QtObject {
        id: firstNode
        property real value: slider.from
        readonly property Item handle: firstHandle
    }

    QtObject {
        id: secondNode
        property real value: slider.to
        readonly property Item handle: secondHandle
    }

    Rectangle {
        x: slider.handleSize / 2
        width: slider.width - slider.handleSize
        height: 4
        radius: 2
        anchors.verticalCenter: parent.verticalCenter
        color: "#e0e0e0"
    }

    Rectangle {
        x: Math.min(firstHandle.x, secondHandle.x) + slider.handleSize / 2
        width: Math.abs(secondHandle.x - firstHandle.x)
        height: 4
        anchors.verticalCenter: parent.verticalCenter
        color: ColorsApp.accentColor
    }

    component Handle: Rectangle {
        id: handle

        required property QtObject node
        required property bool lower

        x: slider.place(node.value)
        width: slider.handleSize
        height: slider.handleSize
        radius: slider.handleSize / 2
        color: "white"
        border.color: "#bdbdbd"

        MouseArea {
            anchors.fill: parent
            preventStealing: true
            onPositionChanged: mouse => {
                const value = slider.draggedTo(mapToItem(slider, mouse.x, mouse.y).x, handle.lower)
                if (value !== handle.node.value) {
                    handle.node.value = value
                    handle.lower ? slider.firstMoved() : slider.secondMoved()
                }
            }
        }
    }

    Handle {
        id: firstHandle
        node: firstNode
        lower: true
    }

    Handle {
        id: secondHandle
        node: secondNode
        lower: false
    }
}
