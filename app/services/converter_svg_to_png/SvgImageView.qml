import QtQuick
import Tovak

// A layout plan fetched, restyled and drawn as a vector picture, fitted into
// the box its parent gives and centred. Empty (and of no size of its own)
// until a conversion has succeeded; a failed one leaves what is shown. Where
// drawings are kept on disk, the one kept for the address shows at once.
Item {
    id: view

    property string url

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    SvgImageViewState {
        id: state
        url: view.url
        onGone: picture.forgetStored()
    }

    SvgPicture {
        id: picture
        objectName: "svgPicture"
        anchors.fill: parent
        address: view.url
        svg: state.svg
    }
}
