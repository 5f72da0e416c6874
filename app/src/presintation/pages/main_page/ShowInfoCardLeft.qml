import QtQuick
import Tovak

// The second section's card, beside the left half of the building.
CardInfoBase {
    objectName: "cardLeft"
    section: Sections.Second
    contentTop: SectionCardTop {
        title: cardTitle
    }
}
