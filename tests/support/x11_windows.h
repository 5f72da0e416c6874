#pragma once

// What the host tests do to a top-level window on the virtual display, as a
// window manager or a person would.

#include <X11/Xlib.h>

namespace tovak::test {

// Asks the window's program to close it, as a window manager's close button does.
inline void askToClose(Display* connection, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(connection, window, False, NoEventMask, &event);
  XFlush(connection);
}

}  // namespace tovak::test
