import QtQuick

// The floor: a touch changes one rectangle's colour, nothing else.
Rectangle {
    width: 1920
    height: 1080
    color: "#0D153A"

    Rectangle {
        objectName: "target"
        anchors.centerIn: parent
        width: 400
        height: 200
        color: tap.toggled ? "#00B14F" : "#FFFFFF"

        TapHandler {
            id: tap
            property bool toggled: false
            onTapped: toggled = !toggled
        }
    }
}
