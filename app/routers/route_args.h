#pragma once

#include "router/router.h"
#include "src/domain/models/sections.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tovak {

// The argument records of the routes that need one. `key` (an element
// identity) is never given by a caller and not passed on to the page.

struct SelectFlatRouteArgs final : RouteArgs {
  SelectFlatRouteArgs(Sections sections, QString idFloor, std::int64_t numberFlat, std::int64_t flatCount,
                      std::optional<QString> key = std::nullopt);

  std::optional<QString> key;
  Sections sections;
  QString idFloor;
  std::int64_t numberFlat;  // the floor's number, not an apartment's
  std::int64_t flatCount;

  QString toString() const override;
  QVariantMap toPageProperties() const override;
};

struct ApartmentInfoRouteArgs final : RouteArgs {
  explicit ApartmentInfoRouteArgs(QString flatId, std::optional<QString> key = std::nullopt);

  std::optional<QString> key;
  QString flatId;

  QString toString() const override;
  QVariantMap toPageProperties() const override;
};

// The picture carousel: a titled series of asset pictures; `series` names a
// gallery's series, whose pictures the visit log records as they show.
struct CarouselRouteArgs final : RouteArgs {
  CarouselRouteArgs(QString title, QStringList images, QString series = {}, std::optional<QString> key = std::nullopt);

  std::optional<QString> key;
  QString title;
  QStringList images;
  QString series;

  QString toString() const override;
  QVariantMap toPageProperties() const override;
};

}  // namespace tovak
