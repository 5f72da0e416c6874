import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovak

// The progress indicator of a page that waits for its data. It exists only
// while it turns: a hidden indicator's fade keeps the window drawing frames
// that change nothing on screen.
Item {
    id: spinner

    property bool running
    // In the theme's accent colour rather than the style's own.
    property bool accent: false

    implicitWidth: 48
    implicitHeight: 48
    visible: running

    Loader {
        anchors.centerIn: parent
        active: spinner.running
        sourceComponent: Basic.BusyIndicator {
            running: true
            Binding on palette.dark {
                when: spinner.accent
                value: ColorsApp.accentColor
            }
        }
    }
}
