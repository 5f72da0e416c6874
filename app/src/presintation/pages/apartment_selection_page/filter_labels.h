#pragma once

// The label tables of the filter dialog, and the order the sort row puts on
// the apartment list.

#include "src/domain/models/flat_new_info.h"

#include <QString>

#include <map>
#include <vector>

namespace tovak {

// Room key to the label of its toggle: "0" "Студия", "1" "1 комн." … "4" "4 комн.+".
const std::map<QString, QString>& mapViewRoom();
// Sort key to the label of its entry: 0 ascending price, 1 descending.
const std::map<int, QString>& mapViewSort();

// The label of a room toggle: the table's label; the server's "euro" choice
// (the euro-layout toggle) as "Евро"; any other choice as its own text.
QString roomToggleLabel(const QString& choice);

// The list ordered by `actual_price` as the sort key says: 0 ascending, 1
// descending; apartments of the same price keep their order.
std::vector<FlatNewInfo> sortedByPrice(std::vector<FlatNewInfo> flats, int sortOrder);

}  // namespace tovak
