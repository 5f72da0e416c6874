// Windows implementation of the host's platform layer.

#include <windows.h>

#include <dwmapi.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <iostream>

#include "command_line.h"
#include "platform/platform.h"
#include "window_rules.h"

namespace host::platform {
namespace {

constexpr wchar_t kWindowClassName[] = L"TOVAK_HOST_WINDOW";
constexpr int kAppIconResource = 101;
// The desktop window manager's attribute for a dark title bar (Windows 10
// 20H1 and later); older headers do not name it.
constexpr DWORD kUseImmersiveDarkMode = 20;

std::wstring toWide(const std::string& text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string toUtf8(const std::wstring& wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end())).value_or(std::string());
}

HWND hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

Message translate(UINT message) {
  switch (message) {
    case WM_CLOSE:
      return Message::Close;
    case WM_DESTROY:
      return Message::Destroy;
    case WM_DPICHANGED:
      return Message::DpiChanged;
    case WM_SIZE:
      return Message::Size;
    case WM_ACTIVATE:
      return Message::Activate;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      return Message::ColorizationChanged;
    case WM_FONTCHANGE:
      return Message::FontChange;
    default:
      return Message::Other;
  }
}

// Scales the title bar and borders with the monitor's DPI. Only Windows 10
// 1607 and later have the function, so it is looked up by name.
void enableNonClientDpiScaling(HWND window) {
  using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
  HMODULE user32 = GetModuleHandleW(L"User32.dll");
  if (!user32) return;
  auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
      reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
  if (enable) enable(window);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* handler = static_cast<WindowMessageHandler*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(handler));
    enableNonClientDpiScaling(window);
    handler->OnNonClientCreate(reinterpret_cast<WindowHandle>(window));
    return DefWindowProcW(window, message, wparam, lparam);
  }
  auto* handler = reinterpret_cast<WindowMessageHandler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!handler) return DefWindowProcW(window, message, wparam, lparam);

  MessageParams params;
  params.native = message;
  params.wparam = wparam;
  params.lparam = lparam;
  if (message == WM_DPICHANGED) {
    const auto* suggested = reinterpret_cast<const RECT*>(lparam);
    params.suggested = Rect{suggested->left, suggested->top, suggested->right, suggested->bottom};
  }
  return handler->HandleMessage(reinterpret_cast<WindowHandle>(window), translate(message), params);
}

// The full-screen kiosk's pointer, looked at by a thread timer that the
// message loop dispatches.
PointerIdleWatch pointerWatch;
bool pointerHidden = false;
ULONGLONG lastPointerLook = 0;

void CALLBACK lookAtPointer(HWND, UINT, UINT_PTR, DWORD) {
  POINT position{};
  if (!::GetCursorPos(&position)) return;
  const ULONGLONG now = ::GetTickCount64();
  const bool hide = pointerWatch.Observe(position.x, position.y, static_cast<int>(now - lastPointerLook));
  lastPointerLook = now;
  if (hide == pointerHidden) return;
  // The display count of this thread's pointer: below zero it is hidden over
  // the host's and the engine's windows, which this thread owns.
  ::ShowCursor(hide ? FALSE : TRUE);
  pointerHidden = hide;
}

void hidePointerWhenStill() {
  lastPointerLook = ::GetTickCount64();
  ::SetTimer(nullptr, 0, PointerIdleWatch::kLookEveryMs, &lookAtPointer);
}

// After a new console: points a standard stream at it, or else at standard
// output's descriptor.
void reopenOnConsole(FILE* stream) {
  FILE* reopened = nullptr;
  if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0 && stream != stdout) _dup2(_fileno(stdout), _fileno(stream));
}

}  // namespace

void AttachConsole(void (*resyncEngineStreams)()) {
  // Started from a console: write there. Started by double-click: stay
  // without one, unless a debugger wants to see the output.
  if (::AttachConsole(ATTACH_PARENT_PROCESS) || !::IsDebuggerPresent()) return;
  if (!::AllocConsole()) return;
  reopenOnConsole(stdout);
  reopenOnConsole(stderr);
  std::ios::sync_with_stdio();
  if (resyncEngineStreams) resyncEngineStreams();
}

void InitializeCom() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

void UninitializeCom() { ::CoUninitialize(); }

std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  // The C runtime's argv is in the ANSI code page; the wide command line
  // keeps every character.
  int count = 0;
  LPWSTR* list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!list) return ArgumentsAfterProgram(std::nullopt);
  std::vector<std::u16string> split;
  for (int i = 0; i < count; ++i) {
    const std::wstring argument(list[i]);
    split.emplace_back(argument.begin(), argument.end());
  }
  ::LocalFree(list);
  return ArgumentsAfterProgram(split);
}

std::string ExecutableDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return ".";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? "." : toUtf8(path.substr(0, slash));
}

std::optional<std::string> PluginLibraryPath(const std::string& name) {
  return ExecutableDirectory() + "\\tovak_" + name + "_plugin.dll";
}

void* LoadLibraryFunction(const std::string& path, const char* symbol) {
  HMODULE library = ::LoadLibraryW(toWide(path).c_str());
  return library ? reinterpret_cast<void*>(::GetProcAddress(library, symbol)) : nullptr;
}

MonitorHandle MonitorFromPoint(Point point) {
  return reinterpret_cast<MonitorHandle>(::MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST));
}

std::uint32_t MonitorDpi(MonitorHandle monitor) {
  // The effective DPI: what the display settings' scale gives the monitor
  // (the manifest makes the process per-monitor aware, so it is not
  // virtualised to 96).
  UINT x = 0, y = 0;
  if (FAILED(::GetDpiForMonitor(reinterpret_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &x, &y)) || x == 0) return 96;
  return x;
}

bool RegisterWindowClass() {
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &windowProcedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kAppIconResource));
  windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.lpszClassName = kWindowClassName;
  return ::RegisterClassW(&windowClass) != 0;
}

void UnregisterWindowClass() { ::UnregisterClassW(kWindowClassName, ::GetModuleHandleW(nullptr)); }

WindowHandle CreateTopLevelWindow(const std::string& title, Point origin, int width, int height,
                                  WindowMessageHandler* handler) {
  HWND window = ::CreateWindowExW(0, kWindowClassName, toWide(title).c_str(), WS_OVERLAPPEDWINDOW, origin.x, origin.y,
                                  width, height, nullptr, nullptr, ::GetModuleHandleW(nullptr), handler);
  return reinterpret_cast<WindowHandle>(window);
}

void DestroyTopLevelWindow(WindowHandle window) {
  // The window procedure hands WM_DESTROY to the window's handler.
  if (window) ::DestroyWindow(hwnd(window));
}

Rect ClientRect(WindowHandle window) {
  RECT rect{};
  if (!::GetClientRect(hwnd(window), &rect)) return {};
  return Rect{rect.left, rect.top, rect.right, rect.bottom};
}

void SetParent(WindowHandle child, WindowHandle parent) { ::SetParent(hwnd(child), hwnd(parent)); }

void MoveWindow(WindowHandle window, const Rect& rect, bool repaint) {
  ::MoveWindow(hwnd(window), rect.left, rect.top, rect.width(), rect.height(), repaint);
}

void SetFocus(WindowHandle window) { ::SetFocus(hwnd(window)); }

void ShowWindow(WindowHandle window) { ::ShowWindow(hwnd(window), SW_SHOWNORMAL); }

void EnterFullScreen(WindowHandle window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(hwnd(window), MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
  // No frame, over the whole monitor, the taskbar included.
  SetWindowLongPtrW(hwnd(window), GWL_STYLE, WS_POPUP);
  const RECT& area = monitor.rcMonitor;
  SetWindowPos(hwnd(window), HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_FRAMECHANGED | SWP_NOACTIVATE);
  hidePointerWhenStill();
}

std::intptr_t DefaultProcessing(WindowHandle window, Message /*message*/, const MessageParams& params) {
  return ::DefWindowProcW(hwnd(window), params.native, params.wparam, params.lparam);
}

std::optional<std::uint32_t> ReadAppsUseLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof value;
  const LSTATUS status =
      ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

void SetDarkTitleBar(WindowHandle window, bool dark) {
  const BOOL value = dark ? TRUE : FALSE;
  ::DwmSetWindowAttribute(hwnd(window), kUseImmersiveDarkMode, &value, sizeof value);
}

int RunMessageLoop() {
  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

void PostQuit(int exitCode) { ::PostQuitMessage(exitCode); }

}  // namespace host::platform
