#pragma once

// libmpv, opened when the first player needs it instead of when the program
// starts: it brings some two hundred codec libraries with it, and loading
// them would hold up the kiosk's first frame for a video nobody has asked for.

#include <mpv/client.h>
#include <mpv/render.h>

#include "video/mpv_error.h"

#include <QCoro/QCoroTask>

namespace tovak {

struct MpvLibrary {
  decltype(&::mpv_client_api_version) client_api_version;
  decltype(&::mpv_error_string) error_string;
  decltype(&::mpv_create) create;
  decltype(&::mpv_initialize) initialize;
  decltype(&::mpv_terminate_destroy) terminate_destroy;
  decltype(&::mpv_set_option_string) set_option_string;
  decltype(&::mpv_set_wakeup_callback) set_wakeup_callback;
  decltype(&::mpv_request_log_messages) request_log_messages;
  decltype(&::mpv_observe_property) observe_property;
  decltype(&::mpv_command_async) command_async;
  decltype(&::mpv_wait_event) wait_event;
  decltype(&::mpv_render_context_create) render_context_create;
  decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback;
  decltype(&::mpv_render_context_update) render_context_update;
  decltype(&::mpv_render_context_render) render_context_render;
  decltype(&::mpv_render_context_free) render_context_free;

  // Opens libmpv on the calling thread the first time (any thread may ask);
  // throws MpvError, every time, when it could not be opened.
  static const MpvLibrary& get();

  // Opens libmpv on a worker thread, so the UI thread never waits for the
  // loader; finishes once get() answers at once. Never throws.
  static QCoro::Task<void> open();
};

}  // namespace tovak
