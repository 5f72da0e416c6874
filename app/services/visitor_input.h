#pragma once

// What counts as a visitor at the kiosk: a touch, the mouse or a key.

#include <QEvent>

namespace tovak {

inline bool isVisitorInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
      return true;
    default:
      return false;
  }
}

}  // namespace tovak
