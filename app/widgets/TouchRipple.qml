import QtQuick

// A touch area with ink: a round splash that grows to `radius` while the
// finger is down and fades once it lifts. A contained splash starts where the
// finger touched and stays inside the control (which clips it); an
// uncontained one spreads from the control's centre past its edges.
Item {
    id: area

    property real radius: 100
    property color color: Qt.rgba(1, 1, 1, 0.2)
    property bool contained: true

    signal tapped()

    anchors.fill: parent

    Rectangle {
        id: splash

        // The splash's current radius, and its centre in the area.
        property real reach: 0
        property point centre

        objectName: "touchSplash"
        x: centre.x - reach
        y: centre.y - reach
        width: 2 * reach
        height: width
        radius: reach
        color: area.color
        opacity: 0
    }

    NumberAnimation {
        id: grow
        target: splash
        property: "reach"
        to: area.radius
        duration: 225
        easing.type: Easing.OutCubic
    }

    NumberAnimation {
        id: fade
        target: splash
        property: "opacity"
        to: 0
        duration: 300
    }

    TapHandler {
        onPressedChanged: {
            if (pressed) {
                fade.stop()
                splash.centre = area.contained ? point.pressPosition : Qt.point(area.width / 2, area.height / 2)
                splash.reach = 0
                splash.opacity = 1
                grow.restart()
            } else {
                // A quick touch still sees its splash grow while it fades.
                fade.restart()
            }
        }
        onTapped: area.tapped()
    }
}
