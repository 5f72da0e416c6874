/*
 * Runs a top-level window on the platform layer, from creation through its messages to teardown.
 * Create passes the object itself to the platform, the handle comes back through
 * OnNonClientCreate, and messages go from HandleMessage to the virtual MessageHandler. The window
 * class is shared by all instances: a Create registers it when needed, and a Destroy that runs
 * with no instance left unregisters it.
 */
#include "win32_window.h"

#include "window_rules.h"

namespace platform = host::platform;

int Win32Window::active_window_count_ = 0;
bool Win32Window::class_registered_ = false;

Win32Window::Win32Window() { ++active_window_count_; }

Win32Window::~Win32Window() {
  // Counted down before Destroy, which must see zero to unregister the class when the last window
  // goes.
  --active_window_count_;
  // The derived part is already gone here, so this does not reach a derived class's OnDestroy.
  Destroy();
}

bool Win32Window::Create(const std::string& title, const Point& origin, const Size& size) {
  Destroy();
  if (!class_registered_) class_registered_ = platform::RegisterWindowClass();
  if (!class_registered_) return false;

  const platform::MonitorHandle monitor =
      platform::MonitorFromPoint({static_cast<int>(origin.x), static_cast<int>(origin.y)});
  const ScaledFrame frame = ScaleForDpi(origin.x, origin.y, size.width, size.height, platform::MonitorDpi(monitor));
  const platform::WindowHandle window =
      platform::CreateTopLevelWindow(title, {frame.x, frame.y}, frame.width, frame.height, this);
  if (!window) return false;

  // The handle was not taken from the result above: OnNonClientCreate stored it during creation.
  UpdateTheme();
  return OnCreate();
}

bool Win32Window::Show() {
  platform::ShowWindow(window_handle_);
  return true;
}

void Win32Window::Destroy() {
  // Runs even when there is no window, as Create calls Destroy first, so an override must bear
  // being called early and more than once.
  OnDestroy();
  if (window_handle_) {
    platform::DestroyTopLevelWindow(window_handle_);
    window_handle_ = 0;
  }
  if (active_window_count_ == 0 && class_registered_) {
    platform::UnregisterWindowClass();
    class_registered_ = false;
  }
}

void Win32Window::SetChildContent(platform::WindowHandle content) {
  child_content_ = content;
  if (!content) return;
  platform::SetParent(content, window_handle_);
  platform::MoveWindow(content, GetClientArea(), true);
  platform::SetFocus(content);
}

platform::Rect Win32Window::GetClientArea() const { return platform::ClientRect(window_handle_); }

void Win32Window::OnNonClientCreate(platform::WindowHandle window) { window_handle_ = window; }

std::intptr_t Win32Window::HandleMessage(platform::WindowHandle window, platform::Message message,
                                         const platform::MessageParams& params) {
  return MessageHandler(window, message, params);
}

std::intptr_t Win32Window::MessageHandler(platform::WindowHandle window, platform::Message message,
                                          const platform::MessageParams& params) {
  switch (message) {
    case platform::Message::Destroy:
      // The window is already being destroyed, so the handle is cleared first and Destroy does not
      // destroy it again.
      window_handle_ = 0;
      Destroy();
      if (quit_on_close_) platform::PostQuit(0);
      return 0;
    case platform::Message::DpiChanged:
      platform::MoveWindow(window, params.suggested, true);
      return 0;
    case platform::Message::Size:
      if (child_content_) platform::MoveWindow(child_content_, GetClientArea(), true);
      return 0;
    case platform::Message::Activate:
      if (child_content_) platform::SetFocus(child_content_);
      return 0;
    case platform::Message::ColorizationChanged:
      UpdateTheme();
      return 0;
    default:
      return platform::DefaultProcessing(window, message, params);
  }
}

bool Win32Window::OnCreate() { return true; }

void Win32Window::OnDestroy() {}

void Win32Window::UpdateTheme() {
  if (const auto dark = DarkTitleBarFor(platform::ReadAppsUseLightTheme()))
    platform::SetDarkTitleBar(window_handle_, *dark);
}
