#pragma once

// Ordered query parameters and their encoding: texts percent-encoded as URL
// query components (comma as %2C, space as "+"), integers in plain decimal,
// reals in decimal with at least one digit after the point. An empty text
// still sends "key=".

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace tovak {

using QueryValue = std::variant<QString, std::int64_t, double>;

struct QueryParameter {
  QString key;
  QueryValue value;
};

using Query = std::vector<QueryParameter>;

QString formatReal(double value);
QString encodeQueryComponent(const QString& text);
QString encodeQuery(const Query& query);

}  // namespace tovak
