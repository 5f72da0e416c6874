#pragma once

#include "router/router.h"
#include "routers/route_args.h"

namespace tovak {

// The kiosk's route table; the stack starts with the main screen.
class AppRouter : public Router {
  Q_OBJECT

 public:
  explicit AppRouter(QObject* parent = nullptr);

  static std::vector<RouteDefinition> routeTable();
};

// Route objects, as navigating code builds them: the route's name and its
// argument record, no path or query parameters, no fragment.
PageRouteInfo MainRoute();
PageRouteInfo SelectFlatRoute(SelectFlatRouteArgs args);
PageRouteInfo MenuRoute();
PageRouteInfo AboutProjectRoute();
PageRouteInfo CarouselRoute(CarouselRouteArgs args);
PageRouteInfo VideoPlayerRoute();
PageRouteInfo ApartmentSelectionRoute();
PageRouteInfo ApartmentInfoRoute(ApartmentInfoRouteArgs args);
PageRouteInfo GalleryRoute();

}  // namespace tovak
