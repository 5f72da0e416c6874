#include "routers/app_router.h"

namespace tovak {
namespace {

QUrl page(const char* file) { return QUrl(QStringLiteral("qrc:/qt/qml/Tovak/") + QLatin1String(file)); }

template <typename Args>
PageRouteInfo withArgs(const char* name, Args args) {
  return PageRouteInfo{QLatin1String(name), std::make_shared<const Args>(std::move(args)), {}, {}, {}};
}

PageRouteInfo withoutArgs(const char* name) { return PageRouteInfo{QLatin1String(name), nullptr, {}, {}, {}}; }

}  // namespace

std::vector<RouteDefinition> AppRouter::routeTable() {
  // The last column: whether the page has a control down to the page below
  // (the floor plan's and the card's back, the menu's close, the carousel's
  // close). The others lead only forward, so what lies below them is released.
  return {
      {QStringLiteral("MainRoute"), page("src/presintation/pages/main_page/MainScreen.qml"), false, false},
      {QStringLiteral("SelectFlatRoute"), page("src/presintation/pages/select_flat/SelectFlatScreen.qml"), true, true},
      {QStringLiteral("MenuRoute"), page("src/presintation/pages/menu_page/MenuScreen.qml"), false, true},
      {QStringLiteral("AboutProjectRoute"), page("src/presintation/pages/about_project_page/AboutProjectScreen.qml"),
       false, false},
      {QStringLiteral("CarouselRoute"), page("src/presintation/pages/carousel_page/CarouselScreen.qml"), true, true},
      {QStringLiteral("VideoPlayerRoute"), page("src/presintation/pages/video_player_page/VideoPlayerScreen.qml"),
       false, false},
      {QStringLiteral("ApartmentSelectionRoute"),
       page("src/presintation/pages/apartment_selection_page/ApartmentSelectionScreen.qml"), false, false},
      {QStringLiteral("ApartmentInfoRoute"), page("src/presintation/pages/apartment_info_page/ApartmentInfoScreen.qml"),
       true, true},
      // Reached from the menu only with GALLERY; its covers open the carousel on top.
      {QStringLiteral("GalleryRoute"), page("src/presintation/pages/gallery_page/GalleryScreen.qml"), false, false},
  };
}

AppRouter::AppRouter(QObject* parent) : Router(routeTable(), MainRoute(), parent) {}

PageRouteInfo MainRoute() { return withoutArgs("MainRoute"); }
PageRouteInfo SelectFlatRoute(SelectFlatRouteArgs args) { return withArgs("SelectFlatRoute", std::move(args)); }
PageRouteInfo MenuRoute() { return withoutArgs("MenuRoute"); }
PageRouteInfo AboutProjectRoute() { return withoutArgs("AboutProjectRoute"); }
PageRouteInfo CarouselRoute(CarouselRouteArgs args) { return withArgs("CarouselRoute", std::move(args)); }
PageRouteInfo VideoPlayerRoute() { return withoutArgs("VideoPlayerRoute"); }
PageRouteInfo ApartmentSelectionRoute() { return withoutArgs("ApartmentSelectionRoute"); }
PageRouteInfo GalleryRoute() { return withoutArgs("GalleryRoute"); }
PageRouteInfo ApartmentInfoRoute(ApartmentInfoRouteArgs args) {
  return withArgs("ApartmentInfoRoute", std::move(args));
}

}  // namespace tovak
