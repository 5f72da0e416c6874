/*
 * tovak_engine: the UI engine behind a plain C interface.
 *
 * The host creates an engine from a project description, wraps it in a view
 * controller of a given size, puts the view's native window inside its own
 * top-level window and runs the message loop. The engine loads the
 * application library named in the description and calls its entry point.
 *
 * Everything the operating system decides (the monitor's DPI, the message
 * loop and how it ends, the console) is the host's: the engine asks the host
 * through the callbacks of the project description.
 *
 * All functions must be called on the thread that created the engine.
 */
#ifndef TOVAK_ENGINE_H_
#define TOVAK_ENGINE_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(TOVAK_ENGINE_IMPLEMENTATION)
#define TOVAK_ENGINE_EXPORT __declspec(dllexport)
#else
#define TOVAK_ENGINE_EXPORT __declspec(dllimport)
#endif
#else
#define TOVAK_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TovakEngineState* TovakEngineRef;
typedef struct TovakViewControllerState* TovakViewControllerRef;
typedef struct TovakViewState* TovakViewRef;
typedef struct TovakPluginRegistrarState* TovakPluginRegistrarRef;

typedef struct {
  /* Folder of the asset bundle (pictures, fonts, the environment file). */
  const char* assets_path;
  /* ICU data file; the engine uses the system's ICU where it has one. */
  const char* icu_data_path;
  /* File of the application logic. */
  const char* app_library_path;
  /* Name of the entry point to run; NULL runs the application's default one. */
  const char* entrypoint;
  /* Arguments handed to the entry point, UTF-8. */
  int entrypoint_argc;
  const char** entrypoint_argv;
  /* Ends the host's message loop, which then returns `exit_code`: the engine
   * calls it, on the engine's thread, when the application asks to end the
   * program (it cannot start, say). Required. */
  void (*request_quit)(void* user_data, int exit_code);
  void* request_quit_user_data;
} TovakEngineProperties;

typedef void (*TovakCallback)(void* user_data);
typedef void (*TovakDescriptorCallback)(int descriptor, void* user_data);

/* Creates an engine; NULL (with a line on standard error) when it cannot:
 * the description lacks a path or the quit callback, or (Linux) there is no
 * display to draw on. */
TOVAK_ENGINE_EXPORT TovakEngineRef TovakEngineCreate(const TovakEngineProperties* properties);
/* Destroys an engine that no view controller owns. */
TOVAK_ENGINE_EXPORT bool TovakEngineDestroy(TovakEngineRef engine);

/* Runs `callback` once, on the engine's thread, after the next frame has been drawn. */
TOVAK_ENGINE_EXPORT void TovakEngineSetNextFrameCallback(TovakEngineRef engine, TovakCallback callback,
                                                         void* user_data);
/* Makes the engine pick up fonts installed or removed since it started. */
TOVAK_ENGINE_EXPORT void TovakEngineReloadSystemFonts(TovakEngineRef engine);
/* Resynchronises the engine's output streams after the process redirected its own. */
TOVAK_ENGINE_EXPORT void TovakEngineResyncOutputStreams(void);
/* The registrar through which the plug-in `plugin_name` attaches to the
 * engine; the engine owns it. NULL for a NULL engine or name. */
TOVAK_ENGINE_EXPORT TovakPluginRegistrarRef TovakEngineGetPluginRegistrar(TovakEngineRef engine,
                                                                          const char* plugin_name);
/* The engine's own message loop, for hosts whose windowing events do not
 * arrive through the engine's queue (X11); a Windows host runs the system's
 * loop instead. The host hands over its connection's descriptor, and the
 * engine's loop calls back when it becomes readable. */
TOVAK_ENGINE_EXPORT void TovakWatchDescriptor(int descriptor, TovakDescriptorCallback callback, void* user_data);
/* Runs the loop until a quit is posted; returns the posted exit code. Returns
 * at once when a quit was posted before the loop started (the application
 * may ask to end the program while it starts). */
TOVAK_ENGINE_EXPORT int TovakRunMessageLoop(void);
TOVAK_ENGINE_EXPORT void TovakPostQuitMessage(int exit_code);

/* Creates a view of `width` x `height` physical pixels, takes over the engine
 * and runs the application's entry point. NULL when the view or the
 * application cannot be started; the engine is then destroyed. */
TOVAK_ENGINE_EXPORT TovakViewControllerRef TovakViewControllerCreate(int width, int height, TovakEngineRef engine);
/* Destroys the view controller and the engine it owns. */
TOVAK_ENGINE_EXPORT void TovakViewControllerDestroy(TovakViewControllerRef controller);
TOVAK_ENGINE_EXPORT TovakEngineRef TovakViewControllerGetEngine(TovakViewControllerRef controller);
TOVAK_ENGINE_EXPORT TovakViewRef TovakViewControllerGetView(TovakViewControllerRef controller);
/* Shows the view if it is not shown yet and schedules a frame. */
TOVAK_ENGINE_EXPORT void TovakViewControllerForceRedraw(TovakViewControllerRef controller);
/* Offers a message of the top-level window; true (and `result`) when the
 * engine handled it. */
TOVAK_ENGINE_EXPORT bool TovakViewControllerHandleTopLevelWindowMessage(TovakViewControllerRef controller,
                                                                        intptr_t window, uint32_t message,
                                                                        uintptr_t wparam, intptr_t lparam,
                                                                        intptr_t* result);

/* The view's native window (an X11 window id or a HWND); 0 when the platform
 * has no native windows (off-screen rendering). */
TOVAK_ENGINE_EXPORT intptr_t TovakViewGetNativeWindow(TovakViewRef view);

/* A plug-in library exports one function of this type under this name; the
 * host calls it with the registrar obtained for the plug-in's own name. */
typedef void (*TovakPluginRegisterFunction)(TovakPluginRegistrarRef registrar);
#define TOVAK_PLUGIN_REGISTER_SYMBOL "TovakPluginRegisterWithRegistrar"

#ifdef __cplusplus
}
#endif

#endif /* TOVAK_ENGINE_H_ */
