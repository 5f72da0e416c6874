#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

namespace tovak::test {

// The first item below `from` in the visual tree with that object name; null
// when there is none. (Repeated and loaded pages are not QObject children of
// the root, so findChild does not reach them.)
inline QQuickItem* findItem(QQuickItem* from, const QString& name) {
  if (!from) return nullptr;
  for (QQuickItem* child : from->childItems()) {
    if (child->objectName() == name) return child;
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

// Every item below `from` in the visual tree, depth first.
inline QList<QQuickItem*> allItems(QQuickItem* from) {
  QList<QQuickItem*> items;
  if (!from) return items;
  for (QQuickItem* child : from->childItems()) {
    items << child;
    items << allItems(child);
  }
  return items;
}

}  // namespace tovak::test
