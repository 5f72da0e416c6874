/*
 * Replaces the platform layer and the engine's C interface, so the host's window code runs without
 * a real window system or engine. Many calls append a line of text to one process-wide world, and
 * the world's fields decide the answers, such as refusals, dpi, theme and installed plug-ins.
 * Creating a window calls its handler at once, and destroying it sends the handler a Destroy
 * message before returning. The engine side stores the quit and next-frame callbacks for a test to
 * call itself. Since the world outlives each test, it has to be reset before the next one.
 */
#include "fake_host_platform.h"

#include <string>

#include "tovak_engine.h"

namespace fake {

// Built on first use, so it is ready whatever the order in which other globals are initialized.
World& world() {
  static World instance;
  return instance;
}

// Assigns over the same object, so references from world() stay valid, but settings, calls and
// handlers are all replaced by their defaults.
void reset() { world() = World{}; }

namespace {

// Writes position and then size, so the edges {30, 40, 1950, 1120} become "30,40 1920x1080". Tests
// compare this text exactly.
std::string rect(const host::platform::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

void record(std::string call) { world().calls.push_back(std::move(call)); }

}  // namespace
}  // namespace fake

namespace host::platform {

void AttachConsole(void (*)()) {}
void InitializeCom() {}
void UninitializeCom() {}
std::vector<std::string> CommandLineArguments(int, char**) { return {}; }
std::string ExecutableDirectory() { return "C:\\kiosk"; }

// Returning nullopt tells the host that this platform has no plug-in libraries, which is not the
// same as a library that fails to load.
std::optional<std::string> PluginLibraryPath(const std::string& name) {
  if (!fake::world().pluginLibraries) return std::nullopt;
  return "C:\\kiosk\\" + name + ".dll";
}

namespace {
// One registration function per installed plug-in would need one symbol
// each; the registrar's name tells them apart.
void registerFakePlugin(TovakPluginRegistrarRef registrar) {
  // The pointer is really the plug-in's name, as TovakEngineGetPluginRegistrar below hands it out.
  // It must not be used as a real registrar.
  fake::world().registeredPlugins.push_back(reinterpret_cast<const char*>(registrar));
}
}  // namespace

// Finds a library by building the path of each installed plug-in and comparing. Another symbol or
// an unlisted path gives null, as a failed load would. One function serves every plug-in.
void* LoadLibraryFunction(const std::string& path, const char* symbol) {
  if (std::string(symbol) != TOVAK_PLUGIN_REGISTER_SYMBOL) return nullptr;
  for (const std::string& name : fake::world().installedPlugins)
    if (path == PluginLibraryPath(name)) return reinterpret_cast<void*>(&registerFakePlugin);
  return nullptr;
}

MonitorHandle MonitorFromPoint(Point point) {
  fake::record("MonitorFromPoint " + std::to_string(point.x) + "," + std::to_string(point.y));
  return 5;
}

std::uint32_t MonitorDpi(MonitorHandle monitor) {
  fake::record("MonitorDpi " + std::to_string(monitor));
  return fake::world().dpi;
}

bool RegisterWindowClass() {
  fake::record("RegisterWindowClass");
  return true;
}

void UnregisterWindowClass() { fake::record("UnregisterWindowClass"); }

// The call is recorded before the refusal is considered, so a refused attempt still shows up. The
// handler learns its handle inside this call, before the caller has the return value, much as a
// window procedure does with WM_NCCREATE.
WindowHandle CreateTopLevelWindow(const std::string& title, Point origin, int width, int height,
                                  WindowMessageHandler* handler) {
  fake::record("CreateTopLevelWindow " + title + " " + std::to_string(origin.x) + "," + std::to_string(origin.y) + " " +
               std::to_string(width) + "x" + std::to_string(height));
  if (fake::world().refuseWindow) return 0;
  const WindowHandle window = fake::world().nextWindow++;
  fake::world().handlers[window] = handler;
  handler->OnNonClientCreate(window);
  return window;
}

void DestroyTopLevelWindow(WindowHandle window) {
  fake::record("DestroyTopLevelWindow " + std::to_string(window));
  // As DestroyWindow does: the window procedure gets WM_DESTROY at once.
  auto found = fake::world().handlers.find(window);
  // An unknown or already destroyed handle is recorded but sends no message.
  if (found == fake::world().handlers.end()) return;
  WindowMessageHandler* handler = found->second;
  // Removed before the handler runs, so a nested destruction of the same window finds nothing and
  // cannot recurse. The handler pointer is copied out first because erasing invalidates the
  // iterator.
  fake::world().handlers.erase(found);
  MessageParams params;
  params.native = 2;  // WM_DESTROY
  handler->HandleMessage(window, Message::Destroy, params);
}

// Not recorded, so expected call lists show the resulting size but not the query.
Rect ClientRect(WindowHandle) { return fake::world().clientRect; }

void SetParent(WindowHandle child, WindowHandle parent) {
  fake::record("SetParent " + std::to_string(child) + " " + std::to_string(parent));
}

void MoveWindow(WindowHandle window, const Rect& r, bool repaint) {
  fake::record("MoveWindow " + std::to_string(window) + " " + fake::rect(r) + (repaint ? " repaint" : ""));
}

void SetFocus(WindowHandle window) { fake::record("SetFocus " + std::to_string(window)); }

void ShowWindow(WindowHandle window) { fake::record("ShowWindow " + std::to_string(window)); }

// Returns a value of its own, by which a test can tell default processing from a message the host
// handled itself.
std::intptr_t DefaultProcessing(WindowHandle window, Message, const MessageParams& params) {
  fake::record("DefaultProcessing " + std::to_string(window) + " " + std::to_string(params.native));
  return fake::kDefaultResult;
}

// Also unrecorded. An empty value means the setting could not be read.
std::optional<std::uint32_t> ReadAppsUseLightTheme() { return fake::world().appsUseLightTheme; }

void SetDarkTitleBar(WindowHandle window, bool dark) {
  fake::record("SetDarkTitleBar " + std::to_string(window) + (dark ? " dark" : " light"));
}

int RunMessageLoop() { return 0; }
void PostQuit(int exitCode) { fake::record("PostQuit " + std::to_string(exitCode)); }

}  // namespace host::platform

// The engine's side: one engine, one view controller.
struct TovakEngineState {};
// The engine's handles point to empty objects; only their addresses matter.
struct TovakViewState {};
struct TovakViewControllerState {};

namespace {
TovakEngineState engine;
TovakViewState view;
TovakViewControllerState controller;
}  // namespace

extern "C" {

// The arguments are copied into strings, so they stay readable after the caller's array is gone. A
// count of 0 leaves the list empty.
TovakEngineRef TovakEngineCreate(const TovakEngineProperties* properties) {
  fake::record("TovakEngineCreate");
  fake::world().engineArguments.assign(properties->entrypoint_argv,
                                       properties->entrypoint_argv + properties->entrypoint_argc);
  fake::world().requestQuit = properties->request_quit;
  fake::world().requestQuitData = properties->request_quit_user_data;
  return &engine;
}

// Leaves no line in the calls, so a test sees the view controller's destruction but not the
// engine's.
bool TovakEngineDestroy(TovakEngineRef) { return true; }

// Keeps the callback without running it. A test decides when the first frame is drawn.
void TovakEngineSetNextFrameCallback(TovakEngineRef, TovakCallback callback, void* userData) {
  fake::record("TovakEngineSetNextFrameCallback");
  fake::world().nextFrame = callback;
  fake::world().nextFrameData = userData;
}

TovakPluginRegistrarRef TovakEngineGetPluginRegistrar(TovakEngineRef, const char* pluginName) {
  // The fake's registrar is the plug-in's name itself.
  static std::map<std::string, std::string> names;
  // The map is static and its nodes do not move, so each name's pointer stays valid while other
  // plug-ins are added. A reset of the world does not clear it.
  return reinterpret_cast<TovakPluginRegistrarRef>(const_cast<char*>(names[pluginName].assign(pluginName).c_str()));
}

void TovakEngineReloadSystemFonts(TovakEngineRef) { fake::record("TovakEngineReloadSystemFonts"); }
void TovakEngineResyncOutputStreams(void) {}

void TovakWatchDescriptor(int, TovakDescriptorCallback, void*) {}
int TovakRunMessageLoop(void) { return 0; }
void TovakPostQuitMessage(int) {}

// Recorded before the refusal, so a test can find the refused attempt as the last call.
TovakViewControllerRef TovakViewControllerCreate(int width, int height, TovakEngineRef) {
  fake::record("TovakViewControllerCreate " + std::to_string(width) + "x" + std::to_string(height));
  if (fake::world().refuseViewController) return nullptr;
  fake::world().viewControllerAlive = true;
  return &controller;
}

void TovakViewControllerDestroy(TovakViewControllerRef) {
  fake::record("TovakViewControllerDestroy");
  fake::world().viewControllerAlive = false;
}

TovakEngineRef TovakViewControllerGetEngine(TovakViewControllerRef) { return &engine; }
TovakViewRef TovakViewControllerGetView(TovakViewControllerRef) { return &view; }
void TovakViewControllerForceRedraw(TovakViewControllerRef) { fake::record("TovakViewControllerForceRedraw"); }

// Without a set answer it returns false and leaves the result untouched, and the host goes on to
// handle the message. The offer is recorded in both cases.
bool TovakViewControllerHandleTopLevelWindowMessage(TovakViewControllerRef, intptr_t, uint32_t message, uintptr_t,
                                                    intptr_t, intptr_t* result) {
  fake::record("offered " + std::to_string(message));
  if (!fake::world().controllerAnswer) return false;
  *result = *fake::world().controllerAnswer;
  return true;
}

intptr_t TovakViewGetNativeWindow(TovakViewRef) { return fake::kView; }

}  // extern "C"
