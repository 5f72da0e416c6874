import QtQuick
import Tovak

// The project's logo, painted in one colour (white unless given); a touch
// leads to the main screen.
Image {
    id: logo

    property color color: "white"

    objectName: "logo"
    width: 200
    fillMode: Image.PreserveAspectFit
    source: TintedImage.url("assets/image/logo.png", logo.color)

    TapHandler {
        onTapped: MenuActions.goHome()
    }
}
