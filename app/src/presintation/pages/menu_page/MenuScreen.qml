import QtQuick
import Tovak

// The menu: the main page, the search by parameters, the page about the
// project (and the gallery, with GALLERY). Leaving it switches the model's
// lamps off.
Rectangle {
    id: screen

    property var routeArgs: ({})

    color: Theme.scaffoldBackgroundColor

    // Title bar.
    Item {
        id: titleBar

        width: parent.width
        height: 160

        Item {
            width: 200
            height: parent.height

            LogWidget {
                x: 24
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        // The close icon in a touch area whose round splash spreads past it.
        Item {
            objectName: "menuClose"
            anchors.right: parent.right
            anchors.rightMargin: 28
            y: 23
            width: 45
            height: 45

            TouchRipple {
                radius: 100
                contained: false
                onTapped: MenuActions.closeMenu()
            }

            Text {
                anchors.centerIn: parent
                color: "white"
                font.family: Fonts.icons
                font.pixelSize: 45
                text: "\ue5cd"
            }
        }
    }

    // Body: the entries spread with equal space around them.
    Column {
        id: body

        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 28
        anchors.rightMargin: 28

        // The children (40 of space, the entries, 60 of space) with equal
        // space around each: half a gap at the ends, a whole one between.
        readonly property real entryHeight: 90
        readonly property real gap: (height - 40 - 60 - entries.count * entryHeight) / (entries.count + 2)

        MenuEntriesModel {
            id: entries
        }

        Item { width: 1; height: body.gap / 2 + 40 + body.gap }

        Repeater {
            model: entries

            // An entry and the gap after it.
            delegate: Item {
                id: slot

                required property string title
                required property string route

                width: body.width
                height: body.entryHeight + body.gap

                MenuItem {
                    objectName: "menuEntry:" + slot.route
                    height: body.entryHeight
                    title: slot.title
                    route: slot.route
                }
            }
        }

        Item { width: 1; height: 60 }
    }
}
