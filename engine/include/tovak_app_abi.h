/*
 * The contract between the engine and the application library it loads.
 *
 * The application library exports TOVAK_APP_ENTRY_SYMBOL. The engine calls it
 * once, on the UI thread, after the view exists. The entry point prepares the
 * application and puts its root into the view; it may finish its work later on
 * the event loop. When start-up fails it writes its own error line and calls
 * `request_exit` with a non-zero code.
 */
#ifndef TOVAK_APP_ABI_H_
#define TOVAK_APP_ABI_H_

#ifdef __cplusplus
extern "C" {
#endif

#define TOVAK_APP_ENTRY_SYMBOL "TovakAppMain"

/* How the application library exports its entry point. */
#if defined(_WIN32)
#define TOVAK_APP_EXPORT __declspec(dllexport)
#else
#define TOVAK_APP_EXPORT __attribute__((visibility("default")))
#endif

typedef struct {
  /* Absolute folder of the asset bundle. */
  const char* assets_path;
  int argc;
  const char* const* argv;
  /* The engine's QQuickView; the application sets its root content there. */
  void* quick_view;
  void (*request_exit)(void* context, int exit_code);
  void* context;
} TovakAppLaunch;

typedef void (*TovakAppEntryPoint)(const TovakAppLaunch* launch);

#ifdef __cplusplus
}
#endif

#endif /* TOVAK_APP_ABI_H_ */
