import QtQuick

// The second section's card, beside the left half of the building.
CardInfoBase {
    objectName: "cardLeft"
    firstSection: false
    contentTop: SectionCardTop {
        title: "Секция 2"
    }
}
