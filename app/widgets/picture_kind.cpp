/*
 * Tells pictures apart by extension, case-sensitively: "a.svg" is Svg, "a.SVG" is Raster.
 */
#include "picture_kind.h"

namespace tovak {

PictureKind::Kind PictureKind::of(const QString& path) {
  const qsizetype point = path.lastIndexOf(QLatin1Char('.'));
  if (point < 0) return Nothing;
  return path.mid(point) == QLatin1String(".svg") ? Svg : Raster;
}

}  // namespace tovak
