import QtQuick
import Tovak

// A picture of the asset bundle by the name the screens use
// ("assets/image/logo.png"), drawn from the picture the image pre-cache
// holds. Give it a width; its height follows the picture unless set as well.
// Keep the fill mode Stretch or Tile: the fit and crop modes, or a
// sourceSize, make Qt Quick decode a copy of its own.
Image {
    required property string name

    // A picture hidden when it is made (a floor's picture until its floor is
    // chosen) is decoded off the UI thread, so the screen's first frame does
    // not wait for it; a visible one is decoded at once, so the screen never
    // shows without it.
    asynchronous: !visible
    source: AssetBundle.url(name)
    height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
}
