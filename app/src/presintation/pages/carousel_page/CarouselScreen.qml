import QtQuick
import Tovak

// A titled series of the kiosk's own pictures, swiped or stepped with the
// arrows; the close control returns to the page below.
Rectangle {
    id: screen

    property var routeArgs: ({})
    readonly property var images: routeArgs.images || []

    color: ColorsApp.scaffoldBackground

    ListView {
        id: pictures

        objectName: "carouselPictures"
        anchors.fill: parent
        anchors.topMargin: 150
        anchors.bottomMargin: 60
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: screen.images

        delegate: Image {
            required property string modelData

            width: pictures.width
            height: pictures.height
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            source: AssetBundle.url(modelData)
        }
    }

    Text {
        x: 60
        y: 40
        color: ColorsApp.itemLabelColor
        font.pixelSize: 52
        font.weight: Font.Bold
        text: screen.routeArgs.title || ""
    }

    Text {
        anchors.right: close.left
        anchors.rightMargin: 40
        y: 50
        color: ColorsApp.itemLabelColor
        font.pixelSize: 32
        text: screen.images.length > 0 ? (pictures.currentIndex + 1) + " / " + screen.images.length : ""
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

    component Arrow: Image {
        property int step

        width: 80
        height: 80
        anchors.verticalCenter: pictures.verticalCenter
        fillMode: Image.PreserveAspectFit
        visible: pictures.currentIndex + step >= 0 && pictures.currentIndex + step < pictures.count

        TapHandler {
            onTapped: pictures.currentIndex += parent.step
        }
    }

    Arrow {
        x: 40
        step: -1
        source: AssetBundle.url("assets/image/left-arrow.png")
    }

    Arrow {
        anchors.right: parent.right
        anchors.rightMargin: 40
        step: 1
        source: AssetBundle.url("assets/image/right-arrow.png")
    }
}
