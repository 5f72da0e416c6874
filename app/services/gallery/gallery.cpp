/*
 * Builds the table of picture series once, on first use, and hands out a Gallery over it only when
 * GALLERY is on in the environment.
 */
#include "services/gallery/gallery.h"

#include "env/env.h"

namespace tovak {
namespace {

// Numbers run from 1 to `count` inclusive, without leading zeros: 13 gives architecture_1.png to
// architecture_13.png, and 0 an empty list.
QStringList numbered(const QString& pattern, int count) {
  QStringList names;
  for (int number = 1; number <= count; ++number) names << pattern.arg(number);
  return names;
}

}  // namespace

const std::vector<GallerySeries>& gallerySeries() {
  static const std::vector<GallerySeries> series = {
      {QStringLiteral("architecture"), QStringLiteral("Архитектура"),
       QStringLiteral("assets/carousel/architecture_main.png"),
       numbered(QStringLiteral("assets/carousel/architecture/architecture_%1.png"), 13)},
      {QStringLiteral("landscaping"), QStringLiteral("Благоустройство"),
       QStringLiteral("assets/carousel/landscaping_main.png"),
       numbered(QStringLiteral("assets/carousel/landscaping/landscaping_%1.png"), 12)},
  };
  return series;
}

std::shared_ptr<Gallery> Gallery::fromEnv() {
  if (!Env::instance().isOn(QStringLiteral("GALLERY"))) return nullptr;
  return std::make_shared<Gallery>();
}

}  // namespace tovak
