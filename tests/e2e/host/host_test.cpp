// The host program end to end: a copy of the runnable layout with its own
// .env, started on a virtual display.

#include "support/virtual_display.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, ...) would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include "support/x11_windows.h"

#include <algorithm>
#include <optional>

namespace tovak {
namespace {

// Lays out a throwaway copy of the host program, starts it on a virtual X display and judges it
// from outside, by the windows a separate Xlib connection finds there, by standard error and by
// the exit code. The temporary folder lasts as long as its Installation, so a test holds one while
// the program runs. The display is shared by a whole suite, while each fixture test has its own
// connection and process. A test calls start() first, then waitForShownWindow(), whose window id
// the other queries take. The parameterised fixtures vary the screen's scaling resources or the
// .env.
class Installation {
 public:
  // `env` is the bundle's .env; none leaves the file out.
  explicit Installation(const std::optional<QByteArray>& env, bool withApp = true) {
    const QString dist = qEnvironmentVariable("TOVAK_DIST_DIR");
    QDir root(dir_.path());
    root.mkpath("data/bundle");
    // Copied, not linked: a running program's own path resolves symbolic links, so a linked one
    // would seem to run from the dist folder and not beside this .env.
    QFile::copy(dist + "/tovak", root.filePath("tovak"));
    QFile::link(dist + "/libtovak_engine.so", root.filePath("libtovak_engine.so"));
    if (withApp) QFile::link(dist + "/data/app.so", root.filePath("data/app.so"));
    if (env) {
      // The file is flushed and closed at the end of this block, before any test can start the
      // program.
      QFile file(root.filePath("data/bundle/.env"));
      file.open(QIODevice::WriteOnly);
      file.write(*env);
    }
  }
  QString program() const { return dir_.filePath("tovak"); }

 private:
  QTemporaryDir dir_;
};

// A window and its attributes as they were when it was found. It is a child of the root, so its x
// and y are screen coordinates.
struct X11Window {
  Window id;
  XWindowAttributes attributes;
};

class HostTest : public ::testing::Test {
 protected:
  // Derived fixtures inherit this pair, so each suite makes and deletes a display of its own.
  // Suites run one after another, so one static pointer serves them all.
  static void SetUpTestSuite() { display_ = new test::VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(display_->isRunning()) << "Xvfb could not start";
    connection_ = XOpenDisplay(display_->name().toLatin1().constData());
    ASSERT_NE(connection_, nullptr);
  }
  void TearDown() override {
    if (process_.state() != QProcess::NotRunning) {
      // The display outlives the test: a host left running would leave its window there for the
      // next test to find by name.
      process_.kill();
      process_.waitForFinished();
    }
    // TearDown also runs after a failed SetUp, when the connection may still be null.
    if (connection_) XCloseDisplay(connection_);
  }

  void start(const Installation& installation, const QStringList& arguments = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display_->name());
    // An inherited platform such as offscreen would keep the window off the X display.
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("QT_QUICK_BACKEND", "software");
    process_.setProcessEnvironment(environment);
    process_.start(installation.program(), arguments);
    ASSERT_TRUE(process_.waitForStarted());
  }

  // The host's top-level window, once it is shown.
  std::optional<X11Window> waitForShownWindow(int timeoutMs = 15000) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
      Window rootReturn, parent, *children = nullptr;
      unsigned count = 0;
      // Only the root's direct children are searched. That is enough without a window manager,
      // which could move the host's window into a frame of its own.
      XQueryTree(connection_, DefaultRootWindow(connection_), &rootReturn, &parent, &children, &count);
      for (unsigned i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(connection_, children[i], &name) && name) {
          const bool ours = QByteArray(name) == "tovak";
          XFree(name);
          XWindowAttributes attributes;
          // A window can exist before it is mapped. One not yet viewable is passed over and looked
          // at again 50 ms later.
          if (ours && XGetWindowAttributes(connection_, children[i], &attributes) &&
              attributes.map_state == IsViewable) {
            X11Window found{children[i], attributes};
            XFree(children);
            return found;
          }
        }
      }
      if (children) XFree(children);
      if (process_.state() == QProcess::NotRunning) return std::nullopt;
      QThread::msleep(50);
    }
    return std::nullopt;
  }

  std::vector<Window> childrenOf(Window window) {
    Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(connection_, window, &rootReturn, &parent, &children, &count);
    // A window without children gives null and a count of zero, hence an empty vector.
    std::vector<Window> result(children, children + count);
    if (children) XFree(children);
    return result;
  }

  QString utf8Name(Window window) {
    Atom type;
    int format;
    unsigned long items, remaining;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so 1024 reads up to 4096 bytes, while `items` counts bytes
    // for this text. A missing property, or one of another type, gives an empty name.
    XGetWindowProperty(connection_, window, XInternAtom(connection_, "_NET_WM_NAME", False), 0, 1024, False,
                       XInternAtom(connection_, "UTF8_STRING", False), &type, &format, &items, &remaining, &data);
    QString name = data ? QString::fromUtf8(reinterpret_cast<char*>(data), static_cast<int>(items)) : QString();
    if (data) XFree(data);
    return name;
  }

  void askToClose(Window window) { test::askToClose(connection_, window); }

  static test::VirtualDisplay* display_;
  Display* connection_ = nullptr;
  QProcess process_;
};

test::VirtualDisplay* HostTest::display_ = nullptr;

// The desktop's scaling, as its settings leave it among the screen's
// resources; none (a bare X server) is 100 %.
struct DesktopScale {
  // Becomes the end of the test's name, where gtest takes only letters, digits and underscores.
  const char* name;
  // Null leaves the property unset, as on a bare X server.
  const char* resources;
  int x;
  int y;
  int width;
  int height;
};

class HostAtScaleTest : public HostTest, public ::testing::WithParamInterface<DesktopScale> {
 protected:
  // The base opens the connection that setResources() needs. The resources are in place before the
  // test body starts the host.
  void SetUp() override {
    HostTest::SetUp();
    if (GetParam().resources) setResources(GetParam().resources);
  }
  void TearDown() override {
    // Deleted while the connection is still open; otherwise the scaling would stay on the shared
    // display for the next case.
    if (connection_) XDeleteProperty(connection_, DefaultRootWindow(connection_), resourceManager());
    HostTest::TearDown();
  }

  Atom resourceManager() { return XInternAtom(connection_, "RESOURCE_MANAGER", False); }
  void setResources(const QByteArray& resources) {
    XChangeProperty(connection_, DefaultRootWindow(connection_), resourceManager(), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.constData()), static_cast<int>(resources.size()));
    // Waits until the server has handled the change. Left in Xlib's buffer, it could come after
    // the host, on its own connection, had read the resources.
    XSync(connection_, False);
  }
};

TEST_P(HostAtScaleTest, ShowsTheEngineInsideItsScaledWindowAndEndsWithZeroWhenClosed) {
  Installation installation(QByteArray("BASE_URL=http://127.0.0.1:9\n"));
  // Arguments the host has no use for, one of them outside ASCII, must not keep it from starting.
  start(installation, {"--ignored", "ярлык"});

  const auto window = waitForShownWindow();
  ASSERT_TRUE(window) << process_.readAllStandardError().toStdString();
  EXPECT_EQ(window->attributes.x, GetParam().x);
  EXPECT_EQ(window->attributes.y, GetParam().y);
  EXPECT_EQ(window->attributes.width, GetParam().width);
  EXPECT_EQ(window->attributes.height, GetParam().height);

  const auto children = childrenOf(window->id);
  ASSERT_EQ(children.size(), 1u) << "the engine's view is the window's one child";
  XWindowAttributes view;
  XGetWindowAttributes(connection_, children[0], &view);
  EXPECT_EQ(view.width, GetParam().width);
  EXPECT_EQ(view.height, GetParam().height);
  // The view has a title of its own, unlike the outer window's "tovak". It is Cyrillic, so it is
  // read from the UTF-8 property and not with XFetchName.
  EXPECT_EQ(utf8Name(children[0]), QStringLiteral("Товак"));

  askToClose(window->id);
  ASSERT_TRUE(process_.waitForFinished(10000));
  EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process_.exitCode(), 0);
  const QByteArray errors = process_.readAllStandardError();
  EXPECT_FALSE(errors.contains("plug-in")) << "no plug-in library is looked for here:\n" << errors.toStdString();
}

// The expected geometry is 10, 10, 1280 x 720 times dpi / 96. 144 gives 1.5: 15, 15, 1920 x 1080.
// 120 gives 1.25: 1600 x 900, and 12.5 is expected as 12. In the last case Xft.dpi is the second
// line, so it must be found behind another resource.
INSTANTIATE_TEST_SUITE_P(Desktops, HostAtScaleTest,
                         ::testing::Values(DesktopScale{"unscaled", nullptr, 10, 10, 1280, 720},
                                           DesktopScale{"scaled_150_percent", "Xft.dpi:\t144\n", 15, 15, 1920, 1080},
                                           DesktopScale{"scaled_125_percent", "Xcursor.size:\t24\nXft.dpi:\t120\n",
                                                        12, 12, 1600, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostTest, FullScreenCoversTheWholeScreenAndAsksTheWindowManagerForIt) {
  Installation installation(QByteArray("BASE_URL=http://127.0.0.1:9\n"));
  start(installation, {"--fullscreen"});

  const auto window = waitForShownWindow();
  ASSERT_TRUE(window) << process_.readAllStandardError().toStdString();
  // No window manager runs here: the window itself covers the screen.
  EXPECT_EQ(window->attributes.x, 0);
  EXPECT_EQ(window->attributes.y, 0);
  EXPECT_EQ(window->attributes.width, 1920);
  EXPECT_EQ(window->attributes.height, 1080);
  const auto children = childrenOf(window->id);
  ASSERT_EQ(children.size(), 1u);
  XWindowAttributes view;
  XGetWindowAttributes(connection_, children[0], &view);
  EXPECT_EQ(view.width, 1920);
  EXPECT_EQ(view.height, 1080);

  // A window manager would read its wish from the window's state.
  Atom type;
  int format;
  unsigned long items, remaining;
  unsigned char* data = nullptr;
  XGetWindowProperty(connection_, window->id, XInternAtom(connection_, "_NET_WM_STATE", False), 0, 16, False,
                     XA_ATOM, &type, &format, &items, &remaining, &data);
  ASSERT_NE(data, nullptr);
  // Xlib returns 32-bit items as an array of longs, the size of Atom, so the cast also holds where
  // long has 64 bits.
  const auto* states = reinterpret_cast<Atom*>(data);
  EXPECT_EQ(std::count(states, states + items, XInternAtom(connection_, "_NET_WM_STATE_FULLSCREEN", False)), 1);
  XFree(data);
}

// `env` is the .env to start with, or nullopt for no file; `reason` is text the one error line
// must contain.
struct StartupFailure {
  const char* name;
  std::optional<QByteArray> env;
  const char* reason;
};

class HostStartupFailureTest : public HostTest, public ::testing::WithParamInterface<StartupFailure> {};

TEST_P(HostStartupFailureTest, StopsBeforeAnyScreenWithOneLineAndCodeOne) {
  Installation installation(GetParam().env);
  start(installation);
  ASSERT_TRUE(process_.waitForFinished(15000));
  EXPECT_EQ(process_.exitCode(), 1);
  const QString errors = QString::fromUtf8(process_.readAllStandardError());
  // Other output on standard error is allowed; only the lines with this phrase are counted.
  const QStringList lines = errors.split('\n', Qt::SkipEmptyParts).filter("start-up stopped");
  ASSERT_EQ(lines.size(), 1) << errors.toStdString();
  EXPECT_TRUE(lines.first().contains(GetParam().reason)) << lines.first().toStdString();
  EXPECT_FALSE(waitForShownWindow(0)) << "no window was shown";
}

// "localhost:8080" is a case of its own because a URL parser can take "localhost" for the scheme,
// so checking merely that some scheme is present would accept it. The empty file holds a line
// break but no setting.
INSTANTIATE_TEST_SUITE_P(
    Configurations, HostStartupFailureTest,
    ::testing::Values(StartupFailure{"no_base_url", QByteArray("NAME_PORT=COM3\n"), "BASE_URL"},
                      StartupFailure{"empty_base_url", QByteArray("BASE_URL=\n"), "BASE_URL"},
                      StartupFailure{"bare_host_name", QByteArray("BASE_URL=sales.example.ru\n"), "BASE_URL"},
                      StartupFailure{"host_and_port_without_scheme", QByteArray("BASE_URL=localhost:8080\n"),
                                     "BASE_URL"},
                      StartupFailure{"missing_env_file", std::nullopt, "not found"},
                      StartupFailure{"empty_env_file", QByteArray("\n"), "empty"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostTest, EndsWithCodeOneWhenTheViewCannotBeCreated) {
  // The .env is valid, so start-up gets past the configuration and fails only for want of app.so.
  Installation installation(QByteArray("BASE_URL=http://127.0.0.1:9\n"), /*withApp=*/false);
  start(installation);
  ASSERT_TRUE(process_.waitForFinished(15000));
  EXPECT_EQ(process_.exitCode(), 1);
  EXPECT_TRUE(process_.readAllStandardError().contains("Failed to create view controller."));
}

// Uses no fixture, since HostTest insists on a running display.
TEST(HostWithoutDisplayTest, EndsWithCodeOne) {
  Installation installation(QByteArray("BASE_URL=http://127.0.0.1:9\n"));
  // Declared after the installation and so destroyed before it: the process is gone when its
  // folder is removed.
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  // With a platform such as offscreen inherited, the host could start without any display.
  environment.remove("QT_QPA_PLATFORM");
  process.setProcessEnvironment(environment);
  process.start(installation.program());
  ASSERT_TRUE(process.waitForFinished(15000));
  EXPECT_EQ(process.exitCode(), 1);
}

}  // namespace
}  // namespace tovak
