import QtQuick
import QtQuick.Controls
import Tovak

// The apartment card: the layout plan on the left, the figures, features
// and price on the right, under a title bar with the logo (to the menu).
Rectangle {
    id: screen

    property var routeArgs: ({})

    color: ColorsApp.scaffoldBackground

    // A vertical line of the facts row.
    component Separator: Rectangle {
        width: 1
        height: 30
        color: Qt.rgba(0, 0, 0, 0.3)
    }

    ApartmentInfoScreenState {
        id: card
        flatId: screen.routeArgs.flatId !== undefined ? screen.routeArgs.flatId : ""
    }

    // Title bar: 150 high, transparent, no title.
    Item {
        id: titleBar

        width: parent.width
        height: 150
        z: 1

        // The logo at half its pixel size, a button with a green ripple.
        Item {
            id: logoButton

            objectName: "cardLogo"
            width: logo.width
            height: logo.height
            anchors.verticalCenter: parent.verticalCenter
            clip: true

            AssetImage {
                id: logo
                name: "assets/image/logo.png"
                width: implicitWidth / 2
            }

            TouchRipple {
                radius: 119
                color: Qt.rgba(ColorsApp.accentColor.r, ColorsApp.accentColor.g, ColorsApp.accentColor.b, 0.25)
                onTapped: card.openMenu()
            }
        }

        // The menu picture in white inside a green circle; no action of its own.
        Rectangle {
            objectName: "cardMenuPicture"
            anchors.right: parent.right
            anchors.rightMargin: 28
            y: 23
            width: 70
            height: 70
            radius: 35
            color: ColorsApp.accentColor

            Image {
                anchors.centerIn: parent
                source: TintedImage.url("assets/image/menu.png", "white")
            }
        }
    }

    // Body below the title bar.
    Item {
        id: body

        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Spinner {
            objectName: "cardSpinner"
            anchors.centerIn: parent
            running: card.body === ApartmentInfoScreenState.Loading
        }

        // Back: shown with the card, and also when the apartment failed to
        // load, so that the visitor can go back where they came from.
        Rectangle {
            id: back

            objectName: "cardBack"
            width: 176
            height: 70
            radius: 35
            x: 32
            y: 32
            visible: card.body === ApartmentInfoScreenState.Card || card.body === ApartmentInfoScreenState.Failed
            color: backTap.pressed ? Qt.rgba(1, 1, 1, 0.12) : "transparent"

            Rectangle {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 50
                height: 50
                radius: 25
                color: ColorsApp.accentColor

                Text {
                    anchors.centerIn: parent
                    color: "white"
                    font.family: Fonts.icons
                    font.pixelSize: 30
                    text: "\ue5c4"
                }
            }

            Text {
                x: 76
                anchors.verticalCenter: parent.verticalCenter
                text: "Назад"
                color: "white"
                font.pixelSize: 24
            }

            TapHandler {
                id: backTap
                onTapped: card.goBack()
            }
        }

        Loader {
            objectName: "cardBody"
            anchors.fill: parent
            anchors.margins: 32
            anchors.topMargin: 32 + 70
            active: card.body === ApartmentInfoScreenState.Card
            sourceComponent: cardComponent
        }
    }

    Component {
        id: cardComponent

        // The plan and the figures, side by side.
        Row {
            spacing: 20

            Rectangle {
                objectName: "planPanel"
                width: (body.width - 64 - 20) / 2
                height: 733
                radius: 12
                color: "white"

                ImageCustomWidget {
                    objectName: "cardPlan"
                    anchors.centerIn: parent
                    width: PlanBoxes.card.width
                    height: PlanBoxes.card.height
                    path: card.bigLayout
                }
            }

            Rectangle {
                id: figuresPanel

                objectName: "figuresPanel"
                width: (body.width - 64 - 20) / 2
                height: 733
                radius: 12
                color: "white"

                // The rules between the rows stop short of the code and its caption.
                readonly property real ruleWidth: code.visible ? codeCaption.x - figures.x - 24 : figures.width

                // The apartment's address as a QR code (APARTMENT_LINK), top right:
                // beside the short rows, above the features. 240 design pixels hold
                // an address of up to some 120 characters at 180 pixels or more even
                // in a 1280 x 720 window; its quiet zone is the panel's white.
                QrCodeView {
                    id: code

                    objectName: "cardCode"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 16
                    width: 240
                    height: 240
                    visible: card.codeAddress !== ""
                    text: card.codeAddress
                    onShownChanged: if (shown) card.codeShown()
                }

                Text {
                    id: codeCaption

                    objectName: "cardCodeCaption"
                    anchors.right: code.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: code.verticalCenter
                    width: 200
                    visible: code.visible
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.WordWrap
                    text: "Наведите камеру телефона на код: эта квартира откроется у вас"
                    color: Qt.rgba(0, 0, 0, 0.6)
                    font.pixelSize: 20
                }

                Column {
                    id: figures

                    anchors.fill: parent
                    anchors.margins: 30
                    spacing: 25

                    // Room title and area.
                    Row {
                        spacing: 20

                        Text {
                            objectName: "cardRoomTitle"
                            text: card.roomTitle
                            color: "black"
                            font.pixelSize: 38
                        }
                        Text {
                            objectName: "cardArea"
                            text: card.areaText
                            color: Qt.rgba(0, 0, 0, 0.5)
                            font.pixelSize: 38
                        }
                    }

                    // Facts: separators, the balcony, the comfort class.
                    Row {
                        objectName: "cardFacts"
                        height: 30
                        spacing: 12

                        Separator {}
                        Separator {}
                        TextItemWidget {
                            objectName: "cardBalcony"
                            height: 30
                            value: "Лоджия/балкон"
                            visible: card.hasBalcony
                        }
                        Separator {
                            objectName: "cardBalconySeparator"
                            visible: card.hasBalcony
                        }
                        Separator {}
                        TextItemWidget {
                            objectName: "cardComfort"
                            height: 30
                            value: "Комфорт-класс"
                            visible: card.comfortClass
                        }
                    }

                    Rectangle { objectName: "cardRuleAboveFloor"; width: figuresPanel.ruleWidth; height: 1; color: Qt.rgba(0, 0, 0, 0.12) }

                    // Floor and price per square metre.
                    Row {
                        spacing: 30

                        Column {
                            spacing: 4
                            Text { text: "этаж"; color: "grey"; font.pixelSize: 18 }
                            Text {
                                objectName: "cardFloor"
                                text: card.floorText
                                color: Qt.rgba(0, 0, 0, 0.5)
                                font.pixelSize: 26
                            }
                        }
                        Column {
                            spacing: 4
                            Text { text: "стоимость м²"; color: "grey"; font.pixelSize: 18 }
                            Text {
                                objectName: "cardPricePerMetre"
                                text: card.pricePerMetreText
                                color: Qt.rgba(0, 0, 0, 0.5)
                                font.pixelSize: 26
                            }
                        }
                    }

                    Rectangle { objectName: "cardRuleAboveFeatures"; width: figuresPanel.ruleWidth; height: 1; color: Qt.rgba(0, 0, 0, 0.12) }

                    // Features, three to a row.
                    Column {
                        spacing: 20

                        Text { text: "Особенности квартиры:"; color: ColorsApp.colorTitle; font.pixelSize: 22 }

                        Grid {
                            objectName: "cardFeatures"
                            columns: 3
                            spacing: 8

                            Repeater {
                                model: card.features

                                ApartmentFeaturesCard {
                                    required property int index
                                    objectName: "feature:" + index
                                    width: (figures.width - 16) / 3
                                }
                            }
                        }
                    }

                    Rectangle { width: figures.width; height: 1; color: Qt.rgba(0, 0, 0, 0.12) }

                    // Total price.
                    Column {
                        spacing: 20

                        Text { text: "Стоимость квартиры:"; color: ColorsApp.colorTitle; font.pixelSize: 22 }
                        Text {
                            objectName: "cardTotalPrice"
                            text: card.totalPriceText
                            color: ColorsApp.accentButtonColor
                            font.pixelSize: Theme.textTheme.titleLarge.size
                            font.weight: Theme.textTheme.titleLarge.weight
                        }
                    }
                }
            }
        }
    }
}
