import QtQuick
import Tovak

// About the project: one paragraph and a picture below it. The visitor
// leaves through the menu button or the logo.
Rectangle {
    id: screen

    property var routeArgs: ({})

    color: Theme.scaffoldBackgroundColor

    // Title bar.
    Item {
        id: titleBar

        width: parent.width
        height: 150

        Item {
            width: 500
            height: parent.height

            LogWidget {
                x: 32
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Text {
            objectName: "aboutMenuButton"
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.verticalCenter: parent.verticalCenter
            height: 75
            color: "white"
            font.family: Fonts.icons
            font.pixelSize: 75
            text: "\ue5e1"

            TapHandler {
                onTapped: MenuActions.openMenu()
            }
        }
    }

    // Body: the paragraph at the top, the picture at the bottom.
    Text {
        objectName: "aboutParagraph"
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 30
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignJustify
        color: "white"
        font.family: Fonts.ofont
        font.weight: Font.Light
        font.italic: false
        font.pixelSize: 30
        // 1.5 times the font size, 45 apart: a proportional line height would
        // multiply the font's own line height instead.
        lineHeightMode: Text.FixedHeight
        lineHeight: 1.5 * font.pixelSize
        text: AboutProject.paragraph
    }

    Image {
        objectName: "aboutPicture"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        height: 650
        fillMode: Image.PreserveAspectFit
        source: AssetBundle.url("assets/image/with_people.png")
    }
}
