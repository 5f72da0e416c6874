import QtQuick
import QtQuick.Controls.Basic
import Tovak

// The search by parameters: the list of apartments found, the count, and the
// filter dialog above the page.
Rectangle {
    id: screen

    property var routeArgs: ({})

    color: ColorsApp.scaffoldBackground

    readonly property alias searchState: search

    ApartmentSelectionScreenState {
        id: search
    }

    // Title bar: the white logo at the left, the menu button at the right.
    Rectangle {
        id: titleBar

        objectName: "searchTitleBar"
        width: parent.width
        height: 150
        color: ColorsApp.scaffoldBackground

        Item {
            x: 32
            width: 215
            height: parent.height

            LogWidget {
                y: 10
                color: "white"
            }
        }

        Text {
            objectName: "searchMenuButton"
            anchors.right: parent.right
            anchors.rightMargin: 28
            y: 23
            color: "white"
            font.family: Fonts.icons
            font.pixelSize: 75
            font.weight: Font.Light
            text: "\ue5e1"

            TapHandler {
                onTapped: search.openMenu()
            }
        }
    }

    Item {
        id: body

        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Spinner {
            objectName: "searchSpinner"
            anchors.centerIn: parent
            running: search.loading
            accent: true
        }

        Column {
            id: listView

            objectName: "searchList"
            visible: !search.loading
            anchors.fill: parent
            anchors.leftMargin: 32
            anchors.rightMargin: 32

            // Header: the title and the filter button, pushed to the edges.
            Item {
                width: parent.width
                height: 67 + 2 * 24

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Подбор квартиры"
                    color: ColorsApp.itemLabelColor
                    font.pixelSize: Theme.textTheme.titleLarge.size
                    font.weight: Theme.textTheme.titleLarge.weight
                }

                Rectangle {
                    objectName: "openFilter"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 260
                    height: 67
                    radius: 6
                    color: ColorsApp.accentColor

                    Text {
                        anchors.centerIn: parent
                        text: "Открыть фильтр"
                        color: "white"
                        font.pixelSize: 22
                        font.bold: true
                    }

                    TapHandler {
                        onTapped: dialog.active = true
                    }
                }
            }

            Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.3) }

            // "Найдено: N квартир".
            Row {
                topPadding: 24
                bottomPadding: 24

                Text {
                    text: "Найдено: "
                    color: ColorsApp.itemLabelColor
                    font.pixelSize: 26
                }
                Text {
                    objectName: "searchCount"
                    text: search.countText
                    color: ColorsApp.itemLabelColor
                    font.pixelSize: 26
                    font.weight: Theme.textTheme.titleLarge.weight
                }
            }

            // The entries, built as they scroll into view.
            ListView {
                objectName: "searchEntries"
                width: parent.width
                height: body.height - y
                clip: true
                spacing: 24
                // Only the entries on screen are made when the list comes:
                // entries made ahead below it came 30-40 ms after them and
                // fetched their plans alongside. Below, entries are made as
                // they scroll in, their plans at once from the drawings kept.
                cacheBuffer: 0
                model: search.apartments

                delegate: ApartmentItem {
                    width: ListView.view.width
                    onDetailsRequested: search.openApartment(index)
                }
            }
        }
    }

    // The filter dialog, built anew at each opening.
    Loader {
        id: dialog

        anchors.fill: parent
        active: false
        sourceComponent: FilterMenuDialog {
            search: screen.searchState
            onClosed: dialog.active = false
        }
    }
}
