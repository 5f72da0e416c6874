import QtQuick
import Tovak

// A section's floor overlay: fifteen floor pictures over the building, each
// drawn while its floor is the one chosen on the section's card. Empty, of
// zero size, until the section's floors have arrived.
Item {
    id: overlay

    property alias firstSection: floorsState.firstSection

    function build() {
        floorsState.build()
    }

    width: floorsState.loaded ? (firstSection ? 450 : 540) : 0
    height: floorsState.loaded ? 1000 : 0

    FloorsState {
        id: floorsState
    }

    Repeater {
        model: floorsState.loaded ? floorsState.picturePlaces.length : 0

        // Picture 15 at the bottom, picture 1 on top; none takes touches.
        delegate: AssetImage {
            required property int index
            readonly property int picture: floorsState.picturePlaces.length - index
            readonly property var place: floorsState.picturePlaces[picture - 1]

            objectName: "floorPicture:" + picture
            x: place.left
            y: place.top
            width: place.width
            name: floorsState.pictureSources[picture - 1]
            visible: floorsState.markedPictures[picture - 1]
        }
    }
}
