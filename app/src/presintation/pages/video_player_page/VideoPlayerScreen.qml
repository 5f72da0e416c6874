import QtQuick
import Tovak

// Placeholder until the screen is built: its name and the arguments it was opened with.
Rectangle {
    property var routeArgs: ({})

    color: ColorsApp.scaffoldBackground

    Text {
        anchors.centerIn: parent
        color: ColorsApp.itemLabelColor
        font.pixelSize: 40
        text: "VideoPlayerScreen\n" + JSON.stringify(routeArgs)
        horizontalAlignment: Text.AlignHCenter
    }
}
