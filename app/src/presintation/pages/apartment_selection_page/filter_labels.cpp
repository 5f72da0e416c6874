#include "filter_labels.h"

namespace tovak {

const std::map<QString, QString>& mapViewRoom() {
  static const std::map<QString, QString> labels{{"0", "Студия"},
                                                 {"1", "1 комн."},
                                                 {"2", "2 комн."},
                                                 {"3", "3 комн."},
                                                 {"4", "4 комн.+"}};
  return labels;
}

const std::map<int, QString>& mapViewSort() {
  static const std::map<int, QString> labels{{0, "По возрастанию цены"}, {1, "По убыванию цены"}};
  return labels;
}

}  // namespace tovak
