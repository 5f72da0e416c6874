import QtQuick
import Tovak

// One feature tile: its label centred in black on a faint green fill with a
// green outline.
Rectangle {
    required property string label

    height: 44
    radius: 6
    color: Qt.rgba(ColorsApp.accentColor.r, ColorsApp.accentColor.g, ColorsApp.accentColor.b, 0.05)
    border.width: 1
    border.color: Qt.rgba(ColorsApp.accentColor.r, ColorsApp.accentColor.g, ColorsApp.accentColor.b, 0.10)

    Text {
        anchors.fill: parent
        anchors.margins: 2
        text: parent.label
        color: "black"
        font.pixelSize: 18
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
