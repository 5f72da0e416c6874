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

Query floorsQuery(Sections section) {
  return {
      {QStringLiteral("order"), QStringLiteral("actual_price")},
      {QStringLiteral("project"), QStringLiteral("dom-na-tovak")},
      {QStringLiteral("phase"), QString()},
      {QStringLiteral("building"), kBuilding},
      {QStringLiteral("building_group"), kBuildingGroup},
      {QStringLiteral("section"), sectionServerNumber(section)},
  };
}

Query floorApartmentsQuery(const QString& idFloor, Sections section) {
  return {
      {QStringLiteral("filter_type"), QStringLiteral("price")},
      {QStringLiteral("project"), QStringLiteral("dom-na-tovak")},
      {QStringLiteral("section"), sectionServerNumber(section)},
      {QStringLiteral("floor_id"), idFloor},
      // Spelt this way, and sent as text, as the server expects it here.
      {QStringLiteral("bulding"), QString::number(kBuilding)},
  };
}

void logFloorApartmentsFailure(const HttpError& error) {
  qCWarning(lcHttp).noquote() << QStringLiteral("[ getAppartamentsFloorByNumberFloor --- ") + error.toString() +
                                     QStringLiteral(" ---]");
}

}  // namespace

HouseApiDataSource::HouseApiDataSource(HttpClient& client) : client_(client) {}

QCoro::Task<std::vector<InfoHouse>> HouseApiDataSource::getHouse() {
  const HttpResponse response =
      co_await getReportingClientErrors(client_, QStringLiteral("/building_groups"), housesQuery());
  if (response.statusCode != 200) co_return {};
  co_return infoHouseFromJson(response.data.dump());
}

QCoro::Task<std::vector<Floorinfo>> HouseApiDataSource::getFloorsData(Sections section) {
  try {
    const HttpResponse response = co_await client_.get(QStringLiteral("/floors"), floorsQuery(section));
    if (response.statusCode != 200) co_return {};
    co_return infolistFloorsJson(response.data);
  } catch (const std::exception& error) {
    // Parse errors too: the floor picker treats every failure alike.
    throw loggedClientError(errorText(error));
  }
}

QCoro::Task<InfoApartmentPtr> HouseApiDataSource::getAppartamentsFloorByIdFloor(QString idFloor, Sections section) {
  HttpResponse response;
  try {
    response =
        co_await client_.get(QStringLiteral("/floors_masterplan_redesign"), floorApartmentsQuery(idFloor, section));
  } catch (const HttpError& error) {
    logFloorApartmentsFailure(error);
    throw PlainError();
  }
  if (response.statusCode != 200) throw PlainError();
  co_return InfoApartment::fromJson(response.data);
}

}  // namespace tovak
