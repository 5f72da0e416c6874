/*
 * Registers the QML types once per process, then equips the given engine with the import path, the
 * tinted image provider and the plan drawing.
 */
#include "qml_module.h"

#include "services/asset_bundle.h"
#include "services/converter_svg_to_png/plan_drawing_options.h"
#include "video/video_view.h"
#include "widgets/tinted_image.h"

#include <QQmlEngine>

void qml_register_types_Tovak();

namespace tovak {

void installAppQmlModule(QQmlEngine& engine) {
  // The initializer of a static runs on the first call only; the steps below belong to one engine
  // and run for each.
  static const bool registered = [] {
    qml_register_types_Tovak();
    // The video view lives in the platform layer, outside this module's sources.
    qmlRegisterType<VideoView>("Tovak", 1, 0, "VideoView");
    return true;
  }();
  (void)registered;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  // The engine owns its provider, so a repeated call must not add another under the same id.
  if (!engine.imageProvider(QLatin1String(TintedImageProvider::kId)))
    engine.addImageProvider(QLatin1String(TintedImageProvider::kId), new TintedImageProvider);
  PlanDrawing::install(engine, planDrawingOptions(AssetBundle::folder()));
}

}  // namespace tovak
