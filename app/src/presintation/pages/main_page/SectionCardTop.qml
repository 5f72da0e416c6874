import QtQuick
import Tovak

// A card's upper panel: the section's title and its floor count on the
// page colour, rounded at the top only.
Item {
    id: panel

    required property string title

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: ColorsApp.scaffoldBackground

        // Square lower corners.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    Column {
        x: 20
        y: 20

        Text {
            color: ColorsApp.itemLabelColor
            font.pixelSize: 28
            font.weight: Font.Bold
            text: panel.title
        }

        Text {
            color: ColorsApp.itemLabelColor
            text: "16 этажей"
        }
    }
}
