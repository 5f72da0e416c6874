// A stub of the engine DLL for testing tovak.exe under Wine. Its view is a
// plain child window painted in one colour; it calls the next-frame callback
// once the host asked for a redraw. It answers for nothing the operating
// system decides (the DPI, the loop): that is the host's own code. What the
// host hands it, and what it sees of the host's window, goes line by line
// (UTF-8) to the file named by TOVAK_STUB_REPORT.
// TOVAK_STUB_REFUSE=engine or view_controller makes that step fail.
// TOVAK_STUB_PROBE=messages has the stub, once it has painted, send the
// host's window the messages a system would: a font change, and a DPI change
// with a suggested rectangle.
// TOVAK_STUB_QUIT=WHEN:CODE asks the host to end with CODE through the quit
// callback of the project description, as the real engine does for an
// application that cannot start: WHEN is "start" (while the view controller
// is made, where the real engine runs the entry point) or "loop" (from the
// host's running message loop).

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tovak_engine.h"

struct TovakPluginRegistrarState {
  std::string name;
};

struct TovakEngineState {
  void (*requestQuit)(void* userData, int exitCode) = nullptr;
  void* requestQuitData = nullptr;
  bool ownedByController = false;
  TovakCallback nextFrame = nullptr;
  void* nextFrameData = nullptr;
  std::map<std::string, std::unique_ptr<TovakPluginRegistrarState>> registrars;
};

struct TovakViewState {
  HWND window = nullptr;
};

struct TovakViewControllerState {
  TovakEngineRef engine = nullptr;
  TovakViewState view;
};

namespace {

constexpr wchar_t kViewClassName[] = L"TOVAK_STUB_VIEW";
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr UINT kProbeMessage = WM_APP + 2;
constexpr UINT kQuitMessage = WM_APP + 3;
constexpr COLORREF kViewColour = RGB(0x2E, 0x8B, 0x57);

TovakViewControllerState* liveController = nullptr;
bool reportedFirstPaint = false;

std::string utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
  return text;
}

std::wstring environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? value : L"";
}

void report(const std::string& line) {
  const std::wstring path = environment(L"TOVAK_STUB_REPORT");
  if (path.empty()) return;
  if (FILE* file = _wfopen(path.c_str(), L"ab")) {
    std::fputs((line + "\n").c_str(), file);
    std::fclose(file);
  }
}

bool refuses(const wchar_t* step) { return environment(L"TOVAK_STUB_REFUSE") == step; }

struct QuitRequest {
  std::wstring when;
  int code = 0;
};

QuitRequest quitRequest() {
  const std::wstring setting = environment(L"TOVAK_STUB_QUIT");
  const auto colon = setting.find(L':');
  if (colon == std::wstring::npos) return {};
  return {setting.substr(0, colon), _wtoi(setting.c_str() + colon + 1)};
}

void askHostToQuit(TovakEngineRef engine, int code) {
  report("quit requested " + std::to_string(code));
  engine->requestQuit(engine->requestQuitData, code);
}

std::string versionText(const std::vector<char>& block, const wchar_t* name) {
  wchar_t* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
  if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return "-";
  return utf8(value);
}

// What the host's executable says of itself: version resource, class icon,
// DPI awareness from its manifest.
void reportHost(HWND topLevel) {
  wchar_t executable[MAX_PATH];
  GetModuleFileNameW(nullptr, executable, MAX_PATH);
  DWORD ignored = 0;
  std::vector<char> block(GetFileVersionInfoSizeW(executable, &ignored));
  if (!block.empty() && GetFileVersionInfoW(executable, 0, static_cast<DWORD>(block.size()), block.data())) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    std::string numbers = "-";
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed)
      numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
                "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                std::to_string(LOWORD(fixed->dwFileVersionLS));
    report("version " + numbers + " " + versionText(block, L"FileVersion") + " " +
           versionText(block, L"ProductVersion") + " " + versionText(block, L"FileDescription") + " " +
           versionText(block, L"InternalName") + " " + versionText(block, L"ProductName") + " " +
           versionText(block, L"OriginalFilename"));
  }
  report(std::string("class-icon ") + (GetClassLongPtrW(topLevel, GCLP_HICON) ? "yes" : "no"));
  report("dpi-awareness " +
         std::to_string(static_cast<int>(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()))));
  wchar_t title[64] = {};
  GetWindowTextW(topLevel, title, 64);
  report("title " + utf8(title));
}

std::string size(const RECT& rect) {
  return std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
}

std::string geometry(HWND view) {
  HWND parent = GetParent(view);
  RECT client{}, parentClient{}, parentWindow{};
  GetClientRect(view, &client);
  GetClientRect(parent, &parentClient);
  GetWindowRect(parent, &parentWindow);
  return "view " + size(client) + " parent-client " + size(parentClient) + " parent-window " +
         std::to_string(parentWindow.left) + "," + std::to_string(parentWindow.top) + " " + size(parentWindow);
}

void probe(HWND view) {
  HWND parent = GetParent(view);
  SendMessageW(parent, WM_FONTCHANGE, 0, 0);
  // As Windows does when the window moves to a 96 DPI monitor.
  RECT suggested{40, 50, 40 + 1280, 50 + 720};
  SendMessageW(parent, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
  report("after dpi-changed " + geometry(view));
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      HBRUSH brush = CreateSolidBrush(kViewColour);
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      if (!reportedFirstPaint) {
        reportedFirstPaint = true;
        report("painted " + geometry(window));
        reportHost(GetParent(window));
        if (environment(L"TOVAK_STUB_PROBE") == L"messages") PostMessageW(window, kProbeMessage, 0, 0);
      }
      return 0;
    }
    case kProbeMessage:
      probe(window);
      return 0;
    case kQuitMessage:
      if (liveController) askHostToQuit(liveController->engine, static_cast<int>(wparam));
      return 0;
    case kFrameMessage:
      // The stub's "frame" is ready at once; the host shows its window now.
      if (liveController && liveController->engine->nextFrame) {
        const TovakCallback callback = liveController->engine->nextFrame;
        liveController->engine->nextFrame = nullptr;
        report("frame");
        callback(liveController->engine->nextFrameData);
      }
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

TovakEngineRef TovakEngineCreate(const TovakEngineProperties* properties) {
  if (refuses(L"engine") || !properties->request_quit) {
    std::fprintf(stderr, "tovak_engine: refusing to start (TOVAK_STUB_REFUSE or no quit callback)\n");
    return nullptr;
  }
  // The host initialises COM before it starts the engine.
  APTTYPE apartment;
  APTTYPEQUALIFIER qualifier;
  const bool sta = SUCCEEDED(CoGetApartmentType(&apartment, &qualifier)) &&
                   (apartment == APTTYPE_STA || apartment == APTTYPE_MAINSTA);
  report(std::string("com ") + (sta ? "single-threaded apartment" : "none"));
  report(std::string("assets ") + properties->assets_path);
  report(std::string("icu ") + properties->icu_data_path);
  report(std::string("app ") + properties->app_library_path);
  report(std::string("entrypoint ") + (properties->entrypoint ? properties->entrypoint : "default"));
  for (int i = 0; i < properties->entrypoint_argc; ++i)
    report(std::string("argument ") + properties->entrypoint_argv[i]);
  auto* engine = new TovakEngineState;
  engine->requestQuit = properties->request_quit;
  engine->requestQuitData = properties->request_quit_user_data;
  return engine;
}

bool TovakEngineDestroy(TovakEngineRef engine) {
  if (!engine || engine->ownedByController) return false;
  delete engine;
  return true;
}

void TovakEngineSetNextFrameCallback(TovakEngineRef engine, TovakCallback callback, void* userData) {
  if (!engine) return;
  engine->nextFrame = callback;
  engine->nextFrameData = userData;
}

TovakPluginRegistrarRef TovakEngineGetPluginRegistrar(TovakEngineRef engine, const char* pluginName) {
  if (!engine || !pluginName) return nullptr;
  auto& registrar = engine->registrars[pluginName];
  if (!registrar) registrar = std::make_unique<TovakPluginRegistrarState>(TovakPluginRegistrarState{pluginName});
  report(std::string("registrar ") + pluginName);
  return registrar.get();
}

void TovakEngineReloadSystemFonts(TovakEngineRef) { report("fonts reloaded"); }

void TovakEngineResyncOutputStreams(void) {
  std::fflush(stdout);
  std::fflush(stderr);
}

TovakViewControllerRef TovakViewControllerCreate(int width, int height, TovakEngineRef engine) {
  if (!engine) return nullptr;
  if (refuses(L"view_controller")) {
    TovakEngineDestroy(engine);
    return nullptr;
  }
  static bool registered = false;
  if (!registered) {
    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = &viewProcedure;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    viewClass.lpszClassName = kViewClassName;
    registered = RegisterClassW(&viewClass) != 0;
  }
  HWND view = CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!view) {
    TovakEngineDestroy(engine);
    return nullptr;
  }
  report("view " + std::to_string(width) + "x" + std::to_string(height));
  auto* controller = new TovakViewControllerState{engine, TovakViewState{view}};
  engine->ownedByController = true;
  liveController = controller;
  if (const QuitRequest quit = quitRequest(); quit.when == L"start")
    askHostToQuit(engine, quit.code);
  else if (quit.when == L"loop")
    PostMessageW(view, kQuitMessage, static_cast<WPARAM>(quit.code), 0);
  return controller;
}

void TovakViewControllerDestroy(TovakViewControllerRef controller) {
  if (!controller) return;
  report("view controller destroyed");
  if (liveController == controller) liveController = nullptr;
  DestroyWindow(controller->view.window);
  controller->engine->ownedByController = false;
  TovakEngineDestroy(controller->engine);
  delete controller;
}

TovakEngineRef TovakViewControllerGetEngine(TovakViewControllerRef controller) {
  return controller ? controller->engine : nullptr;
}

TovakViewRef TovakViewControllerGetView(TovakViewControllerRef controller) {
  return controller ? &controller->view : nullptr;
}

void TovakViewControllerForceRedraw(TovakViewControllerRef controller) {
  if (!controller) return;
  InvalidateRect(controller->view.window, nullptr, FALSE);
  PostMessageW(controller->view.window, kFrameMessage, 0, 0);
}

bool TovakViewControllerHandleTopLevelWindowMessage(TovakViewControllerRef, intptr_t, uint32_t, uintptr_t, intptr_t,
                                                    intptr_t*) {
  // The stub leaves every message of the host's window to the host.
  return false;
}

intptr_t TovakViewGetNativeWindow(TovakViewRef view) { return view ? reinterpret_cast<intptr_t>(view->window) : 0; }
