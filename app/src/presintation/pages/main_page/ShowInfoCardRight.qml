import QtQuick
import Tovak

// The first section's card, beside the right half of the building.
CardInfoBase {
    objectName: "cardRight"
    section: Sections.First
    contentTop: SectionCardTop {
        title: cardTitle
    }
}
