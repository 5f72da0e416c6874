import QtQuick
import Tovak

// One menu entry: a borderless text button that puts its page in place of
// the menu; a touch leaves a round splash where the finger went down.
Item {
    id: item

    required property string title
    required property string route

    width: parent ? parent.width : 0
    clip: true

    TouchRipple {
        radius: 100
        onTapped: MenuActions.openEntry(item.route)
    }

    Text {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        color: Theme.textButton.foreground
        font.family: Theme.textButton.fontFamily
        font.pixelSize: 50
        font.weight: Font.Light
        text: item.title
    }
}
