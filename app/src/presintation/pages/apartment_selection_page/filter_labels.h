#pragma once

#include <QString>

#include <map>

namespace tovak {

// Room key to the label of its toggle in the filter dialog.
const std::map<QString, QString>& mapViewRoom();
// Sort choice to the label of its entry in the filter dialog.
const std::map<int, QString>& mapViewSort();

}  // namespace tovak
