import QtQuick
import Tovak

// The gallery: the covers of its two series side by side, each opening its
// series in the picture carousel. The visitor leaves through the menu
// button or the logo.
Rectangle {
    id: screen

    property var routeArgs: ({})

    color: Theme.scaffoldBackgroundColor

    GalleryScreenState {
        id: gallery
    }

    // Title bar, as on the about page.
    Item {
        id: titleBar

        width: parent.width
        height: 150

        Item {
            width: 500
            height: parent.height

            LogWidget {
                x: 32
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Text {
            objectName: "galleryMenuButton"
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.verticalCenter: parent.verticalCenter
            height: 75
            color: "white"
            font.family: Fonts.icons
            font.pixelSize: 75
            text: "\ue5e1"

            TapHandler {
                onTapped: MenuActions.openMenu()
            }
        }
    }

    // The covers, side by side and centred in the space below the title bar
    // (placed, not positioned: they stand where they belong in the page's
    // first frame).
    Item {
        id: shelf

        readonly property real coverWidth: 870
        readonly property real gap: 60

        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: 2 * coverWidth + gap

        Repeater {
            model: gallery.covers

            delegate: Item {
                id: cover

                required property int index
                required property string name
                required property string caption

                objectName: "galleryCover:" + index
                x: index * (shelf.coverWidth + shelf.gap)
                width: shelf.coverWidth
                height: shelf.height

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    spacing: 24

                    AssetImage {
                        width: parent.width
                        name: cover.name
                    }

                    Text {
                        color: "white"
                        font.family: Fonts.ofont
                        font.pixelSize: 50
                        font.weight: Font.Light
                        text: cover.caption
                    }
                }

                TapHandler {
                    onTapped: gallery.openSeries(cover.index)
                }
            }
        }
    }
}
