import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovak

// A text button in the theme's text-button style.
Basic.Button {
    id: button

    property var buttonStyle: Theme.textButton
    property real fontSize: buttonStyle.fontSize
    property int fontWeight: Font.Normal

    padding: buttonStyle.padding
    font.family: buttonStyle.fontFamily
    font.pixelSize: fontSize
    font.weight: fontWeight

    contentItem: Text {
        text: button.text
        font: button.font
        color: button.buttonStyle.foreground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: button.buttonStyle.radius
        color: button.buttonStyle.background
        border.color: button.buttonStyle.borderColor
        border.width: button.buttonStyle.borderWidth
    }
}
