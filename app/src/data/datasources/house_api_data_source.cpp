#include "src/data/datasources/house_api_data_source.h"

#include "log/log.h"
#include "src/data/datasources/request_failures.h"
#include "src/domain/models/json_errors.h"

namespace tovak {
namespace {

constexpr std::int64_t kComplex = 127;
constexpr std::int64_t kBuilding = 631;
constexpr std::int64_t kBuildingGroup = 91;

// The queries are built outside the coroutines: GCC rejects QStringLiteral in
// a braced list inside a coroutine.

Query housesQuery() {
  return {{QStringLiteral("filter_type"), QStringLiteral("price")}, {QStringLiteral("complex"), kComplex}};
}

void logFloorApartmentsFailure(const HttpError& error) {
  qCWarning(lcHttp).noquote() << QStringLiteral("[ getAppartamentsFloorByNumberFloor --- ") + error.toString() +
                                     QStringLiteral(" ---]");
}

std::vector<InfoHouse> housesFrom(const HttpResponse& response) {
  if (response.statusCode != 200) return {};
  return infoHouseFromJson(response.data.dump());
}

std::vector<Floorinfo> floorsFrom(const HttpResponse& response) {
  if (response.statusCode != 200) return {};
  return infolistFloorsJson(response.data);
}

InfoApartmentPtr floorFrom(const HttpResponse& response) {
  if (response.statusCode != 200) throw PlainError();
  return InfoApartment::fromJson(response.data);
}

}  // namespace

ServerRequest HouseApiDataSource::floorsRequest(Sections section) {
  return {QStringLiteral("/floors"), {
      {QStringLiteral("order"), QStringLiteral("actual_price")},
      {QStringLiteral("project"), QStringLiteral("dom-na-tovak")},
      {QStringLiteral("phase"), QString()},
      {QStringLiteral("building"), kBuilding},
      {QStringLiteral("building_group"), kBuildingGroup},
      {QStringLiteral("section"), sectionServerNumber(section)},
  }};
}

ServerRequest HouseApiDataSource::floorApartmentsRequest(const QString& idFloor, Sections section) {
  return {QStringLiteral("/floors_masterplan_redesign"), {
      {QStringLiteral("filter_type"), QStringLiteral("price")},
      {QStringLiteral("project"), QStringLiteral("dom-na-tovak")},
      {QStringLiteral("section"), sectionServerNumber(section)},
      {QStringLiteral("floor_id"), idFloor},
      // Spelt this way, and sent as text, as the server expects it here.
      {QStringLiteral("bulding"), QString::number(kBuilding)},
  }};
}

HouseApiDataSource::HouseApiDataSource(HttpClient& client, KeptAnswers* kept) : client_(client), kept_(kept) {}

QCoro::Task<std::vector<InfoHouse>> HouseApiDataSource::getHouse() {
  // No screen shows the houses: never kept.
  return answered(client_, nullptr, ServerRequest{QStringLiteral("/building_groups"), housesQuery()}, &housesFrom,
                  Shown<std::vector<InfoHouse>>(), LoggedAsClientError());
}

QCoro::Task<std::vector<Floorinfo>> HouseApiDataSource::getFloorsData(Sections section,
                                                                      Shown<std::vector<Floorinfo>> shown) {
  // Started before the wait: GCC 12 destroys a temporary in a co_await's
  // full expression twice.
  QCoro::Task<std::vector<Floorinfo>> answer =
      answered(client_, kept_, floorsRequest(section), &floorsFrom, std::move(shown));
  try {
    co_return co_await std::move(answer);
  } catch (const std::exception& error) {
    // Parse errors too: the floor picker treats every failure alike.
    throw loggedClientError(errorText(error));
  }
}

QCoro::Task<InfoApartmentPtr> HouseApiDataSource::getAppartamentsFloorByIdFloor(QString idFloor, Sections section,
                                                                                Shown<InfoApartmentPtr> shown) {
  // A status from 201 to 299 raises PlainError, unlogged; a parse error
  // passes unchanged.
  return answered(client_, kept_, floorApartmentsRequest(idFloor, section), &floorFrom, std::move(shown),
                  [](const HttpError& error) {
                    logFloorApartmentsFailure(error);
                    throw PlainError();
                  });
}

}  // namespace tovak
