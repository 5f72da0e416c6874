/*
 * Builds each request from a path and a fixed pair of query parameters, then hands it with a
 * matching reader function to `answered`, which deals with the server and the kept answers. The
 * readers decide what a status other than 200 means, and one call can run its reader twice, on the
 * kept answer and then on a differing one from the server. getAllSectionsPage goes straight to the
 * client, past both the kept answers and the error logging.
 */
#include "src/data/datasources/data_api_flats_source.h"

#include "log/log.h"
#include "src/data/datasources/request_failures.h"
#include "src/domain/models/newflatinfo.h"

#include <QUrl>

namespace tovak {
namespace {

constexpr std::int64_t kFirstPageSize = 50;
// Sent as `euro` when the filter asks for euro layouts; otherwise the key goes out with empty
// text.
constexpr std::int64_t kEuroLayout = 2;

// The fixed pair comes first and `extra` follows in its own order: filter_type, project, limit for
// the first page. Kept answers are looked up by the address resolved from this query, so keep the
// order stable.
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

// One apartment has no empty value to fall back on, so another status raises. That error comes
// from the reader and not from the request, so it is not logged.
FlatNewInfo flatFrom(const HttpResponse& response) {
  if (response.statusCode != 200) throw HttpError::wrapping(QString());
  // The parser refuses an answer that is not an object.
  return FlatNewInfo::fromJson(response.data);
}

std::vector<FlatNewInfo> flatsFrom(const HttpResponse& response) {
  if (response.statusCode != 200) return {};
  // The list is taken out before the temporary page is destroyed; the rest of the page, `next`
  // included, is dropped.
  return *Newflatinfo::fromJson(response.data).results;
}

FilterDataModelPtr facetsFrom(const HttpResponse& response) {
  if (response.statusCode != 200) return FilterDataModelPtr();
  // The decoded answer is turned back into text once, for both the log and the parser, which takes
  // text.
  const std::string text = response.data.dump();
  // The whole answer goes to the log first, so a facet list the dialog cannot
  // use can be read there.
  qCInfo(lcHttp).noquote() << QString::fromStdString(text);
  return filterDataModelFromJson(text);
}

}  // namespace

DataApiFlatsSource::DataApiFlatsSource(HttpClient& client, KeptAnswers* kept) : client_(client), kept_(kept) {}

// Not a coroutine itself: it moves the request and `shown` into the coroutine `answered`, whose
// frame then owns them across its waits.
template <typename T, typename Interpret>
QCoro::Task<T> DataApiFlatsSource::reportingClientErrors(ServerRequest request, Interpret interpret, Shown<T> shown) {
  return answered(client_, kept_, std::move(request), interpret, std::move(shown), LoggedAsClientError());
}

QString DataApiFlatsSource::_createQueryString(const FilterModel::RoomKeys& list) {
  QString text;
  if (!list) return text;
  for (std::size_t index = 0; index < list->size(); ++index) {
    text += (*list)[index];
    // The comma goes between keys only: with two keys it follows index 0 (1 < 2) but not index 1
    // (2 < 2 fails).
    if (index + 1 < list->size()) text += QLatin1Char(',');
  }
  return text;
}

// An identifier "a/b" gives the path "/flats/a%2Fb".
ServerRequest DataApiFlatsSource::flatRequest(const QString& flatId) {
  // The identifier is one path segment, whatever characters it holds.
  return {QStringLiteral("/flats/") + QString::fromLatin1(QUrl::toPercentEncoding(flatId)), withFixedParameters()};
}

// Unset choices still send their keys: with only floorFrom at 3, floor_0 is 3 and floor_1 is
// empty.
ServerRequest DataApiFlatsSource::apartmentFilterRequest(const FilterModel& filter) {
  return {QStringLiteral("/flats"), withFixedParameters({
      {QStringLiteral("room"), _createQueryString(filter.roomKeys)},
      {QStringLiteral("building"), QString()},
      {QStringLiteral("floor_0"), orEmpty(filter.floorFrom)},
      {QStringLiteral("floor_1"), orEmpty(filter.floorTo)},
      {QStringLiteral("price_0"), orEmpty(filter.priceFrom)},
      {QStringLiteral("price_1"), orEmpty(filter.priceTo)},
      {QStringLiteral("euro"), filter.euroLayout ? QueryValue(kEuroLayout) : QueryValue(QString())},
  })};
}

ServerRequest DataApiFlatsSource::allSectionsRequest() {
  return {QStringLiteral("/flats"), withFixedParameters({{QStringLiteral("limit"), kFirstPageSize}})};
}

QCoro::Task<FlatNewInfo> DataApiFlatsSource::getNewFlatById(QString flatId, Shown<FlatNewInfo> shown) {
  return reportingClientErrors(flatRequest(flatId), &flatFrom, std::move(shown));
}

QCoro::Task<std::vector<FlatNewInfo>> DataApiFlatsSource::getApartmentFilter(const FilterModel& filter,
                                                                             Shown<std::vector<FlatNewInfo>> shown) {
  // Built here, before the first wait, so later changes to the filter do not
  // reach this request.
  return getFlatList(apartmentFilterRequest(filter), std::move(shown));
}

QCoro::Task<std::vector<FlatNewInfo>> DataApiFlatsSource::getAllSections(Shown<std::vector<FlatNewInfo>> shown) {
  return getFlatList(allSectionsRequest(), std::move(shown));
}

// To walk the whole list, pass each page's `next` back in as `address`.
QCoro::Task<Newflatinfo> DataApiFlatsSource::getAllSectionsPage(QString address) {
  ServerRequest first = allSectionsRequest();
  HttpResponse response;
  if (address.isEmpty())
    response = co_await client_.get(std::move(first.path), std::move(first.query));
  else
    response = co_await client_.getJson(QUrl(address));
  co_return Newflatinfo::fromJson(response.data);
}

QCoro::Task<std::vector<FlatNewInfo>> DataApiFlatsSource::getFlatList(ServerRequest request,
                                                                      Shown<std::vector<FlatNewInfo>> shown) {
  return reportingClientErrors(std::move(request), &flatsFrom, std::move(shown));
}

QCoro::Task<FilterDataModelPtr> DataApiFlatsSource::getFilterData(Shown<FilterDataModelPtr> shown) {
  return reportingClientErrors(ServerRequest{QStringLiteral("/floors/facets"), withFixedParameters()}, &facetsFrom,
                               std::move(shown));
}

}  // namespace tovak
