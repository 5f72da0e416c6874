import QtQuick
import Tovak

// Wraps a card's content in the card's own floors holder, which asks for
// the section's floors as soon as it is created.
Item {
    id: wrapper

    property alias section: cardState.section
    readonly property alias cardState: cardState
    default property alias content: holder.data

    CardInfoState {
        id: cardState
    }

    Item {
        id: holder

        anchors.fill: parent
    }
}
