// Keeping the display awake, on a real X server (Xvfb) whose screen saver
// starts after one idle second.

#include "video/keep_awake.h"

#include "support/event_loop.h"
#include "support/virtual_display.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Status, ...) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace tovak {
namespace {

using namespace std::chrono_literals;

class KeepAwakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display.isRunning()) GTEST_SKIP() << "Xvfb is not available";
    previous = qgetenv("DISPLAY");
    qputenv("DISPLAY", display.name().toUtf8());
    x = XOpenDisplay(display.name().toUtf8().constData());
    ASSERT_NE(x, nullptr);
    XSetScreenSaver(x, 1, 0, DontPreferBlanking, AllowExposures);
    XResetScreenSaver(x);
    XSync(x, False);
  }
  void TearDown() override {
    if (x) XCloseDisplay(x);
    if (display.isRunning()) qputenv("DISPLAY", previous);
  }

  bool screenSaverOn() {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(x, DefaultRootWindow(x), info);
    const bool on = info->state == ScreenSaverOn;
    XFree(info);
    return on;
  }

  test::VirtualDisplay display;
  QByteArray previous;
  Display* x = nullptr;
};

TEST_F(KeepAwakeTest, WhileActiveTheScreenSaverStaysOffAndAfterwardsItStarts) {
  KeepAwake awake(300ms);
  awake.setActive(true);
  test::spin(2500ms);
  EXPECT_FALSE(screenSaverOn());
  EXPECT_GE(awake.resets(), 5);

  awake.setActive(false);
  EXPECT_TRUE(test::waitUntil([&] { return screenSaverOn(); }, 4s)) << "the screen saver never started";
}

TEST_F(KeepAwakeTest, WithoutItTheScreenSaverStarts) {
  EXPECT_TRUE(test::waitUntil([&] { return screenSaverOn(); }, 4s));
}

}  // namespace
}  // namespace tovak
