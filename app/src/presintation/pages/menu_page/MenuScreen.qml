import QtQuick
import Tovak

// The menu: the main page, the search by parameters and the page about the
// project. Leaving it switches the model's lamps off.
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

        // Five children (40 of space, three entries, 60 of space) with equal
        // space around each: half a gap at the ends, a whole one between.
        readonly property real entryHeight: 90
        readonly property real gap: (height - 40 - 60 - 3 * entryHeight) / 5

        Item { width: 1; height: body.gap / 2 }
        Item { width: 1; height: 40 }
        Item { width: 1; height: body.gap }

        MenuItem {
            objectName: "menuEntry:MainRoute"
            height: body.entryHeight
            title: "Главная страница"
            route: "MainRoute"
        }

        Item { width: 1; height: body.gap }

        MenuItem {
            objectName: "menuEntry:ApartmentSelectionRoute"
            height: body.entryHeight
            title: "Подбор квартиры по параметрам"
            route: "ApartmentSelectionRoute"
        }

        Item { width: 1; height: body.gap }

        MenuItem {
            objectName: "menuEntry:AboutProjectRoute"
            height: body.entryHeight
            title: "О комплексе"
            route: "AboutProjectRoute"
        }

        Item { width: 1; height: body.gap }
        Item { width: 1; height: 60 }
    }
}
