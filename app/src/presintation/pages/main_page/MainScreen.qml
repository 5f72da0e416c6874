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
        // A new choice shows other layers; an overlay still without its
        // floors asks for them again.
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
        readonly property var place: MainScreenPlaces.sectionShading(Sections.First)
        x: place.left(width)
        y: place.top
        width: place.width
        name: MainScreenPlaces.sectionShadingPath(Sections.First)
        visible: screenState.firstSectionShaded
    }

    AssetImage {
        objectName: "secondSectionShading"
        readonly property var place: MainScreenPlaces.sectionShading(Sections.Second)
        x: place.left(width)
        y: place.top
        width: place.width
        name: MainScreenPlaces.sectionShadingPath(Sections.Second)
        visible: screenState.secondSectionShaded
    }

    ElevatedButton {
        objectName: "secondSectionButton"
        readonly property var place: MainScreenPlaces.sectionButton(Sections.Second)
        x: place.left(width)
        y: place.top
        text: "СЕКЦИЯ 2"
        backgroundColor: ColorsApp.btncolor
        visible: screenState.secondSectionButtonShown
        onClicked: screenState.chooseSecondSection()
    }

    ElevatedButton {
        objectName: "firstSectionButton"
        readonly property var place: MainScreenPlaces.sectionButton(Sections.First)
        x: place.left(width)
        y: place.top
        text: "СЕКЦИЯ 1"
        backgroundColor: Qt.rgba(ColorsApp.btncolor.r, ColorsApp.btncolor.g, ColorsApp.btncolor.b, 150 / 255)
        visible: screenState.firstSectionButtonShown
        onClicked: screenState.chooseFirstSection()
    }

    // Both overlays live as long as the screen, hidden or not, and keep their
    // marks. Their places hold whatever size they have so far.
    Floors2 {
        id: floors2

        objectName: "floors2"
        x: place.left(place.width)
        y: place.top
        visible: screenState.secondSectionShown
    }

    Floors1 {
        id: floors1

        objectName: "floors1"
        x: place.left(place.width)
        y: place.top
        visible: screenState.firstSectionShown
    }

    // A card exists only while its section is shown; showing it again makes a new one.
    Loader {
        objectName: "cardLeftLoader"
        readonly property var place: MainScreenPlaces.sectionCard(Sections.Second)
        x: place.left(place.width)
        y: place.top
        active: screenState.secondSectionShown
        sourceComponent: ShowInfoCardLeft {}
    }

    Loader {
        objectName: "cardRightLoader"
        readonly property var place: MainScreenPlaces.sectionCard(Sections.First)
        x: place.left(place.width)
        y: place.top
        active: screenState.firstSectionShown
        sourceComponent: ShowInfoCardRight {}
    }
}
