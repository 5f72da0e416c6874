import QtQuick
import Tovak

// The building with its two sections. A section's button shows that
// section's floor overlay and card and shades the other section.
Item {
    id: screen

    property var routeArgs: ({})

    MainScreenState {
        id: screenState

        objectName: "mainScreenState"
        // The screen rebuilds with its choice; the overlays ask again for
        // floors they still lack.
        onChoiceChanged: {
            floors1.build()
            floors2.build()
        }
    }

    // The building pictures are drawn for the 1920 x 1080 canvas, so covering
    // it needs no cropping (and takes the pre-cached picture as it is).
    AssetImage {
        objectName: "building"
        anchors.fill: parent
        name: "assets/gen_plans/full_house.png"
    }

    AssetImage {
        objectName: "buildingSurroundings"
        anchors.fill: parent
        name: "assets/gen_plans/fon.png"
    }

    AppBarWidget {
        color: ColorsApp.scaffoldBackground
    }

    AssetImage {
        objectName: "firstSectionShading"
        anchors.right: parent.right
        anchors.rightMargin: 475
        y: 295
        width: 386.5
        name: "assets/objects/poligons_sections/section1/right.png"
        visible: screenState.firstSectionShaded
    }

    AssetImage {
        objectName: "secondSectionShading"
        x: 510
        y: 312
        width: 553
        name: "assets/objects/poligons_sections/section2/left.png"
        visible: screenState.secondSectionShaded
    }

    ElevatedButton {
        objectName: "secondSectionButton"
        x: 700
        y: 250
        text: "СЕКЦИЯ 2"
        backgroundColor: ColorsApp.btncolor
        visible: screenState.secondSectionButtonShown
        onClicked: screenState.chooseSecondSection()
    }

    ElevatedButton {
        objectName: "firstSectionButton"
        anchors.right: parent.right
        anchors.rightMargin: 700
        y: 250
        text: "СЕКЦИЯ 1"
        backgroundColor: Qt.rgba(ColorsApp.btncolor.r, ColorsApp.btncolor.g, ColorsApp.btncolor.b, 150 / 255)
        visible: screenState.firstSectionButtonShown
        onClicked: screenState.chooseFirstSection()
    }

    // Both overlays live as long as the screen, hidden or not, and keep their marks.
    Floors2 {
        id: floors2

        objectName: "floors2"
        x: 525
        y: 313
        visible: screenState.secondSectionShown
    }

    Floors1 {
        id: floors1

        objectName: "floors1"
        anchors.right: parent.right
        anchors.rightMargin: 485
        y: 313
        visible: screenState.firstSectionShown
    }

    // A card exists only while its section is shown; showing it again makes a new one.
    Loader {
        objectName: "cardLeftLoader"
        x: 150
        y: 350
        active: screenState.secondSectionShown
        sourceComponent: ShowInfoCardLeft {}
    }

    Loader {
        objectName: "cardRightLoader"
        anchors.right: parent.right
        anchors.rightMargin: 130
        y: 350
        active: screenState.firstSectionShown
        sourceComponent: ShowInfoCardRight {}
    }
}
