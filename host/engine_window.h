/*
 * Extends the plain native window with an engine view that is created, fed messages and torn down
 * through the base class's overridable hooks.
 */
#pragma once

#include "project_description.h"
#include "tovak_engine.h"
#include "win32_window.h"

// The top-level window that hosts the engine's view.
class EngineWindow : public Win32Window {
 public:
  explicit EngineWindow(ProjectDescription project);
  ~EngineWindow() override;

 protected:
  bool OnCreate() override;
  void OnDestroy() override;
  std::intptr_t MessageHandler(host::platform::WindowHandle window, host::platform::Message message,
                               const host::platform::MessageParams& params) override;

 private:
  ProjectDescription project_;
  // Null until OnCreate makes it and again after OnDestroy.
  TovakViewControllerRef view_controller_ = nullptr;
};
