#pragma once

#include "platform/platform.h"

#include <string>

// A top-level window with a child content window (the engine's view) that
// always fills its client area. The platform layer delivers the window's
// messages to MessageHandler.
class Win32Window : public host::platform::WindowMessageHandler {
 public:
  struct Point {
    unsigned int x;
    unsigned int y;
  };
  struct Size {
    unsigned int width;
    unsigned int height;
  };

  Win32Window();
  ~Win32Window() override;

  // Creates the window, hidden, with `origin` and `size` in logical pixels
  // scaled by the DPI of the monitor nearest to `origin`; then runs OnCreate.
  bool Create(const std::string& title, const Point& origin, const Size& size);
  bool Show();
  void Destroy();

  void SetChildContent(host::platform::WindowHandle content);
  host::platform::WindowHandle GetHandle() const { return window_handle_; }
  void SetQuitOnClose(bool quit_on_close) { quit_on_close_ = quit_on_close; }
  host::platform::Rect GetClientArea() const;

 protected:
  virtual std::intptr_t MessageHandler(host::platform::WindowHandle window, host::platform::Message message,
                                       const host::platform::MessageParams& params);
  virtual bool OnCreate();
  virtual void OnDestroy();

 private:
  void OnNonClientCreate(host::platform::WindowHandle window) override;
  std::intptr_t HandleMessage(host::platform::WindowHandle window, host::platform::Message message,
                              const host::platform::MessageParams& params) override;
  void UpdateTheme();

  static int active_window_count_;
  static bool class_registered_;

  host::platform::WindowHandle window_handle_ = 0;
  host::platform::WindowHandle child_content_ = 0;
  bool quit_on_close_ = false;
};
