import QtQuick
import Tovak

// The shared build of the section cards: an upper panel (one part of the
// height) the card supplies, and the floor tiles with "Выбрать квартиру"
// below (four parts).
Rectangle {
    id: card

    property alias section: wrapper.section
    // The upper panel; an empty panel of zero size unless the card gives its
    // own; `cardTitle` is the section's title for it.
    property Component contentTop: Item {}
    readonly property alias cardState: wrapper.cardState
    readonly property string cardTitle: cardState.title

    height: MainScreenPlaces.cardHeight
    width: height * 2 / 3
    radius: 10
    color: "white"

    WrapperBlocProvaider {
        id: wrapper

        anchors.fill: parent

        Loader {
            id: top

            objectName: "cardTop"
            width: parent.width
            height: parent.height / 5
            sourceComponent: card.contentTop
        }

        // The chosen floor's plan picture, decoded off the UI thread while
        // the visitor looks at the building and kept, so that the floor plan
        // opens with it at once.
        Loader {
            active: card.cardState.chosenFloorPlan !== ""
            sourceComponent: AssetImage {
                visible: false
                name: card.cardState.chosenFloorPlan
            }
        }

        // contentBottom
        Rectangle {
            objectName: "contentBottom"
            y: top.height
            width: parent.width
            height: parent.height - top.height
            radius: 10
            color: "white"

            Spinner {
                objectName: "floorsSpinner"
                anchors.centerIn: parent
                running: !card.cardState.loaded
            }

            GridView {
                id: grid

                objectName: "floorTiles"
                x: 20
                y: 20
                width: parent.width - 40
                height: parent.height - 40 - chooseFlat.height - 10
                visible: card.cardState.loaded
                clip: true
                cellWidth: width / 4
                cellHeight: cellWidth
                model: card.cardState.tiles
                boundsBehavior: Flickable.StopAtBounds

                delegate: Item {
                    id: cell

                    required property int index
                    required property int number
                    required property bool selected

                    width: grid.cellWidth
                    height: grid.cellHeight

                    Rectangle {
                        objectName: "floorTile:" + cell.number
                        anchors.fill: parent
                        // 8 between rows and columns: 4 on each side of a tile.
                        anchors.margins: 4
                        radius: 10
                        border.width: 1.5
                        border.color: ColorsApp.scaffoldBackground
                        color: cell.selected ? ColorsApp.scaffoldBackground : ColorsApp.itemLabelColor

                        Text {
                            anchors.centerIn: parent
                            font.pixelSize: 30
                            font.weight: Font.Bold
                            color: cell.selected ? ColorsApp.itemLabelColor : ColorsApp.scaffoldBackground
                            text: cell.number
                        }

                        TapHandler {
                            onTapped: card.cardState.tapTile(cell.index)
                        }
                    }
                }
            }

            TextButton {
                id: chooseFlat

                objectName: "chooseFlat"
                x: 20
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20
                width: parent.width - 40
                visible: card.cardState.loaded
                text: "Выбрать квартиру"
                onClicked: card.cardState.chooseFlat()
            }
        }
    }
}
