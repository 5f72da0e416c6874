/*
 * Loads libmpv at run time and fills a table of its functions, once per process. Both entry points
 * reach the same stored result through opened(): open() triggers the load on a worker thread and
 * drops the outcome, while get() turns a stored error into a throw. An MpvError with a code
 * fetches its text through get(), so it needs a loaded table.
 */
#include "video/mpv_library.h"

#include "log/log.h"
#include "native/native.h"

#include <QCoro/QCoroFuture>
#include <QLibrary>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace tovak {
namespace {

// Holds either a complete table or the reason there is none; a partly resolved table is never
// stored.
struct Opened {
  std::optional<MpvLibrary> library;
  QString error;
};

// The cast takes its type from the table's member. `error` keeps only the first missing name, so
// the caller can resolve the whole list and check once at the end.
template <typename Function>
bool resolve(QLibrary& library, const char* name, Function& function, QString& error) {
  function = reinterpret_cast<Function>(library.resolve(name));
  if (!function && error.isEmpty()) error = QStringLiteral("libmpv has no %1").arg(QLatin1String(name));
  return function != nullptr;
}

Opened openLibrary() {
  QLibrary file(QString::fromLatin1(native::mpvLibraryFile()));
  if (!file.load()) return {std::nullopt, QStringLiteral("cannot open libmpv: %1").arg(file.errorString())};
  // The library stays loaded for the rest of the process.
  MpvLibrary library{};
  QString error;
  resolve(file, "mpv_client_api_version", library.client_api_version, error);
  resolve(file, "mpv_error_string", library.error_string, error);
  resolve(file, "mpv_create", library.create, error);
  resolve(file, "mpv_initialize", library.initialize, error);
  resolve(file, "mpv_terminate_destroy", library.terminate_destroy, error);
  resolve(file, "mpv_set_option_string", library.set_option_string, error);
  resolve(file, "mpv_set_wakeup_callback", library.set_wakeup_callback, error);
  resolve(file, "mpv_request_log_messages", library.request_log_messages, error);
  resolve(file, "mpv_observe_property", library.observe_property, error);
  resolve(file, "mpv_command_async", library.command_async, error);
  resolve(file, "mpv_wait_event", library.wait_event, error);
  resolve(file, "mpv_render_context_create", library.render_context_create, error);
  resolve(file, "mpv_render_context_set_update_callback", library.render_context_set_update_callback, error);
  resolve(file, "mpv_render_context_update", library.render_context_update, error);
  resolve(file, "mpv_render_context_render", library.render_context_render, error);
  resolve(file, "mpv_render_context_free", library.render_context_free, error);
  if (!error.isEmpty()) return {std::nullopt, error};
  // The major number lies above the low 16 bits: 0x20003 is logged as 2.3.
  const unsigned long version = library.client_api_version();
  qCInfo(lcApp).noquote() << QStringLiteral("libmpv client API %1.%2").arg(version >> 16).arg(version & 0xFFFF);
  return {library, {}};
}

const Opened& opened() {
  // Initialised once, whichever thread comes first; the others wait for it.
  static const Opened once = openLibrary();
  return once;
}

QString libraryText(const char* text) { return text ? QString::fromUtf8(text).trimmed() : QString(); }

}  // namespace

MpvError::MpvError(const QString& what, int code)
    : std::runtime_error(
          QStringLiteral("%1: %2").arg(what, libraryText(MpvLibrary::get().error_string(code))).toStdString()),
      code_(code) {}

// Must not ask libmpv for text: get() throws this form when there is no table, and asking would
// lead back into get().
MpvError::MpvError(const QString& text) : std::runtime_error(text.toStdString()), code_(MPV_ERROR_GENERIC) {}

const MpvLibrary& MpvLibrary::get() {
  const Opened& library = opened();
  if (!library.library) throw MpvError(library.error);
  return *library.library;
}

QCoro::Task<void> MpvLibrary::open() {
  // A failed load is not reported here; it surfaces at the next get().
  co_await QtConcurrent::run([] { opened(); });
}

}  // namespace tovak
