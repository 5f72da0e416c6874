// Qt first: Xlib's macros (None, Bool, ...) would break its headers.
#include <QImage>

#include "screen_watch.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace tovak::bench {
namespace {

// Windows come and go under us (a program killed between two requests): an
// error is an answer, not a reason to end the bench as Xlib's default does.
bool xFailed = false;
int noteError(Display*, XErrorEvent*) {
  xFailed = true;
  return 0;
}

// Every 4th pixel both ways: any change larger than a few pixels, such as a
// line of text, shows, at a sixteenth of the work of reading every pixel.
constexpr int kGridStep = 4;

}  // namespace

ScreenWatch::ScreenWatch(const std::string& displayName) {
  display_ = XOpenDisplay(displayName.c_str());
  if (!display_) return;
  XSetErrorHandler(noteError);
  netWmPid_ = XInternAtom(display_, "_NET_WM_PID", False);
  // Shared memory spares copying the whole window through the socket on
  // every look, a few milliseconds each; Xvfb has it.
  useShm_ = XShmQueryExtension(display_);
}

ScreenWatch::~ScreenWatch() {
  if (!display_) return;
  dropImage();
  XCloseDisplay(display_);
}

std::optional<Window> ScreenWatch::findShownWindow(pid_t pid) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  // Top of the stack first.
  for (unsigned i = count; i-- > 0 && !found;) {
    XWindowAttributes attributes;
    xFailed = false;
    if (!XGetWindowAttributes(display_, children[i], &attributes) || xFailed) continue;
    if (attributes.map_state == IsViewable && carriesPid(children[i], pid, 0)) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

bool ScreenWatch::carriesPid(Window window, pid_t pid, int depth) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  xFailed = false;
  const int status = XGetWindowProperty(display_, window, netWmPid_, 0, 1, False, XA_CARDINAL, &type, &format,
                                        &items, &remaining, &data);
  if (status == Success && !xFailed && data && format == 32 && items == 1) {
    const bool ours = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    XFree(data);
    if (ours) return true;
  } else if (data) {
    XFree(data);
  }
  // The kiosk's view sits one level inside its host window; deeper is not ours.
  if (depth >= 2) return false;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, window, &root, &parent, &children, &count) || xFailed) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) found = carriesPid(children[i], pid, depth + 1);
  if (children) XFree(children);
  return found;
}

bool ScreenWatch::prepareImage(const XWindowAttributes& attributes) {
  if (image_ && image_->width == attributes.width && image_->height == attributes.height &&
      image_->depth == attributes.depth)
    return true;
  dropImage();
  if (!useShm_) return true;  // XGetImage makes a new one each time
  image_ = XShmCreateImage(display_, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                           &shm_, static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height));
  if (!image_) return false;
  shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
  if (shm_.shmid < 0) {
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }
  shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
  // Removed now, so that it goes with the last user even if the bench is killed.
  shmctl(shm_.shmid, IPC_RMID, nullptr);
  shm_.readOnly = False;
  XShmAttach(display_, &shm_);
  XSync(display_, False);
  return true;
}

void ScreenWatch::dropImage() {
  if (!image_) return;
  if (useShm_) {
    XShmDetach(display_, &shm_);
    XSync(display_, False);
    shmdt(shm_.shmaddr);
    image_->data = nullptr;
  }
  XDestroyImage(image_);
  image_ = nullptr;
}

std::optional<ContentSample> ScreenWatch::sample(Window window) {
  XWindowAttributes attributes;
  xFailed = false;
  if (!XGetWindowAttributes(display_, window, &attributes) || xFailed || attributes.map_state != IsViewable)
    return std::nullopt;
  if (!prepareImage(attributes)) return std::nullopt;
  xFailed = false;
  if (useShm_) {
    if (!XShmGetImage(display_, window, image_, 0, 0, AllPlanes) || xFailed) return std::nullopt;
  } else {
    XImage* taken = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!taken || xFailed) return std::nullopt;
    dropImage();
    image_ = taken;
  }
  if (image_->bits_per_pixel != 32) return std::nullopt;

  ContentSample result;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (int y = 0; y < image_->height; y += kGridStep) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image_->data + static_cast<long>(y) * image_->bytes_per_line);
    for (int x = 0; x < image_->width; x += kGridStep) {
      const std::uint32_t colour = row[x] & 0xFFFFFFu;
      result.anyNonBlack |= colour != 0;
      hash = (hash ^ colour) * 1099511628211ull;
    }
  }
  result.hash = hash;
  return result;
}

QImage ScreenWatch::lastImage() const {
  if (!image_ || image_->bits_per_pixel != 32) return {};
  return QImage(reinterpret_cast<const uchar*>(image_->data), image_->width, image_->height, image_->bytes_per_line,
                QImage::Format_RGB32)
      .copy();
}

bool ScreenWatch::exists(Window window) {
  XWindowAttributes attributes;
  xFailed = false;
  return XGetWindowAttributes(display_, window, &attributes) && !xFailed;
}

}  // namespace tovak::bench
