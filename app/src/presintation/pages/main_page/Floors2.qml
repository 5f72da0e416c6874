import QtQuick
import Tovak

// The second section's floor overlay.
FloorsOverlay {
    section: Sections.Second
}
