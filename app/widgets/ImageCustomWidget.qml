import QtQuick
import Tovak

// A network picture in a box of the given width and height; a dimension not
// given is left to the parent. An SVG plan is restyled and drawn as vectors;
// any other picture is loaded and decoded as a raster image.
Item {
    id: widget

    property string path
    readonly property int kind: PictureKind.of(path)

    implicitWidth: content.item ? content.item.implicitWidth : 0
    implicitHeight: content.item ? content.item.implicitHeight : 0

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: widget.kind === PictureKind.Svg ? svgPicture
                       : widget.kind === PictureKind.Raster ? rasterPicture : null
    }

    Component {
        id: svgPicture
        SvgImageView {
            objectName: "svgImageView"
            url: widget.path
        }
    }

    Component {
        id: rasterPicture
        Image {
            objectName: "rasterImage"
            source: widget.path
            asynchronous: true
            // Shrunk to fit, never enlarged, centred.
            fillMode: implicitWidth > width || implicitHeight > height ? Image.PreserveAspectFit : Image.Pad
        }
    }
}
