// tovak_engine on Qt Quick.

#define TOVAK_ENGINE_IMPLEMENTATION
#include "tovak_engine.h"

#include "tovak_app_abi.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibrary>
#include <QQmlEngine>
#include <QQuickView>
#include <QSocketNotifier>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen_capture.h"

// Owned by the engine's registrar map; the back pointer is valid only while that engine lives.
struct TovakPluginRegistrarState {
  TovakEngineRef engine = nullptr;
  std::string pluginName;
};

struct TovakEngineState {
  std::string assetsPath;
  std::string icuDataPath;
  std::string appLibraryPath;
  std::string entrypoint;
  std::vector<std::string> arguments;
  // Points into the strings of `arguments`, so that vector must not change once these are filled.
  std::vector<const char*> argumentPointers;
  // The view is built on this QML engine, so the window has to be destroyed before the engine
  // state.
  std::unique_ptr<QQmlEngine> qml;
  std::map<std::string, std::unique_ptr<TovakPluginRegistrarState>> registrars;
  void (*requestQuit)(void* userData, int exitCode) = nullptr;
  void* requestQuitData = nullptr;
  // While set, TovakEngineDestroy refuses the engine; the controller's teardown clears it first.
  bool ownedByController = false;
};

struct TovakViewState {
  std::unique_ptr<QQuickView> window;
};

// The capture holds a raw pointer to the window, so it is declared after the view and is destroyed
// before it.
struct TovakViewControllerState {
  TovakEngineRef engine = nullptr;
  TovakViewState view;
  std::unique_ptr<tovak::ScreenCapture> capture;
};

namespace {

// Holds a quit posted while no loop runs, until TovakRunMessageLoop picks it up.
std::optional<int> pendingExitCode;
bool loopRunning = false;

void printError(const std::string& line) { std::fprintf(stderr, "tovak_engine: %s\n", line.c_str()); }

bool displayAvailable() {
#if defined(Q_OS_LINUX)
  // Without one Qt would abort the process; an engine that cannot be created
  // lets the host end cleanly instead.
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
  // Windows: a desktop session always has one, and sets none of these.
  return true;
#endif
}

void ensureApplication() {
  // Several entry points call this, so an application object that already exists is kept.
  if (QCoreApplication::instance()) return;
  // Lives until the process ends: the loop and the windowing connection belong to it.
  static int argc = 1;
  // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
  static char name[] = "tovak";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

// The application's request, passed on to the host: only the host knows
// which loop runs (its own Windows loop, or the engine's on X11).
void requestExit(void* context, int exitCode) {
  // The context is the engine pointer that TovakViewControllerCreate puts into the launch
  // description.
  auto* engine = static_cast<TovakEngineRef>(context);
  engine->requestQuit(engine->requestQuitData, exitCode);
}

}  // namespace

TovakEngineRef TovakEngineCreate(const TovakEngineProperties* properties) {
  if (!properties || !properties->assets_path || !properties->app_library_path || !properties->request_quit) {
    printError("the project description lacks the assets path, the application library or the quit callback");
    return nullptr;
  }
  if (!displayAvailable()) {
    printError("no display to draw on (DISPLAY is not set; QT_QPA_PLATFORM=offscreen draws without one)");
    return nullptr;
  }
  // Must come before the QML engine is made, as Qt Quick needs the application object.
  ensureApplication();

  auto engine = std::make_unique<TovakEngineState>();
  // Made absolute now, so a later change of working directory does not move the bundle.
  engine->assetsPath = QDir(QString::fromUtf8(properties->assets_path)).absolutePath().toStdString();
  engine->icuDataPath = properties->icu_data_path ? properties->icu_data_path : "";
  engine->appLibraryPath = properties->app_library_path;
  engine->entrypoint = properties->entrypoint ? properties->entrypoint : TOVAK_APP_ENTRY_SYMBOL;
  // A null argument becomes an empty string, which keeps the positions of those after it.
  for (int i = 0; i < properties->entrypoint_argc; ++i)
    engine->arguments.emplace_back(properties->entrypoint_argv[i] ? properties->entrypoint_argv[i] : "");
  // A separate pass, because growing `arguments` can move its strings and leave earlier c_str()
  // pointers dangling.
  for (const std::string& argument : engine->arguments) engine->argumentPointers.push_back(argument.c_str());
  engine->requestQuit = properties->request_quit;
  engine->requestQuitData = properties->request_quit_user_data;
  engine->qml = std::make_unique<QQmlEngine>();
  return engine.release();
}

bool TovakEngineDestroy(TovakEngineRef engine) {
  if (!engine || engine->ownedByController) return false;
  delete engine;
  return true;
}

// Finds the engine's view by comparing QML engines among the top-level windows. Before a view
// controller has made that view nothing matches, and the callback is dropped without notice.
void TovakEngineSetNextFrameCallback(TovakEngineRef engine, TovakCallback callback, void* userData) {
  if (!engine || !callback) return;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    auto* view = qobject_cast<QQuickView*>(window);
    if (!view || view->engine() != engine->qml.get()) continue;
    // The handler has to disconnect itself, but its handle exists only after connect returns; the
    // shared pointer lets the lambda see the value assigned later. The connection is queued
    // because frameSwapped can be emitted on the render thread, while the callback belongs on the
    // view's thread.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(view, &QQuickWindow::frameSwapped, view, [connection, callback, userData] {
      QObject::disconnect(*connection);
      callback(userData);
    }, Qt::QueuedConnection);
    return;
  }
}

TovakPluginRegistrarRef TovakEngineGetPluginRegistrar(TovakEngineRef engine, const char* pluginName) {
  if (!engine || !pluginName) return nullptr;
  // The lookup inserts an empty slot for a new name, filled on the next line; asking again for the
  // same name returns the same registrar.
  auto& registrar = engine->registrars[pluginName];
  if (!registrar) registrar = std::make_unique<TovakPluginRegistrarState>(TovakPluginRegistrarState{engine, pluginName});
  return registrar.get();
}

void TovakEngineReloadSystemFonts(TovakEngineRef /*engine*/) {
  // Qt follows the system's font set through its platform plug-in (the font
  // change message only exists on Windows); the bundle's own fonts must stay.
}

void TovakEngineResyncOutputStreams(void) {
  std::fflush(stdout);
  std::fflush(stderr);
}

void TovakWatchDescriptor(int descriptor, TovakDescriptorCallback callback, void* userData) {
  ensureApplication();
  // The application object owns the notifier, so the watch lasts until that object goes;
  // `userData` must stay valid as long. The notifier keeps firing while unread data remains, so
  // the callback has to drain the descriptor.
  auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [callback, userData](QSocketDescriptor socket) { callback(static_cast<int>(socket), userData); });
}

int TovakRunMessageLoop(void) {
  ensureApplication();
  // Taking the code also clears it, so a later call runs the loop instead of returning the old
  // code again.
  if (pendingExitCode) return *std::exchange(pendingExitCode, std::nullopt);
  loopRunning = true;
  const int code = QCoreApplication::exec();
  loopRunning = false;
  return code;
}

void TovakPostQuitMessage(int exitCode) {
  // QCoreApplication::exit does nothing when no loop is running, so an early quit is stored
  // instead. Of several early quits the last one wins.
  if (loopRunning)
    QCoreApplication::exit(exitCode);
  else
    pendingExitCode = exitCode;
}

// Ownership of the engine passes to the controller at once, so each later failure has to destroy
// the engine too. The window is complete before the application library is loaded, since the entry
// point receives it.
TovakViewControllerRef TovakViewControllerCreate(int width, int height, TovakEngineRef engine) {
  if (!engine) return nullptr;
  auto controller = std::make_unique<TovakViewControllerState>();
  controller->engine = engine;
  engine->ownedByController = true;

  // The window goes before the QML engine it uses, and the flag is cleared because
  // TovakEngineDestroy would otherwise refuse. The controller itself is freed by its unique_ptr on
  // return.
  auto destroyAll = [&controller] {
    controller->view.window.reset();
    controller->engine->ownedByController = false;
    TovakEngineDestroy(controller->engine);
    return nullptr;
  };

  auto window = std::make_unique<QQuickView>(engine->qml.get(), nullptr);
  window->setResizeMode(QQuickView::SizeRootObjectToView);
  window->setColor(Qt::black);
  // Qt sizes windows in device-independent pixels: 1920 physical pixels at a ratio of 1.5 become
  // 1280. The lower bound of 1 keeps a zero or negative size from reaching the window.
  const qreal ratio = window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1.0;
  window->resize(qMax(1, qRound(width / ratio)), qMax(1, qRound(height / ratio)));
  // Creates the native window without showing it, so the host can fetch its id and embed it first.
  window->create();
  controller->view.window = std::move(window);

  QLibrary library(QString::fromStdString(engine->appLibraryPath));
  if (!library.load()) {
    printError("cannot load the application library: " + library.errorString().toStdString());
    return destroyAll();
  }
  // The library stays loaded for the rest of the process: its types are
  // registered with the engine.
  auto entry = reinterpret_cast<TovakAppEntryPoint>(library.resolve(engine->entrypoint.c_str()));
  if (!entry) {
    printError("the application library has no entry point " + engine->entrypoint);
    return destroyAll();
  }

  if (!qEnvironmentVariableIsEmpty("TOVAK_SCREEN_CAPTURE"))
    controller->capture = std::make_unique<tovak::ScreenCapture>(controller->view.window.get(),
                                                                 qEnvironmentVariable("TOVAK_SCREEN_CAPTURE"));

  // The struct lives only for this call, so an application that needs it later must copy it. The
  // strings it points to belong to the engine and last as long as the engine does.
  const TovakAppLaunch launch{engine->assetsPath.c_str(), static_cast<int>(engine->argumentPointers.size()),
                              engine->argumentPointers.data(), controller->view.window.get(), &requestExit, engine};
  // The entry point may already request an exit here. The controller is still returned, and the
  // host's loop is what ends.
  entry(&launch);
  return controller.release();
}

// Tears down in order of dependence: the capture uses the window, and the window uses the engine's
// QML engine. The engine handle is invalid afterwards as well.
void TovakViewControllerDestroy(TovakViewControllerRef controller) {
  if (!controller) return;
  controller->capture.reset();
  controller->view.window.reset();
  controller->engine->ownedByController = false;
  TovakEngineDestroy(controller->engine);
  delete controller;
}

TovakEngineRef TovakViewControllerGetEngine(TovakViewControllerRef controller) {
  return controller ? controller->engine : nullptr;
}

TovakViewRef TovakViewControllerGetView(TovakViewControllerRef controller) {
  // Points inside the controller, so the view handle dies with it and is not freed separately.
  return controller && controller->view.window ? &controller->view : nullptr;
}

void TovakViewControllerForceRedraw(TovakViewControllerRef controller) {
  if (!controller || !controller->view.window) return;
  QQuickView* window = controller->view.window.get();
  if (!window->isVisible()) window->show();
  window->update();
}

bool TovakViewControllerHandleTopLevelWindowMessage(TovakViewControllerRef /*controller*/, intptr_t /*window*/,
                                                    uint32_t /*message*/, uintptr_t /*wparam*/, intptr_t /*lparam*/,
                                                    intptr_t* /*result*/) {
  // The view receives its own input directly from the windowing system; no
  // message of the top-level window needs the engine.
  return false;
}

intptr_t TovakViewGetNativeWindow(TovakViewRef view) {
  if (!view || !view->window) return 0;
  // These platforms draw in memory, so their window ids mean nothing to a host that wants to embed
  // the view.
  if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
      QGuiApplication::platformName() == QLatin1String("minimal"))
    return 0;
  return static_cast<intptr_t>(view->window->winId());
}
