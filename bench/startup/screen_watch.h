#pragma once

// A program's window on an X display, watched from outside as a person at the
// screen would see it: when it is shown, and what it shows.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

class QImage;

namespace tovak::bench {

// One look at a window's content, taken on a grid of its pixels.
struct ContentSample {
  bool anyNonBlack = false;
  std::uint64_t hash = 0;
};

class ScreenWatch {
 public:
  explicit ScreenWatch(const std::string& displayName);
  ~ScreenWatch();
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

  bool isOpen() const { return display_ != nullptr; }

  // The mapped, viewable top-level window of process `pid`: the window
  // itself or one inside it names the pid in _NET_WM_PID. The kiosk's host
  // draws its own top-level window, which names no pid; the Qt view it holds
  // does.
  std::optional<Window> findShownWindow(pid_t pid);
  // The window's content now; none when it cannot be read (gone, unmapped,
  // or not 32 bits a pixel).
  std::optional<ContentSample> sample(Window window);
  // The content of the last successful sample, whole.
  QImage lastImage() const;
  bool exists(Window window);

 private:
  bool carriesPid(Window window, pid_t pid, int depth);
  bool prepareImage(const XWindowAttributes& attributes);
  void dropImage();

  Display* display_ = nullptr;
  Atom netWmPid_ = 0;
  bool useShm_ = false;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
};

}  // namespace tovak::bench
