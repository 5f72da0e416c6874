import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovak

// The plan of one floor: a picture over the plan for every apartment the
// sales server lists on it, the floor's number and count of apartments on
// sale beside it. Nothing is drawn until the floor's apartments arrive; a
// failed request shows "ERROR" with a way back.
Rectangle {
    id: screen

    property var routeArgs: ({})

    color: ColorsApp.textButtonColor

    SelectFlatState {
        id: flatState

        sections: screen.routeArgs.sections
        idFloor: screen.routeArgs.idFloor
        numberFlat: screen.routeArgs.numberFlat
        flatCount: screen.routeArgs.flatCount
    }

    Loader {
        anchors.fill: parent
        sourceComponent: flatState.page === SelectFlatState.Floor ? floorPage
                       : flatState.page === SelectFlatState.Error ? errorPage : null
    }

    Component {
        id: errorPage

        Item {
            Basic.ToolBar {
                id: bar

                width: parent.width

                Basic.ToolButton {
                    objectName: "errorBack"
                    text: "‹"
                    font.pixelSize: 40
                    onClicked: flatState.goBack()
                }
            }

            Text {
                objectName: "errorText"
                anchors.centerIn: parent
                font.pixelSize: 40
                text: "ERROR"
            }
        }
    }

    Component {
        id: floorPage

        Item {
            LogWidget {
                x: 20
                y: 20
                color: ColorsApp.scaffoldBackground
            }

            Text {
                objectName: "planBack"
                anchors.right: parent.right
                anchors.rightMargin: 20
                y: 20
                height: 60
                color: ColorsApp.scaffoldBackground
                font.family: Fonts.icons
                font.pixelSize: 60
                text: "\ue5e1"

                TapHandler {
                    onTapped: flatState.goBack()
                }
            }

            Rectangle {
                id: panel

                objectName: "floorPanel"
                x: 100
                y: 300
                width: 350
                height: 600
                radius: 30
                color: ColorsApp.colorFlatContainer

                // The height beside the hint box goes 1 : 4 to the title and the count.
                readonly property real shared: height - hint.height - 2 * hint.anchors.margins

                Text {
                    objectName: "floorTitle"
                    width: parent.width
                    height: panel.shared / 5
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 30
                    font.bold: true
                    text: flatState.title
                }

                Column {
                    y: panel.shared / 5
                    width: parent.width
                    height: panel.shared * 4 / 5

                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        font.bold: true
                        text: "Доступно:"
                    }

                    Text {
                        objectName: "flatCount"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 20
                        text: flatState.countLine
                    }
                }

                Rectangle {
                    id: hint

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 10
                    height: 50
                    radius: 10
                    color: ColorsApp.colorFlatContainerDark

                    Text {
                        objectName: "hint"
                        anchors.centerIn: parent
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 16
                        text: "Для выбора нажмите на квартиру \n на плане"
                    }
                }
            }

            // The plan area: the screen less 60 along the right and the bottom.
            Item {
                id: planArea

                objectName: "planArea"
                width: parent.width - 60
                height: parent.height - 60

                AssetImage {
                    objectName: "floorPlan"
                    anchors.right: parent.right
                    anchors.rightMargin: 100
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 70
                    height: 900
                    width: implicitHeight > 0 ? height * implicitWidth / implicitHeight : 0
                    name: flatState.planPath
                }

                // In the floor's order: a later picture lies above an earlier one
                // and takes the touch where they meet.
                Repeater {
                    model: flatState.poligons

                    delegate: AssetImage {
                        required property string flatId
                        required property string imagePath
                        required property real outlineTop
                        required property real outlineRight
                        required property real pictureWidth

                        objectName: "apartment:" + flatId
                        x: planArea.width - outlineRight - width
                        y: outlineTop
                        width: pictureWidth > 0 ? pictureWidth : implicitWidth
                        name: imagePath

                        // The whole rectangle, transparent corners too.
                        MouseArea {
                            anchors.fill: parent
                            onClicked: flatState.openApartment(parent.flatId)
                        }
                    }
                }
            }
        }
    }
}
