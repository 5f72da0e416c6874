/*
 * Keeps the page stack as a list model in which row 0 is the bottom page and the last row the
 * visible one. Operations that add pages go through build(), which throws before the stack is
 * touched, and then edit the stack between the model's begin and end calls so that bound views
 * stay in step. Signals follow once the rows are settled. The constructor puts in the first page,
 * and pop() and forcePop() stop at one, which the reads of stack_.back() rely on.
 */
#include "router/router.h"

#include <algorithm>

namespace tovak {

MissingRouteArgumentError::MissingRouteArgumentError(const QString& routeName)
    : std::invalid_argument(("Missing required argument record of route " + routeName).toStdString()) {}

UnknownRouteError::UnknownRouteError(const QString& routeName)
    : std::invalid_argument(("No route named " + routeName + " in the route table").toStdString()) {}

Router::Router(std::vector<RouteDefinition> table, const PageRouteInfo& initial, QObject* parent)
    : QAbstractListModel(parent), table_(std::move(table)) {
  stack_.push_back(build(initial));
}

QString Router::topRouteName() const { return stack_.back().route.name; }

// The name and the arguments are checked before a key is taken, so a failed build uses none up.
// Keys only rise: replacing a page by the same route still gives the new page a key of its own.
Router::Page Router::build(const PageRouteInfo& route) {
  auto definition = std::find_if(table_.begin(), table_.end(),
                                 [&](const RouteDefinition& candidate) { return candidate.name == route.name; });
  if (definition == table_.end()) throw UnknownRouteError(route.name);
  if (definition->requiresArgs && !route.args) throw MissingRouteArgumentError(route.name);
  return Page{nextKey_++, route, definition->page, definition->leadsBelow};
}

void Router::push(const PageRouteInfo& route) {
  Page page = build(route);
  const int row = depth();
  beginInsertRows({}, row, row);
  stack_.push_back(std::move(page));
  endInsertRows();
  // Must run before the release below, while row - 1 still names the old top: pushing onto two
  // pages makes row 2, and row 1 is reported.
  topChanged(row - 1);
  releaseUnreachable();
}

void Router::replace(const PageRouteInfo& route) {
  Page page = build(route);
  removeTop();
  const int row = depth();
  beginInsertRows({}, row, row);
  stack_.push_back(std::move(page));
  endInsertRows();
  // Sent although the depth ends as it was, because topRouteName notifies through the same signal.
  Q_EMIT depthChanged();
  releaseUnreachable();
}

void Router::replaceAll(const std::vector<PageRouteInfo>& routes) {
  if (routes.empty()) throw std::invalid_argument("The page stack cannot be replaced by no pages");
  std::vector<Page> pages;
  for (const PageRouteInfo& route : routes) pages.push_back(build(route));
  beginResetModel();
  stack_ = std::move(pages);
  endResetModel();
  Q_EMIT depthChanged();
}

bool Router::pop() {
  if (stack_.size() < 2 || stack_.back().refusesRemoval) return false;
  removeTop();
  topChanged(-1);
  return true;
}

bool Router::forcePop() {
  if (stack_.size() < 2) return false;
  removeTop();
  topChanged(-1);
  return true;
}

bool Router::back() { return pop(); }

// A key that is no longer in the stack changes nothing.
void Router::setRefusesRemoval(int pageKey, bool refuses) {
  for (Page& page : stack_)
    if (page.key == pageKey) page.refusesRemoval = refuses;
}

void Router::removeTop() {
  const int row = depth() - 1;
  beginRemoveRows({}, row, row);
  stack_.pop_back();
  endRemoveRows();
}

void Router::releaseUnreachable() {
  // Going down stops at the first page, from the top, with no way below it.
  const auto stop = std::find_if(stack_.rbegin(), stack_.rend(), [](const Page& page) { return !page.leadsBelow; });
  if (stop == stack_.rend()) return;
  // Counts the pages under the stop: with three pages and the middle one stopping, the distance to
  // rend is 2, so one page, row 0, goes.
  const int unreachable = static_cast<int>(std::distance(stop, stack_.rend())) - 1;
  if (unreachable == 0) return;
  beginRemoveRows({}, 0, unreachable - 1);
  stack_.erase(stack_.begin(), stack_.begin() + unreachable);
  endRemoveRows();
  Q_EMIT depthChanged();
}

// A negative row means that the old top is gone, so the page now on top is reported instead.
void Router::topChanged(int previousTopRow) {
  // The page that lost or gained the top place changes its visibility.
  const int row = previousTopRow >= 0 ? previousTopRow : depth() - 1;
  const QModelIndex changed = index(row);
  Q_EMIT dataChanged(changed, changed, {IsTopRole});
  Q_EMIT depthChanged();
}

int Router::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : depth(); }

QVariant Router::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= depth()) return {};
  const Page& page = stack_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case PageUrlRole: return page.url;
    case RouteNameRole: return page.route.name;
    case RouteArgsRole: return page.route.args ? page.route.args->toPageProperties() : QVariantMap{};
    case PageKeyRole: return page.key;
    case IsTopRole: return index.row() == depth() - 1;
    default: return {};
  }
}

QHash<int, QByteArray> Router::roleNames() const {
  return {{PageUrlRole, "pageUrl"},
          {RouteNameRole, "routeName"},
          {RouteArgsRole, "routeArgs"},
          {PageKeyRole, "pageKey"},
          {IsTopRole, "isTop"}};
}

}  // namespace tovak
