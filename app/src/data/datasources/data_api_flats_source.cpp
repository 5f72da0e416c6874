#include "src/data/datasources/data_api_flats_source.h"

#include "log/log.h"
#include "src/data/datasources/request_failures.h"
#include "src/domain/models/newflatinfo.h"

#include <QUrl>

namespace tovak {
namespace {

constexpr std::int64_t kFirstPageSize = 50;
constexpr std::int64_t kEuroLayout = 2;

Query withFixedParameters(Query extra = {}) {
  Query query{{QStringLiteral("filter_type"), QStringLiteral("price")},
              {QStringLiteral("project"), QStringLiteral("dom-na-tovak")}};
  query.insert(query.end(), extra.begin(), extra.end());
  return query;
}

// An absent choice still sends its key, with an empty value.
template <typename T>
QueryValue orEmpty(const std::optional<T>& value) {
  if (value) return *value;
  return QString();
}

}  // namespace

DataApiFlatsSource::DataApiFlatsSource(HttpClient& client) : client_(client) {}

QString DataApiFlatsSource::_createQueryString(const FilterModel::RoomKeys& list) {
  QString text;
  if (!list) return text;
  for (std::size_t index = 0; index < list->size(); ++index) {
    text += (*list)[index];
    if (index + 1 < list->size()) text += QLatin1Char(',');
  }
  return text;
}

QCoro::Task<FlatNewInfo> DataApiFlatsSource::getNewFlatById(QString flatId) {
  // The identifier is one path segment, whatever characters it holds.
  const QString path = QStringLiteral("/flats/") + QString::fromLatin1(QUrl::toPercentEncoding(flatId));
  const HttpResponse response = co_await getReportingClientErrors(client_, path, withFixedParameters());
  if (response.statusCode != 200) throw HttpError::wrapping(QString());
  // The parser refuses an answer that is not an object.
  co_return FlatNewInfo::fromJson(response.data);
}

QCoro::Task<std::vector<FlatNewInfo>> DataApiFlatsSource::getApartmentFilter(const FilterModel& filter) {
  // Built here, before the first wait, so later changes to the filter do not
  // reach this request.
  return getFlatList(withFixedParameters({
      {QStringLiteral("room"), _createQueryString(filter.roomKeys)},
      {QStringLiteral("building"), QString()},
      {QStringLiteral("floor_0"), orEmpty(filter.floorFrom)},
      {QStringLiteral("floor_1"), orEmpty(filter.floorTo)},
      {QStringLiteral("price_0"), orEmpty(filter.priceFrom)},
      {QStringLiteral("price_1"), orEmpty(filter.priceTo)},
      {QStringLiteral("euro"), filter.euroLayout ? QueryValue(kEuroLayout) : QueryValue(QString())},
  }));
}

QCoro::Task<std::vector<FlatNewInfo>> DataApiFlatsSource::getAllSections() {
  return getFlatList(withFixedParameters({{QStringLiteral("limit"), kFirstPageSize}}));
}

QCoro::Task<Newflatinfo> DataApiFlatsSource::getAllSectionsPage(QString address) {
  // Named before the waits: GCC 12 cannot keep a string literal alive across co_await.
  const QString path = QStringLiteral("/flats");
  Query query = withFixedParameters({{QStringLiteral("limit"), kFirstPageSize}});
  HttpResponse response;
  if (address.isEmpty())
    response = co_await client_.get(path, std::move(query));
  else
    response = co_await client_.getJson(QUrl(address));
  co_return Newflatinfo::fromJson(response.data);
}

QCoro::Task<std::vector<FlatNewInfo>> DataApiFlatsSource::getFlatList(Query query) {
  const HttpResponse response = co_await getReportingClientErrors(client_, QStringLiteral("/flats"), std::move(query));
  if (response.statusCode != 200) co_return {};
  const Newflatinfo page = Newflatinfo::fromJson(response.data);
  co_return *page.results;
}

QCoro::Task<FilterDataModelPtr> DataApiFlatsSource::getFilterData() {
  const HttpResponse response =
      co_await getReportingClientErrors(client_, QStringLiteral("/floors/facets"), withFixedParameters());
  if (response.statusCode != 200) co_return FilterDataModelPtr();
  const std::string text = response.data.dump();
  // The whole answer goes to the log first, so a facet list the dialog cannot
  // use can be read there.
  qCInfo(lcHttp).noquote() << QString::fromStdString(text);
  co_return filterDataModelFromJson(text);
}

}  // namespace tovak
