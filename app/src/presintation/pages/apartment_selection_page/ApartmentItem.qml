import QtQuick
import Tovak

// One apartment of the search list: the summary row; expanded, also the large
// plan, the facts and "Подробнее". The content is laid out at full length and
// cut off below the box.
Rectangle {
    id: entry

    required property int index
    required property string flatId
    required property string bigLayout
    required property string roomTitle
    required property string areaText
    required property string priceText
    required property string floorText
    required property string classLabel
    required property bool hasBalcony

    property bool expanded: false
    readonly property int foldedHeight: 137

    signal detailsRequested()

    objectName: "apartment:" + index
    height: expanded ? 1017 : foldedHeight
    radius: 6
    color: "white"
    clip: true

    Behavior on height {
        NumberAnimation { duration: 400 }
    }

    component Separator: Rectangle {
        width: 1
        height: 30
        color: Qt.rgba(0, 0, 0, 0.3)
    }

    Column {
        id: content

        x: 20
        y: 40
        width: entry.width - 40
        spacing: 42

        // Summary: plan, title and area at the left; price and the toggle at the right.
        Item {
            width: parent.width
            height: 73

            Row {
                spacing: 20

                ImageCustomWidget {
                    objectName: "smallPlan"
                    width: PlanBoxes.listFolded.width
                    height: PlanBoxes.listFolded.height
                    path: entry.bigLayout
                }
                Text {
                    objectName: "roomTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.roomTitle
                    color: "black"
                    font.pixelSize: 30
                }
                Text {
                    objectName: "areaText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.areaText
                    color: "black"
                    font.pixelSize: 30
                    font.weight: 500
                }
            }

            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 20

                Text {
                    objectName: "priceText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.priceText
                    color: "black"
                    font.pixelSize: 30
                }
                Rectangle {
                    objectName: "expandButton"
                    width: 50
                    height: 50
                    radius: 25
                    color: ColorsApp.scaffoldBackground

                    Text {
                        anchors.centerIn: parent
                        text: "+"
                        color: ColorsApp.accentColor
                        font.pixelSize: 34
                    }

                    TapHandler {
                        onTapped: entry.expanded = !entry.expanded
                    }
                }
            }
        }

        Rectangle { width: parent.width; height: 1; color: Qt.rgba(0, 0, 0, 0.12) }

        // The large plan, fetched even while the entry is collapsed; drawn
        // once the entry opens beyond its summary, where it can be seen.
        ImageCustomWidget {
            objectName: "largePlan"
            width: PlanBoxes.listOpen.width
            height: PlanBoxes.listOpen.height
            path: entry.bigLayout
            visible: entry.height > entry.foldedHeight
        }

        Row {
            objectName: "facts"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 30
            spacing: 30

            Separator {}
            Separator {}
            TextItemWidget {
                objectName: "floorText"
                height: 30
                value: entry.floorText
            }
            Separator {}
            TextItemWidget {
                objectName: "classLabel"
                height: 30
                value: entry.classLabel
                visible: entry.classLabel !== ""
            }
            Separator {}
            TextItemWidget {
                objectName: "balcony"
                height: 30
                value: "Лоджия/балкон"
                visible: entry.hasBalcony
            }
        }

        Rectangle {
            objectName: "details"
            width: parent.width
            height: 67
            radius: 6
            color: ColorsApp.accentColor

            Text {
                anchors.centerIn: parent
                text: "Подробнее"
                color: "white"
                font.pixelSize: Theme.textTheme.labelMedium.size
                font.weight: Theme.textTheme.labelMedium.weight
            }

            TapHandler {
                onTapped: entry.detailsRequested()
            }
        }
    }
}
