import QtQuick

// The second section's floor overlay.
FloorsOverlay {
    firstSection: false
}
