import QtQuick
import Tovak

// The application element: the router's pages on the 1920 x 1080 design
// canvas, scaled uniformly to the window and letterboxed in the page colour.
Rectangle {
    id: start

    required property var router
    // OPEN_HOURS: the kiosk's sleep out of office hours; none without it.
    property QtObject officeHours: null
    // The application's title; the view takes it as its window title.
    readonly property string title: "Товак"

    color: ColorsApp.scaffoldBackground

    Item {
        id: canvas

        objectName: "designCanvas"
        width: 1920
        height: 1080
        scale: Math.min(start.width / width, start.height / height)
        transformOrigin: Item.TopLeft
        x: (start.width - width * scale) / 2
        y: (start.height - height * scale) / 2
        clip: true

        RouterView {
            anchors.fill: parent
            router: start.router
        }
    }

    // Asleep out of office hours: nothing lit, whether or not the display's
    // power can be switched.
    Rectangle {
        objectName: "sleepCurtain"
        anchors.fill: parent
        color: "black"
        visible: start.officeHours !== null && start.officeHours.screenDark
    }
}
