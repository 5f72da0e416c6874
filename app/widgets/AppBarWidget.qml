import QtQuick
import Tovak

// A whole-page layer whose only content is a transparent title bar: the
// tinted logo at the left, the menu button at the right.
Item {
    id: bar

    property color color: "white"

    anchors.fill: parent

    Item {
        width: parent.width
        height: 230

        Item {
            x: 32
            width: 215
            height: parent.height

            LogWidget {
                y: 10
                color: bar.color
            }
        }

        Text {
            objectName: "menuButton"
            anchors.right: parent.right
            anchors.rightMargin: 28
            y: 23
            height: 40
            color: bar.color
            font.family: Fonts.icons
            font.pixelSize: 40
            text: "\ue5d2"

            TapHandler {
                onTapped: MenuActions.openMenu()
            }
        }
    }
}
