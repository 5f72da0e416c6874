import QtQuick

// Shows the router's stack: every page stays alive, only the top one is
// drawn and takes touches.
Item {
    id: view

    required property var router

    Repeater {
        model: view.router

        delegate: Loader {
            id: page

            required property url pageUrl
            required property string routeName
            required property var routeArgs
            required property int pageKey
            required property bool isTop

            objectName: "page:" + routeName
            width: view.width
            height: view.height
            visible: isTop
            enabled: isTop

            Component.onCompleted: setSource(pageUrl, { "routeArgs": routeArgs })
        }
    }
}
