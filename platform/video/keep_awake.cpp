#include "video/keep_awake.h"

#include <X11/Xlib.h>

namespace tovak {

KeepAwake::KeepAwake(std::chrono::milliseconds period) {
  timer_.setInterval(period);
  QObject::connect(&timer_, &QTimer::timeout, [this] { reset(); });
}

KeepAwake::~KeepAwake() {
  if (display_) XCloseDisplay(display_);
}

void KeepAwake::setActive(bool active) {
  if (active == timer_.isActive()) return;
  if (!active) {
    timer_.stop();
    return;
  }
  reset();
  timer_.start();
}

void KeepAwake::reset() {
  // A connection of our own, whatever window system Qt draws with; opened once.
  if (!opened_) {
    opened_ = true;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) display_ = XOpenDisplay(nullptr);
  }
  if (!display_) return;
  XResetScreenSaver(display_);
  XFlush(display_);
  ++resets_;
}

}  // namespace tovak
