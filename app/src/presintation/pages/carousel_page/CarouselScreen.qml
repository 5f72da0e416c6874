import QtQuick
import Tovak

// A titled series of the kiosk's own pictures across the whole page, swiped
// or stepped with the arrows one at a time and stopping at both ends; the
// close control returns to the page below.
Rectangle {
    id: screen

    property var routeArgs: ({})

    color: ColorsApp.scaffoldBackground

    CarouselState {
        id: carousel

        images: screen.routeArgs.images || []
        series: screen.routeArgs.series || ""
    }

    ListView {
        id: pictures

        objectName: "carouselPictures"
        anchors.fill: parent
        orientation: ListView.Horizontal
        // A swipe settles at most one picture away.
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 250
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: carousel.pictures
        // The view leads (swipes, arrows), the state follows what it shows.
        onCurrentIndexChanged: carousel.show(currentIndex)

        delegate: Item {
            id: page

            required property string name

            width: pictures.width
            height: pictures.height

            // Drawn from the picture the pre-cache decoded (Stretch, no
            // sourceSize), fitted to the page at its own shape.
            AssetImage {
                objectName: "carouselPicture"
                anchors.centerIn: parent
                width: implicitHeight > 0 ? Math.min(page.width, page.height * implicitWidth / implicitHeight) : page.width
                name: page.name
            }
        }
    }

    // A shade behind the title, the counter and the close control, so that
    // they read over a light picture.
    Rectangle {
        width: parent.width
        height: 170
        gradient: Gradient {
            GradientStop { position: 0; color: "#99000000" }
            GradientStop { position: 1; color: "#00000000" }
        }
    }

    Text {
        objectName: "carouselTitle"
        x: 60
        y: 40
        color: ColorsApp.itemLabelColor
        font.pixelSize: 52
        font.weight: Font.Bold
        text: screen.routeArgs.title || ""
    }

    Text {
        objectName: "carouselCounter"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 50
        color: ColorsApp.itemLabelColor
        font.pixelSize: 40
        text: carousel.counter
    }

    Text {
        id: close

        objectName: "carouselClose"
        anchors.right: parent.right
        anchors.rightMargin: 60
        y: 30
        color: ColorsApp.itemLabelColor
        font.pixelSize: 64
        text: "×"

        TapHandler {
            onTapped: Navigator.back()
        }
    }

    // Square, whatever the picture's load: its touch area is there at once.
    component Arrow: AssetImage {
        signal stepped

        width: 80
        height: 80
        anchors.verticalCenter: pictures.verticalCenter

        TapHandler {
            onTapped: parent.stepped()
        }
    }

    Arrow {
        objectName: "carouselPrevious"
        x: 40
        visible: carousel.hasPrevious
        onStepped: pictures.decrementCurrentIndex()
        name: "assets/image/left-arrow.png"
    }

    Arrow {
        objectName: "carouselNext"
        anchors.right: parent.right
        anchors.rightMargin: 40
        visible: carousel.hasNext
        onStepped: pictures.incrementCurrentIndex()
        name: "assets/image/right-arrow.png"
    }
}
