import QtQuick
import Tovak

// A short black text of the facts row, in the medium label style at size 18.
Text {
    required property string value

    text: value
    color: "black"
    font.pixelSize: 18
    font.weight: Theme.textTheme.labelMedium.weight
    verticalAlignment: Text.AlignVCenter
}
