import QtQuick
import QtQuick.Controls.Basic
import Tovak

// The filter dialog: a modal box above the list page. Both the close icon and
// "Применить" request the filtered list and remove the dialog.
Item {
    id: dialog

    // The list page's state: the dialog changes the order that page shows.
    required property ApartmentSelectionScreenState search

    signal closed()

    objectName: "filterDialog"
    anchors.fill: parent

    FilterMenuDialogState {
        id: filter

        search: dialog.search
        onCloseRequested: dialog.closed()
    }

    // A field still being typed into loses the focus first, so that its
    // text is saved before the request reads the choices.
    function apply() {
        dialog.forceActiveFocus()
        filter.apply()
    }

    // Takes every touch outside the box: the page below waits.
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.5)
        MouseArea {
            anchors.fill: parent
        }
    }

    // A caption on a slot of fixed width.
    component Caption: Text {
        property int slot: 160
        width: slot
        wrapMode: Text.WordWrap
        font.pixelSize: 20
        color: "black"
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }

    // The price or floor row: two fields and a two-handle slider.
    component RangeRow: Row {
        id: rangeRow

        required property string caption
        required property var row
        property string name

        spacing: 0

        Caption {
            text: rangeRow.caption
        }

        Column {
            width: 500
            spacing: 10

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10

                Repeater {
                    model: 2

                    TextField {
                        required property int index
                        readonly property bool lower: index === 0

                        objectName: rangeRow.name + (lower ? "From" : "To")
                        width: 200
                        height: 40
                        horizontalAlignment: TextInput.AlignHCenter
                        color: "black"
                        font.pixelSize: 18
                        text: lower ? rangeRow.row.fromText : rangeRow.row.toText
                        background: Rectangle {
                            radius: 10
                            border.color: ColorsApp.colorTitle
                            color: "white"
                        }
                        // A field the visitor typed into shows the row's text again after an update.
                        Connections {
                            target: rangeRow.row
                            function onChanged() {
                                text = lower ? rangeRow.row.fromText : rangeRow.row.toText
                            }
                        }
                        onAccepted: lower ? rangeRow.row.updateFrom(text) : rangeRow.row.updateTo(text)
                        onActiveFocusChanged: {
                            if (!activeFocus)
                                lower ? rangeRow.row.updateFrom(text) : rangeRow.row.updateTo(text)
                        }
                    }
                }
            }

            TwoHandleSlider {
                id: slider

                objectName: rangeRow.name + "Slider"
                width: 500
                from: rangeRow.row.minimum
                to: rangeRow.row.maximum
                stepSize: 1.0
                Component.onCompleted: setValues(rangeRow.row.firstValue, rangeRow.row.secondValue)
                Connections {
                    target: rangeRow.row
                    function onChanged() {
                        slider.setValues(rangeRow.row.firstValue, rangeRow.row.secondValue)
                    }
                }
                onFirstMoved: rangeRow.row.moveFirst(first.value)
                onSecondMoved: rangeRow.row.moveSecond(second.value)
            }
        }
    }

    Rectangle {
        objectName: "filterBox"
        anchors.centerIn: parent
        width: 900
        height: 730
        radius: 20
        color: "white"

        Column {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 30

            Item {
                width: parent.width
                height: 40

                Text {
                    objectName: "filterClose"
                    anchors.right: parent.right
                    text: "\ue5cd"
                    color: ColorsApp.accentColor
                    font.family: Fonts.icons
                    font.pixelSize: 40

                    TapHandler {
                        onTapped: dialog.apply()
                    }
                }
            }

            Text {
                text: "Фильтр"
                color: "black"
                font.pixelSize: 36
            }

            Item {
                width: parent.width
                height: 730 - 40 - 20 - 3 * 30 - 44 - 50 - 20

                Spinner {
                    objectName: "filterSpinner"
                    anchors.centerIn: parent
                    running: filter.loading
                    accent: true
                }

                Loader {
                    anchors.fill: parent
                    active: !filter.loading
                    sourceComponent: rowsComponent
                }
            }

            Rectangle {
                objectName: "filterApply"
                width: 200
                height: 50
                radius: 6
                color: ColorsApp.accentColor

                Text {
                    anchors.centerIn: parent
                    text: "Применить"
                    color: "white"
                    font.pixelSize: 20
                }

                TapHandler {
                    onTapped: dialog.apply()
                }
            }
        }
    }

    Component {
        id: rowsComponent

        Column {
            spacing: 20

            Row {
                height: 40
                Caption {
                    text: "Сортировать:"
                }
                ComboBox {
                    objectName: "sortChoice"
                    width: 300
                    font.pixelSize: 18
                    model: filter.sortLabels
                    currentIndex: filter.sortKey
                    onActivated: index => filter.sortKey = index
                }
            }

            Row {
                height: 30
                Caption {
                    slot: 180
                    text: "Корпуса:"
                }
            }

            Row {
                spacing: 20
                height: 50
                Caption {
                    slot: 180
                    text: "Количество комнат:"
                }
                Row {
                    Repeater {
                        model: filter.rooms

                        Rectangle {
                            required property int index
                            required property string label
                            required property bool checked

                            objectName: "roomToggle:" + index
                            width: toggleLabel.implicitWidth + 32
                            height: 50
                            radius: 10
                            color: checked ? Qt.rgba(ColorsApp.accentColor.r, ColorsApp.accentColor.g,
                                                     ColorsApp.accentColor.b, 0.8) : "white"
                            border.color: Qt.rgba(ColorsApp.colorTitle.r, ColorsApp.colorTitle.g,
                                                  ColorsApp.colorTitle.b, 0.8)

                            Text {
                                id: toggleLabel
                                anchors.centerIn: parent
                                text: parent.label
                                color: parent.checked ? "white" : "black"
                                font.pixelSize: 18
                            }

                            TapHandler {
                                onTapped: filter.rooms.toggle(parent.index)
                            }
                        }
                    }
                }
            }

            RangeRow {
                caption: "Цена:"
                name: "price"
                row: filter.price
            }

            RangeRow {
                caption: "Этаж:"
                name: "floor"
                row: filter.floor
            }
        }
    }
}
