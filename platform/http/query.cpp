#include "http/query.h"

#include <QByteArray>
#include <QStringList>

#include <charconv>
#include <cmath>

namespace tovak {

QString formatReal(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  char buffer[64];
  if (value == std::trunc(value) && std::fabs(value) < 1e21) {
    // Whole numbers keep a fractional digit: 5 is written 5.0.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    return QString::fromLatin1(buffer, end - buffer) + QStringLiteral(".0");
  }
  // Shortest text that reads back as the same value.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, end - buffer);
}

QString encodeQueryComponent(const QString& text) {
  // Unreserved characters stay, a space becomes "+", everything else is %XX of its UTF-8 bytes.
  QByteArray encoded = text.toUtf8().toPercentEncoding(QByteArrayLiteral(" "));
  encoded.replace(' ', '+');
  return QString::fromLatin1(encoded);
}

QString encodeQuery(const Query& query) {
  QStringList parts;
  parts.reserve(static_cast<qsizetype>(query.size()));
  for (const QueryParameter& parameter : query) {
    QString value = std::visit(
        [](const auto& held) -> QString {
          using T = std::decay_t<decltype(held)>;
          if constexpr (std::is_same_v<T, QString>)
            return encodeQueryComponent(held);
          else if constexpr (std::is_same_v<T, std::int64_t>)
            return QString::number(held);
          else
            return formatReal(held);
        },
        parameter.value);
    parts << encodeQueryComponent(parameter.key) + QLatin1Char('=') + value;
  }
  return parts.join(QLatin1Char('&'));
}

}  // namespace tovak
