/*
 * Splits an article at its dashes and reads one part by position, raising errors that quote the
 * article.
 */
#include "src/domain/models/article.h"

#include "src/domain/models/json_errors.h"
#include "src/domain/models/json_reader.h"

#include <QList>
#include <QStringView>

namespace tovak {
namespace {

std::string quoted(const QString& text) { return renderFound(nlohmann::json(text.toStdString())); }

// `wanted` counts from 1, while the callers index `parts` from 0.
[[noreturn]] void refuseMissingPart(const QString& article, qsizetype parts, int wanted, const std::string& place) {
  throw IndexError("article " + quoted(article) + " has " + std::to_string(parts) + (parts == 1 ? " part" : " parts") +
                   ", no part " + std::to_string(wanted) + (place.empty() ? std::string() : " (" + place + ")"));
}

}  // namespace

// Only the ends of the whole article are trimmed, so " A-2-15 " gives "2", while spaces next to an
// inner dash stay.
QString getNumberHome(const QString& article) {
  const QList<QStringView> parts = QStringView(article).trimmed().split(u'-');
  if (parts.size() < 2) refuseMissingPart(article, parts.size(), 2, {});
  return parts[1].toString();
}

std::int64_t apartmentNumber(const QString& article, const std::string& place) {
  const QList<QStringView> parts = QStringView(article).split(u'-');
  if (parts.size() < 3) refuseMissingPart(article, parts.size(), 3, place);
  // toLongLong also clears the flag on overflow and on an empty part, so "A-2--15" raises
  // JsonFormatError: its third part is empty.
  bool isInteger = false;
  const qlonglong number = parts[2].toLongLong(&isInteger, 10);
  if (!isInteger)
    throw JsonFormatError("apartment number " + quoted(parts[2].toString()) + " of article " + quoted(article) +
                          " is not a decimal integer (" + place + ")");
  return number;
}

}  // namespace tovak
