import QtQuick

// The first section's floor overlay.
FloorsOverlay {
    firstSection: true
}
