#pragma once

// LIGHT_SEARCH_RESULTS: the scale model mirrors the page on top. A page that
// takes part hands over the lamps of what it shows (the search list its
// apartments, the card its own apartment, the floor plan its floor's); while
// it is on top, when it hands them over and again each time it comes back
// to the top, the model shows exactly those lamps: all off, then each lamp
// in order, through the lighting holder. Pages that take no part (the main
// screen, the menu) leave the model as it is.

#include "scope/service_scope.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

namespace tovak {

class ModelMirror;
class Router;
class WritePortCommandCubit;
struct FlatNewInfo;

// A page's part in the mirror, taken while the page is built. Empty (the
// mirror switched off) it does nothing.
class MirroredPage {
 public:
  MirroredPage() = default;

  explicit operator bool() const { return !mirror_.expired(); }
  // What the page shows now, as lamps in order.
  void show(std::vector<int> lamps);
  // What the page shows now, as apartments in order (see apartmentLamps).
  void showApartments(std::span<const FlatNewInfo> flats);

 private:
  friend class ModelMirror;
  MirroredPage(std::weak_ptr<ModelMirror> mirror, int pageKey) : mirror_(std::move(mirror)), pageKey_(pageKey) {}

  std::weak_ptr<ModelMirror> mirror_;
  int pageKey_ = 0;
};

class ModelMirror : public std::enable_shared_from_this<ModelMirror> {
 public:
  ModelMirror(Router& router, ServiceScope::Lazy<WritePortCommandCubit> lighting);
  ModelMirror(const ModelMirror&) = delete;
  ModelMirror& operator=(const ModelMirror&) = delete;

  // The part of the page on top of the stack now: a page takes it while it
  // is being built, which is when it is the top page.
  MirroredPage pageOnTop();

  // The apartments' lamps, in order. An apartment whose article gives no
  // lamp stays dark; the first time its article is met it is logged.
  std::vector<int> apartmentLamps(std::span<const FlatNewInfo> flats);

 private:
  friend class MirroredPage;
  void show(int pageKey, std::vector<int> lamps);
  void onStackChanged();
  bool isInStack(int pageKey) const;
  void light(int pageKey);

  Router& router_;
  ServiceScope::Lazy<WritePortCommandCubit> lighting_;
  QObject routerListener_;
  std::map<int, std::vector<int>> shown_;  // by page key, for pages still in the stack
  int topPage_ = 0;
  int litPage_ = 0;  // the page whose lamps the model shows since it came on top; 0: none
  std::set<QString> reportedArticles_;
};

}  // namespace tovak
