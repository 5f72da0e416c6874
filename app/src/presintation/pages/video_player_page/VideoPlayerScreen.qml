import QtQuick
import Tovak

// The video page: the clip across the whole page with one play/pause control
// in its centre, and a top bar with the logo, the title and a round close
// button that leads to the menu.
Rectangle {
    id: screen

    property var routeArgs: ({})

    color: "black"

    VideoPlayerScreenState {
        id: videoState
    }

    // The video area; a touch outside the centre control shows or hides it.
    VideoView {
        id: video

        objectName: "videoView"
        anchors.fill: parent
        controller: videoState.controller
        fillColor: "black"
        keepAwake: videoState.playing

        // A mouse area, not a tap handler: the controls above it take their
        // touches for themselves, the logo's included.
        MouseArea {
            anchors.fill: parent
            onClicked: videoState.touchVideo()
        }

        Item {
            id: centreControl

            objectName: "centreControl"
            anchors.centerIn: parent
            width: 140
            height: 140

            Text {
                objectName: "centreIcon"
                anchors.centerIn: parent
                visible: videoState.iconVisible
                width: visible ? implicitWidth : 0
                height: visible ? 100 : 0
                color: "white"
                font.family: Fonts.icons
                font.pixelSize: 100
                text: videoState.pauseIcon ? "\ue034" : "\ue037"
            }

            // Takes the touch, so the video area underneath does not see it.
            MouseArea {
                anchors.fill: parent
                onClicked: videoState.playOrPause()
            }
        }
    }

    // The top bar: logo, title, close button, spread to the edges.
    Item {
        id: topBar

        width: parent.width
        height: 150

        Item {
            id: logoButton

            objectName: "videoLogo"
            x: 32
            y: 10
            width: logo.width
            height: parent.height - 20

            Image {
                id: logo

                anchors.verticalCenter: parent.verticalCenter
                source: AssetBundle.url("assets/image/logo.png")
                // Drawn at half its pixel size.
                width: sourceSize.width / 2
                height: sourceSize.height / 2
            }

            // An icon button without an action: the touch ends here.
            MouseArea {
                anchors.fill: parent
            }
        }

        Text {
            objectName: "videoTitle"
            x: logoButton.x + logoButton.width + (closeButton.x - logoButton.x - logoButton.width - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.textTheme.titleLarge.color
            font.pixelSize: Theme.textTheme.titleLarge.size
            font.weight: Theme.textTheme.titleLarge.weight
            text: "Орвелия"
        }

        Item {
            id: closeButton

            objectName: "videoClose"
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.verticalCenter: parent.verticalCenter
            width: 70
            height: 70

            BlurredBackdrop {
                anchors.fill: parent
                source: video
                sigma: 30
                tint: Qt.rgba(0, 0, 0, 0.2)
            }

            Text {
                anchors.centerIn: parent
                color: "white"
                font.family: Fonts.icons
                font.pixelSize: 50
                text: "\ue5cd"
            }

            MouseArea {
                anchors.fill: parent
                onClicked: videoState.close()
            }
        }
    }
}
