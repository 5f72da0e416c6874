import QtQuick
import Tovak

// A section's floor overlay: fifteen floor pictures over the building, each
// drawn while its floor is the one chosen on the section's card. Empty, of
// zero size, until the section's floors have arrived.
Item {
    id: overlay

    property alias section: floorsState.section
    readonly property var place: MainScreenPlaces.floorOverlay(section)

    function build() {
        floorsState.build()
    }

    width: floorsState.loaded ? place.width : 0
    height: floorsState.loaded ? MainScreenPlaces.floorOverlayHeight : 0

    FloorsState {
        id: floorsState
    }

    // Rows come in drawing order, picture 15 at the bottom; none takes touches.
    Repeater {
        model: floorsState.loaded ? floorsState.pictures : null

        delegate: AssetImage {
            required property int picture
            required property string path
            required property real pictureLeft
            required property real pictureTop
            required property real pictureWidth
            required property bool marked

            objectName: "floorPicture:" + picture
            x: pictureLeft
            y: pictureTop
            width: pictureWidth
            name: path
            visible: marked
        }
    }
}
