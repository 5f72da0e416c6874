import QtQuick
import Tovak

// The first section's floor overlay.
FloorsOverlay {
    section: Sections.First
}
