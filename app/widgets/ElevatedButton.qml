import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovak

// A button in the theme's elevated-button style; screens may replace the
// background colour only.
Basic.Button {
    id: button

    property var buttonStyle: Theme.elevatedButton
    property color backgroundColor: buttonStyle.background

    padding: buttonStyle.padding
    font.pixelSize: buttonStyle.fontSize

    contentItem: Text {
        text: button.text
        font: button.font
        color: button.buttonStyle.foreground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: button.buttonStyle.radius
        color: button.backgroundColor
        border.color: button.buttonStyle.borderColor
        border.width: button.buttonStyle.borderWidth
    }
}
