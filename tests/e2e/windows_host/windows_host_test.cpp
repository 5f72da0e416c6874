// tovak.exe under Wine, with the stub engine DLL beside it: window size at
// the monitor's DPI as the host reads it (the prefix's, 144, unless a test
// sets another), the engine's view filling it, arguments, resources, exit codes.
// The stub writes what it is handed and what it sees to a report file
// (stub_engine/stub_engine.cpp); it answers for nothing the system decides.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "support/virtual_display.h"
#include "support/x11_windows.h"

// After gtest: Xlib's macros (None, Bool, ...) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <optional>

namespace tovak {
namespace {

// Starts the Windows host under Wine on a virtual X display and checks it from two sides: the
// report lines its stub engine writes, and the windows, pixels and pointer seen over a separate X
// connection. SetUp copies the program and the stub DLL into a fresh directory, start() launches
// them there, and the tests wait for a report line before they compare anything. The display is
// shared by the tests of a suite, while each test gets its own Wine server. The Wine prefix is
// shared as well, so a changed DPI has to be put back afterwards.
constexpr unsigned long kStubViewColour = 0x2E8B57;

// The Windows path Wine gives a Linux one.
QString windowsPath(const QString& path) { return "Z:" + QString(path).replace('/', '\\'); }

class WindowsHostTest : public ::testing::Test {
 protected:
  // The parameterised classes below inherit this, so each suite makes its own display and stores
  // it in the same static pointer. Suites run one after another, and the full-screen tests count
  // on this size of 2560 x 1600.
  static void SetUpTestSuite() { display_ = new test::VirtualDisplay(QStringLiteral("2560x1600x24")); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(display_->isRunning()) << "Xvfb could not start";
    ASSERT_TRUE(QFile::exists(TOVAK_WINE_PREFIX "/system.reg")) << "the Wine prefix was not made";
    // Ends a server that an earlier, interrupted run may have left on another display.
    stopWine();
    connection_ = XOpenDisplay(display_->name().toLatin1().constData());
    ASSERT_NE(connection_, nullptr);
    // The fresh directory holds just these two files at the start, which is what the checks for
    // data paths and for no plug-ins rely on.
    for (const char* file : {"tovak.exe", "tovak_engine.dll"})
      ASSERT_TRUE(QFile::copy(QStringLiteral(TOVAK_WINDOWS_HOST_DIST "/") + file, dir_.filePath(file))) << file;
  }

  // gtest calls this even when SetUp failed, hence the check for a null connection. The order
  // matters: the program goes first, then its server, and only then is the DPI restored, which
  // starts Wine anew.
  void TearDown() override {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
    stopWine();
    if (dpiChanged_) setMonitorDpi(TOVAK_WINE_PREFIX_DPI);
    if (connection_) XCloseDisplay(connection_);
  }

  // The DPI that the desktop's scaling gives every monitor of the prefix, as
  // Windows' display settings store it; the prefix is made at
  // TOVAK_WINE_PREFIX_DPI.
  void setMonitorDpi(unsigned dpi) {
    // Set before the registry is touched, so TearDown restores the DPI even if a later step here
    // fails. The restoring call itself sets it back to false.
    dpiChanged_ = dpi != TOVAK_WINE_PREFIX_DPI;
    QProcess reg;
    QProcessEnvironment environment = wineEnvironment();
    // The registry tool needs no window, so it runs without a display.
    environment.remove("DISPLAY");
    reg.setProcessEnvironment(environment);
    reg.start("wine", {"reg", "add", R"(HKCU\Control Panel\Desktop)", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                       QString::number(dpi), "/f"});
    ASSERT_TRUE(reg.waitForFinished(30000));
    ASSERT_EQ(reg.exitCode(), 0) << reg.readAllStandardError().toStdString();
    // Written to the prefix once its server has ended.
    QProcess server;
    server.setProcessEnvironment(environment);
    // The server outlives its last program for a while. Waiting for its end means the next start()
    // gets a new server that reads the new value.
    server.start("wineserver", {"--wait"});
    ASSERT_TRUE(server.waitForFinished(30000));
  }

  static QProcessEnvironment wineEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WINEPREFIX", TOVAK_WINE_PREFIX);
    // Wine's own debug output is turned off, so it does not mix with the error text the tests read
    // from the program.
    environment.insert("WINEDEBUG", "-all");
    // Disabling these two libraries keeps Wine from offering to install Mono and Gecko, a dialog
    // nobody would answer here.
    environment.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
    return environment;
  }

  // The prefix's Wine server keeps the display of the program that started
  // it; each test starts a fresh one on its own display.
  static void stopWine() {
    QProcess server;
    server.setProcessEnvironment(wineEnvironment());
    // The result is not checked, since there may be no server to end.
    server.start("wineserver", {"--kill"});
    server.waitForFinished(10000);
  }

  // `stub` sets the stub's TOVAK_STUB_* variables.
  void start(const QStringList& arguments, const QMap<QString, QString>& stub = {}) {
    QProcessEnvironment environment = wineEnvironment();
    environment.insert("DISPLAY", display_->name());
    // The stub opens this file from inside Wine, so it needs the Windows form of the path.
    environment.insert("TOVAK_STUB_REPORT", windowsPath(dir_.filePath("report.txt")));
    for (auto setting = stub.begin(); setting != stub.end(); ++setting)
      environment.insert("TOVAK_STUB_" + setting.key(), setting.value());
    process_.setProcessEnvironment(environment);
    // Not the program's folder: the data folder is found beside the program.
    process_.setWorkingDirectory(QDir::rootPath());
    process_.start("wine", QStringList{dir_.filePath("tovak.exe")} + arguments);
    // This confirms that the wine command started, not that the host has a window; the tests wait
    // for report lines to learn that.
    ASSERT_TRUE(process_.waitForStarted());
  }

  // Before the stub has written its first line there is no file, and the list is empty. Skipping
  // empty parts drops the piece after the final line break, so last() is the last line written.
  QStringList report() {
    QFile file(dir_.filePath("report.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  // Returns the rest of each line after the prefix and one space. The prefix "view" also matches
  // "view controller destroyed", so the view's size has to be read while the controller is alive.
  QStringList reportLines(const QString& prefix) {
    QStringList lines;
    for (const QString& line : report())
      if (line.startsWith(prefix + ' ')) lines << line.mid(prefix.size() + 1);
    return lines;
  }

  // Rereads the whole file every 100 ms, about 300 times with the default limit.
  bool waitForReport(const QString& prefix, int timeoutMs = 30000) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
      if (!reportLines(prefix).isEmpty()) return true;
      if (process_.state() == QProcess::NotRunning) return false;
      QThread::msleep(100);
    }
    return false;
  }

  // The X window Wine made for the host's window, once it is shown.
  std::optional<Window> findShownWindow() {
    Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    // This lists only the direct children of the root window.
    XQueryTree(connection_, DefaultRootWindow(connection_), &rootReturn, &parent, &children, &count);
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(connection_, children[i], &name) && name) {
        // The name alone is not enough: a window can exist under its title before it is mapped,
        // and IsViewable tells the two apart.
        if (QByteArray(name) == "tovak" && XGetWindowAttributes(connection_, children[i], &attributes) &&
            attributes.map_state == IsViewable)
          found = children[i];
        XFree(name);
      }
    }
    // The id is copied into `found` before the array is freed, so the result stays valid.
    if (children) XFree(children);
    return found;
  }

  // Coordinates count from the window's own corner. A failed read gives 0, which differs from the
  // stub's colour and so fails the check.
  unsigned long pixel(Window window, int x, int y) {
    XImage* image = XGetImage(connection_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    // At 24 bits of depth the top byte carries no colour. The value reads as red, green, blue, so
    // the stub's RGB(0x2E, 0x8B, 0x57) is expected as 0x2E8B57, although a COLORREF stores those
    // bytes in the opposite order.
    const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
  }

  void askToClose(Window window) { test::askToClose(connection_, window); }

  // Whether the display shows no pointer: its current image is all transparent.
  bool pointerHidden() {
    XFixesCursorImage* image = XFixesGetCursorImage(connection_);
    // Without an image the pointer counts as visible.
    if (!image) return false;
    bool transparent = true;
    // The top byte of each 32-bit pixel is its alpha; the loop stops at the first pixel that is
    // not fully transparent.
    for (int i = 0; i < image->width * image->height && transparent; ++i)
      transparent = (image->pixels[i] >> 24) == 0;
    XFree(image);
    return transparent;
  }

  void movePointerTo(int x, int y) {
    XWarpPointer(connection_, None, DefaultRootWindow(connection_), 0, 0, 0, 0, x, y);
    // Xlib buffers requests, so without the flush the move could wait until a later call.
    XFlush(connection_);
  }

  // The condition is tested once more after the last pause, so a change during that pause still
  // counts.
  template <typename Condition>
  bool waitUntil(Condition condition, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 100, QThread::msleep(100))
      if (condition()) return true;
    return condition();
  }

  static test::VirtualDisplay* display_;
  Display* connection_ = nullptr;
  // Declared before process_, so it is destroyed after it: the directory is removed once the
  // process object is gone.
  QTemporaryDir dir_;
  QProcess process_;
  bool dpiChanged_ = false;
};

test::VirtualDisplay* WindowsHostTest::display_ = nullptr;

TEST_F(WindowsHostTest, ShowsTheEngineViewFillingTheScaledWindowAndEndsWithZeroOnClose) {
  // The arguments include Cyrillic letters and a space, which have to reach the engine unchanged
  // and unsplit.
  start({"--first", "ярлык", "a b"});
  // The engine's settings and the view's first size are reported before the first paint, so this
  // one wait covers the checks of them below.
  ASSERT_TRUE(waitForReport("painted")) << process_.readAllStandardError().toStdString();

  // The prefix's LogPixels, 150 %: (10, 10) 1280 x 720 becomes (15, 15) 1920 x 1080.
  const auto painted =
      QRegularExpression(R"(^view (\d+)x(\d+) parent-client (\d+)x(\d+) parent-window 15,15 1920x1080$)")
          .match(reportLines("painted").value(0));
  ASSERT_TRUE(painted.hasMatch()) << report().join('\n').toStdString();
  const int width = painted.captured(1).toInt();
  const int height = painted.captured(2).toInt();
  EXPECT_EQ(painted.captured(3).toInt(), width) << "the view fills the client area";
  EXPECT_EQ(painted.captured(4).toInt(), height);
  EXPECT_EQ(reportLines("view"), QStringList{QStringLiteral("%1x%2").arg(width).arg(height)})
      << "the engine was made at the client area's size";
  // The frame and title bar take their share of 1920 x 1080; these limits leave them fewer than 70
  // pixels in width and 130 in height.
  EXPECT_GT(width, 1850);
  EXPECT_GT(height, 950);

  // What the display shows: the host's window, all of it the stub's colour.
  std::optional<Window> window;
  // A painted view does not yet mean the X window is mapped, so the window gets up to ten seconds
  // to appear.
  for (int waited = 0; waited < 10000 && !window; waited += 100, QThread::msleep(100)) window = findShownWindow();
  ASSERT_TRUE(window) << "the window was shown at the first frame";
  XWindowAttributes attributes;
  XGetWindowAttributes(connection_, *window, &attributes);
  EXPECT_EQ(attributes.width, width);
  EXPECT_EQ(attributes.height, height);
  for (const auto& [x, y] :
       {std::pair{0, 0}, {width - 1, 0}, {width / 2, height / 2}, {0, height - 1}, {width - 1, height - 1}})
    EXPECT_EQ(pixel(*window, x, y), kStubViewColour) << x << "," << y;

  EXPECT_EQ(reportLines("argument"), (QStringList{"--first", "ярлык", "a b"}));
  const QString data = windowsPath(dir_.path()) + "\\data\\";
  EXPECT_EQ(reportLines("assets"), QStringList{data + "bundle"});
  EXPECT_EQ(reportLines("icu"), QStringList{data + "icudtl.dat"});
  EXPECT_EQ(reportLines("app"), QStringList{data + "app.so"});
  // The stub writes "default" when the host names no entry point.
  EXPECT_EQ(reportLines("entrypoint"), QStringList{"default"});
  EXPECT_EQ(reportLines("registrar"), QStringList{}) << "no plug-in library lies beside the program";

  // Closing the window has to end the message loop and release the engine: the stub's last line
  // comes from destroying the view controller.
  askToClose(*window);
  ASSERT_TRUE(process_.waitForFinished(20000));
  EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process_.exitCode(), 0);
  EXPECT_EQ(report().last(), "view controller destroyed");
}

// The prefix's 150 % must not enlarge anything here: the window takes the monitor's real size and
// starts at its corner.
TEST_F(WindowsHostTest, FullScreenCoversTheMonitorWithoutAFrame) {
  start({"--fullscreen"});
  ASSERT_TRUE(waitForReport("painted")) << process_.readAllStandardError().toStdString();
  // The virtual display is the one monitor: 2560 x 1600, all of it client area.
  EXPECT_EQ(reportLines("painted").value(0), "view 2560x1600 parent-client 2560x1600 parent-window 0,0 2560x1600")
      << report().join('\n').toStdString();

  std::optional<Window> window;
  for (int waited = 0; waited < 10000 && !window; waited += 100, QThread::msleep(100)) window = findShownWindow();
  ASSERT_TRUE(window);
  XWindowAttributes attributes;
  XGetWindowAttributes(connection_, *window, &attributes);
  EXPECT_EQ(attributes.x, 0);
  EXPECT_EQ(attributes.y, 0);
  EXPECT_EQ(attributes.width, 2560);
  EXPECT_EQ(attributes.height, 1600);
  // The last pixel of a 2560 x 1600 window, since counting starts at 0.
  EXPECT_EQ(pixel(*window, 2559, 1599), kStubViewColour);
}

TEST_F(WindowsHostTest, FullScreenHidesThePointerWhileItStandsStillAndShowsItWhenItMoves) {
  start({"--fullscreen"});
  ASSERT_TRUE(waitForReport("painted")) << process_.readAllStandardError().toStdString();
  movePointerTo(1000, 700);
  // The pointer has to be seen hidden first; one that never hid would meet the second check
  // without any effort by the host.
  EXPECT_TRUE(waitUntil([&] { return pointerHidden(); }, 15000)) << "the pointer stood still over the kiosk";
  movePointerTo(1200, 800);
  EXPECT_TRUE(waitUntil([&] { return !pointerHidden(); }, 10000)) << "the pointer moved";
}

struct MonitorScale {
  unsigned dpi;
  const char* frame;  // the window's outer frame: "X,Y WIDTHxHEIGHT"
};

class WindowsHostAtDpiTest : public WindowsHostTest, public ::testing::WithParamInterface<MonitorScale> {};

TEST_P(WindowsHostAtDpiTest, ScalesTheWindowByTheDpiTheHostReads) {
  // Has to come before start(), because it waits for the Wine server to end and the host must
  // start under the new value.
  setMonitorDpi(GetParam().dpi);
  start({});
  ASSERT_TRUE(waitForReport("painted")) << process_.readAllStandardError().toStdString();
  const auto painted = QRegularExpression(R"(^view (\d+x\d+) parent-client (\d+x\d+) parent-window (.*)$)")
                           .match(reportLines("painted").value(0));
  ASSERT_TRUE(painted.hasMatch()) << report().join('\n').toStdString();
  EXPECT_EQ(painted.captured(3), GetParam().frame);
  EXPECT_EQ(painted.captured(1), painted.captured(2)) << "the view fills the client area";
}

// At 96 DPI the factor is 1. At 120 it is 1.25: 1280 x 720 becomes 1600 x 900, and 10 becomes
// 12.5, which is expected cut to 12.
INSTANTIATE_TEST_SUITE_P(Monitors, WindowsHostAtDpiTest,
                         ::testing::Values(MonitorScale{96, "10,10 1280x720"}, MonitorScale{120, "12,12 1600x900"}),
                         [](const auto& info) { return std::to_string(info.param.dpi) + "dpi"; });

TEST_F(WindowsHostTest, PreparesTheProcessAndCarriesItsIconManifestAndVersion) {
  start({});
  // The stub writes the title last, after version, icon and DPI awareness, so once it is there the
  // others are too.
  ASSERT_TRUE(waitForReport("title")) << process_.readAllStandardError().toStdString();
  EXPECT_EQ(reportLines("com"), QStringList{"single-threaded apartment"});
  // The stub's order is: numeric file version, FileVersion, ProductVersion, FileDescription,
  // InternalName, ProductName, OriginalFilename.
  EXPECT_EQ(reportLines("version"), QStringList{"1.0.0.1 1.0.0+1 1.0.0+1 tovak tovak tovak tovak.exe"});
  EXPECT_EQ(reportLines("class-icon"), QStringList{"yes"}) << "icon resource 101";
  EXPECT_EQ(reportLines("dpi-awareness"), QStringList{"2"}) << "per monitor, from the manifest";
  EXPECT_EQ(reportLines("title"), QStringList{"tovak"});
}

TEST_F(WindowsHostTest, ActsOnTheSystemsFontAndDpiChanges) {
  start({}, {{"PROBE", "messages"}});
  // The stub sends both messages synchronously and writes this line after them, so the font reload
  // is already in the report.
  ASSERT_TRUE(waitForReport("after")) << process_.readAllStandardError().toStdString();
  EXPECT_TRUE(report().contains("fonts reloaded"));
  // The window takes the suggested rectangle, and the view follows its client area.
  const auto moved =
      QRegularExpression(R"(^dpi-changed view (\d+x\d+) parent-client (\d+x\d+) parent-window 40,50 1280x720$)")
          .match(reportLines("after").value(0));
  ASSERT_TRUE(moved.hasMatch()) << report().join('\n').toStdString();
  EXPECT_EQ(moved.captured(1), moved.captured(2));
}

struct QuitRequest {
  const char* when;  // TOVAK_STUB_QUIT's: while the engine starts, or from the running loop
  int code;
};

// In the "start" case the request arrives before TovakViewControllerCreate has returned to the
// host; in the "loop" case it comes through a posted message.
class WindowsHostQuitTest : public WindowsHostTest, public ::testing::WithParamInterface<QuitRequest> {};

TEST_P(WindowsHostQuitTest, TheEnginesQuitRequestEndsTheProgramWithItsCode) {
  // The stub splits the value at the colon, so "loop:3" means code 3 from the running loop.
  start({}, {{"QUIT", QStringLiteral("%1:%2").arg(GetParam().when).arg(GetParam().code)}});
  ASSERT_TRUE(process_.waitForFinished(30000)) << report().join('\n').toStdString();
  EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process_.exitCode(), GetParam().code);
  // Comparing the full list also shows that the request was made exactly once.
  EXPECT_EQ(reportLines("quit"), QStringList{QStringLiteral("requested %1").arg(GetParam().code)});
  EXPECT_EQ(report().last(), "view controller destroyed") << "the engine is released on the way out";
}

// Both codes differ from the 0 of an ordinary close, so a lost code would be noticed.
INSTANTIATE_TEST_SUITE_P(Engines, WindowsHostQuitTest,
                         ::testing::Values(QuitRequest{"start", 1}, QuitRequest{"loop", 3}),
                         [](const auto& info) { return std::string(info.param.when); });

// The flag says whether the host's own message about the view controller is expected on standard
// error.
struct Refusal {
  const char* step;
  bool viewControllerLine;
};

class WindowsHostRefusalTest : public WindowsHostTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(WindowsHostRefusalTest, EndsWithCodeOneAndShowsNothing) {
  start({}, {{"REFUSE", GetParam().step}});
  ASSERT_TRUE(process_.waitForFinished(30000));
  EXPECT_EQ(process_.exitCode(), 1);
  const QByteArray errors = process_.readAllStandardError();
  // Checked both ways: the message must appear when the view controller is refused, and must be
  // absent when the engine already was.
  EXPECT_EQ(errors.contains("Failed to create view controller."), GetParam().viewControllerLine)
      << errors.toStdString();
  EXPECT_TRUE(reportLines("frame").isEmpty());
  EXPECT_TRUE(reportLines("painted").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowsHostRefusalTest,
                         ::testing::Values(Refusal{"view_controller", true}, Refusal{"engine", false}),
                         [](const auto& info) { return std::string(info.param.step); });

}  // namespace
}  // namespace tovak
