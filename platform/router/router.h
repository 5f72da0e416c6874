#pragma once

// A stack of named full-screen pages. Routes are looked up by name in a fixed
// table; a route that needs an argument record cannot be built without one.
// The stack never becomes empty. The pages themselves are QML components,
// shown by a view bound to this model (the pages in the stack stay alive,
// the top one is visible). Pages below one that has no way down to them can
// never be shown again: they are released as soon as such a page is added.

#include <QAbstractListModel>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <stdexcept>
#include <vector>

namespace tovak {

// A typed argument record that a route carries to its page.
class RouteArgs {
 public:
  virtual ~RouteArgs() = default;
  virtual QString toString() const = 0;
  // The values the page receives, by field name.
  virtual QVariantMap toPageProperties() const = 0;
};

struct PageRouteInfo {
  QString name;
  std::shared_ptr<const RouteArgs> args;
  QVariantMap pathParams;
  QVariantMap queryParams;
  QString fragment;
};

struct RouteDefinition {
  QString name;
  QUrl page;
  bool requiresArgs = false;
  // Whether the page has a control that leads to the page below it (removal
  // or back); when it has none, the pages below it are released.
  bool leadsBelow = true;
};

class MissingRouteArgumentError : public std::invalid_argument {
 public:
  explicit MissingRouteArgumentError(const QString& routeName);
};

class UnknownRouteError : public std::invalid_argument {
 public:
  explicit UnknownRouteError(const QString& routeName);
};

class Router : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
  Q_PROPERTY(QString topRouteName READ topRouteName NOTIFY depthChanged)

 public:
  enum Role { PageUrlRole = Qt::UserRole + 1, RouteNameRole, RouteArgsRole, PageKeyRole, IsTopRole };

  struct Page {
    int key;
    PageRouteInfo route;
    QUrl url;
    bool leadsBelow = true;
    bool refusesRemoval = false;
  };

  Router(std::vector<RouteDefinition> table, const PageRouteInfo& initial, QObject* parent = nullptr);

  const std::vector<RouteDefinition>& routes() const { return table_; }
  const std::vector<Page>& stack() const { return stack_; }
  int depth() const { return static_cast<int>(stack_.size()); }
  QString topRouteName() const;

  // Each operation builds the new page first: an unknown name or a missing
  // argument record raises and leaves the stack as it was.
  void push(const PageRouteInfo& route);
  void replace(const PageRouteInfo& route);
  void replaceAll(const std::vector<PageRouteInfo>& routes);
  // Removes the top page unless it refuses or is the only one; says whether it did.
  bool pop();
  // Removes the top page even if it refuses; the last page always stays.
  bool forcePop();
  // Returns to the page shown before the current one. Replacements replace
  // their history entry too, so the history is the stack itself; with no
  // earlier entry nothing happens.
  bool back();

  // A page may refuse plain removal (the forced form ignores this).
  Q_INVOKABLE void setRefusesRemoval(int pageKey, bool refuses);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void depthChanged();

 private:
  Page build(const PageRouteInfo& route);
  void removeTop();
  // Removes the pages below the highest page that leads to none below it.
  void releaseUnreachable();
  void topChanged(int previousTopRow);

  std::vector<RouteDefinition> table_;
  std::vector<Page> stack_;
  int nextKey_ = 1;
};

}  // namespace tovak
