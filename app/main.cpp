// The application's entry point, called by the engine once the view exists.

#include "tovak_app_abi.h"

#include "async/detached.h"
#include "env/env.h"
#include "http/http_client.h"
#include "native/native.h"
#include "plugin_registrant.h"
#include "qml_module.h"
#include "services/asset_bundle.h"
#include "services/bundle_fonts.h"
#include "services/video_backend.h"
#include "tovak_app.h"

#include <QQuickView>

#include <cstdio>

namespace tovak {
namespace {

// Start-up cannot go on: one line for the staff, and the program ends with
// an error instead of showing a window that never fills.
void stopStartup(const TovakAppLaunch& launch, const QString& reason) {
  std::fprintf(stderr, "tovak: start-up stopped: %s\n", reason.toUtf8().constData());
  std::fflush(stderr);
  launch.request_exit(launch.context, 1);
}

QCoro::Task<void> runEntryPoint(TovakAppLaunch launch) {
  auto* view = static_cast<QQuickView*>(launch.quick_view);
  native::keepLargeBlocksApart();

  // 1. The engine binding: the asset bundle and our QML types.
  AssetBundle::initialize(QString::fromUtf8(launch.assets_path));
  registerBundleFonts();
  installAppQmlModule(*view->engine());

  // 2. The video back end.
  initializeVideoBackend();

  // 3. The configuration: the bundle's .env, or the installed one in /etc.
  try {
    co_await Env::instance().loadKiosk(AssetBundle::folder());
  } catch (const std::exception& error) {
    stopStartup(launch, QString::fromUtf8(error.what()));
    co_return;
  }

  // 4. The sales server's base address.
  const QString baseUrl = Env::instance().get(QStringLiteral("BASE_URL"));
  if (!HttpClient::isValidBaseUrl(QUrl(baseUrl, QUrl::StrictMode))) {
    stopStartup(launch, QStringLiteral("BASE_URL \"%1\" is not a valid address with a scheme and a host").arg(baseUrl));
    co_return;
  }

  // 5. The root, for the rest of the run.
  auto* root = new TovakApp(view);
  root->run(*view);
}

}  // namespace
}  // namespace tovak

extern "C" TOVAK_APP_EXPORT void TovakAppMain(const TovakAppLaunch* launch) {
  tovak::registerPlugins();
  tovak::runDetached(tovak::runEntryPoint(*launch), QStringLiteral("the entry point"));
}
