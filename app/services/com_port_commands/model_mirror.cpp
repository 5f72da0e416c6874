/*
 * Remembers the lamps each page last handed over, by page key, and sends the top page's list to
 * the lighting holder. Pages call in through a MirroredPage, which holds the mirror weakly and
 * does nothing once it is gone. The router's depthChanged signal forgets pages that left the stack
 * and lights the new top page if it has a list.
 */
#include "services/com_port_commands/model_mirror.h"

#include "log/log.h"
#include "router/router.h"
#include "services/com_port_commands/lamp_numbers.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "src/domain/models/flat_new_info.h"

#include <algorithm>
#include <stdexcept>

namespace tovak {

void MirroredPage::show(std::vector<int> lamps) {
  if (const std::shared_ptr<ModelMirror> mirror = mirror_.lock()) mirror->show(pageKey_, std::move(lamps));
}

void MirroredPage::showApartments(std::span<const FlatNewInfo> flats) {
  if (const std::shared_ptr<ModelMirror> mirror = mirror_.lock()) mirror->show(pageKey_, mirror->apartmentLamps(flats));
}

ModelMirror::ModelMirror(Router& router, ServiceScope::Lazy<WritePortCommandCubit> lighting)
    : router_(router), lighting_(std::move(lighting)), topPage_(router.stack().back().key) {
  QObject::connect(&router_, &Router::depthChanged, &routerListener_, [this] { onStackChanged(); });
}

// weak_from_this() gives a working link only while a shared_ptr owns the mirror.
MirroredPage ModelMirror::pageOnTop() { return MirroredPage(weak_from_this(), router_.stack().back().key); }

std::vector<int> ModelMirror::apartmentLamps(std::span<const FlatNewInfo> flats) {
  std::vector<int> lamps;
  for (const FlatNewInfo& flat : flats) {
    try {
      lamps.push_back(lamps::apartmentLamp(flat.article, "apartment " + std::to_string(flat.id) + " stays dark on the model"));
    } catch (const std::exception& error) {
      // insert reports true only for an article not yet in the set, so repeated searches do not
      // log it again.
      if (reportedArticles_.insert(flat.article).second) logFailure(lcApp(), error);
    }
  }
  return lamps;
}

void ModelMirror::show(int pageKey, std::vector<int> lamps) {
  if (!isInStack(pageKey)) return;
  auto shown = shown_.find(pageKey);
  // Nothing else switches lamps while a page stays on top: the model shows them already.
  if (shown != shown_.end() && shown->second == lamps && litPage_ == pageKey) return;
  shown_[pageKey] = std::move(lamps);
  // A list from a page that is not topPage_ is only stored; onStackChanged lights it when that
  // page comes to the top.
  if (pageKey == topPage_) light(pageKey);
}

void ModelMirror::onStackChanged() {
  std::erase_if(shown_, [this](const auto& entry) { return !isInStack(entry.first); });
  const int top = router_.stack().back().key;
  if (top == topPage_) return;
  topPage_ = top;
  // Whatever the page below did to the lamps, this one starts afresh.
  litPage_ = 0;
  if (shown_.contains(top)) light(top);
}

bool ModelMirror::isInStack(int pageKey) const {
  return std::any_of(router_.stack().begin(), router_.stack().end(),
                     [pageKey](const Router::Page& page) { return page.key == pageKey; });
}

void ModelMirror::light(int pageKey) {
  litPage_ = pageKey;
  lighting_->showOnly(shown_.at(pageKey));
}

}  // namespace tovak
