import QtQuick

// The first section's card, beside the right half of the building.
CardInfoBase {
    objectName: "cardRight"
    firstSection: true
    contentTop: SectionCardTop {
        title: "Секция 1"
    }
}
