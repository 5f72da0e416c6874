// Staff use this to see whether a kiosk understands its sales server: it
// sends every request the kiosk makes, through the kiosk's own repositories
// and HTTP settings, and prints one JSON line per request with the records
// the kiosk built, or the error it met. Exit status 0 when all succeeded.

#include "server_command.h"

#include "env/env.h"
#include "http/http_client.h"
#include "src/domain/models/filter_model.h"
#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"
#include "tovak_app.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace tovakctl {
namespace {

using Json = nlohmann::ordered_json;
using namespace tovak;

constexpr Sections kSections[] = {Sections::first, Sections::second};

std::string text(const QString& value) { return value.toStdString(); }

template <typename Records>
Json arrayOf(const Records& records) {
  Json array = Json::array();
  for (const auto& record : records) array.push_back(record.toJson());
  return array;
}

// Houses carry no serialiser of their own; their id is all they keep.
Json housesJson(const std::vector<InfoHouse>& houses) {
  Json array = Json::array();
  for (const InfoHouse& house : houses) array.push_back(Json{{"id", house.id}});
  return array;
}

Json floorJson(const InfoApartmentPtr& floor) { return floor->toJson(); }

Json flatJson(const FlatNewInfo& flat) { return flat.toJson(); }

Json facetsJson(const FilterDataModelPtr& model) { return model ? Json(model->toJson()) : Json(nullptr); }

// {"request": NAME} and, when given, one argument of the request. Built here,
// not in the coroutine: GCC rejects string literals in braced lists there.
Json requestLine(const char* name, const char* argument = nullptr, const std::string& value = {}) {
  Json line;
  line["request"] = name;
  if (argument) line[argument] = value;
  return line;
}

Json filterJson(const FilterModel& filter) {
  auto optional = [](const auto& value) { return value ? Json(*value) : Json(nullptr); };
  Json rooms = nullptr;
  if (filter.roomKeys) {
    rooms = Json::array();
    for (const QString& key : *filter.roomKeys) rooms.push_back(text(key));
  }
  return Json{{"roomKeys", rooms},
              {"euroLayout", filter.euroLayout},
              {"priceTo", optional(filter.priceTo)},
              {"priceFrom", optional(filter.priceFrom)},
              {"floorFrom", optional(filter.floorFrom)},
              {"floorTo", optional(filter.floorTo)}};
}

class Report {
 public:
  // Prints `line` with the request's records or its error; gives the records
  // when there are some.
  template <typename T, typename ToJson>
  QCoro::Task<std::optional<T>> run(Json line, QCoro::Task<T> request, ToJson toJson) {
    try {
      T value = co_await std::move(request);
      line["result"] = toJson(value);
      print(line);
      co_return value;
    } catch (const std::exception& error) {
      fail(std::move(line), error.what());
      co_return std::nullopt;
    }
  }

  // Prints `line` with `error`: a request that failed, or one that could not be
  // sent because an earlier one gave nothing to ask for.
  void fail(Json line, const std::string& error) {
    line["error"] = error;
    failed_ = true;
    print(line);
  }

  bool failed() const { return failed_; }

 private:
  static void print(const Json& line) {
    std::cout << line.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
  }

  bool failed_ = false;
};

// The kiosk's own client settings on the configured BASE_URL; none (after an
// error line) when the arguments or the address will not do.
std::optional<HttpOptions> kioskHttpOptions(QStringList& arguments) {
  if (!loadKioskEnv()) return std::nullopt;
  if (!arguments.isEmpty()) {
    std::fprintf(stderr, "usage: tovakctl server [--env FILE]\n");
    return std::nullopt;
  }
  const QString baseUrl = Env::instance().get(QStringLiteral("BASE_URL"));
  HttpOptions options = TovakApp::httpOptions(baseUrl);
  if (!HttpClient::isValidBaseUrl(options.baseUrl)) {
    std::fprintf(stderr, "tovakctl server: BASE_URL \"%s\" is not an address with a scheme and a host\n",
                 baseUrl.toUtf8().constData());
    return std::nullopt;
  }
  return options;
}

QCoro::Task<int> run(QStringList arguments) {
  const std::optional<HttpOptions> options = kioskHttpOptions(arguments);
  if (!options) co_return 2;

  HttpClient client(*options);
  HouseRepositoryImpl houses(std::make_shared<HouseApiDataSource>(client));
  FlatsRepositoryImpl flats(std::make_shared<DataApiFlatsSource>(client));
  Report report;

  co_await report.run(requestLine("getHouse"), houses.getHouse(), housesJson);

  for (Sections section : kSections) {
    const std::string sectionName = text(toString(section));
    auto floors = co_await report.run(requestLine("getFloorsData", "section", sectionName),
                                      houses.getFloorsData(section), arrayOf<std::vector<Floorinfo>>);
    Json line = requestLine("getAppartamentsFloorByIdFloor", "section", sectionName);
    // A floor with apartments on sale, so that their records are read too.
    const auto withFlats = floors ? std::find_if(floors->begin(), floors->end(),
                                                 [](const Floorinfo& floor) { return floor.flat_count > 0; })
                                  : std::vector<Floorinfo>::iterator();
    if (!floors || withFlats == floors->end()) {
      report.fail(std::move(line), "no floor to ask for: the floors request listed none with apartments");
      continue;
    }
    const QString idFloor = withFlats->id;
    line["idFloor"] = text(idFloor);
    co_await report.run(std::move(line), houses.getAppartamentsFloorByIdFloor(idFloor, section), floorJson);
  }

  auto all =
      co_await report.run(requestLine("getAllSections"), flats.getAllSections(), arrayOf<std::vector<FlatNewInfo>>);
  if (!all || all->empty()) {
    report.fail(requestLine("getFlatNewById"), "no apartment to ask for: the unfiltered list held none");
  } else {
    const QString flatId = QString::number(all->front().id);
    co_await report.run(requestLine("getFlatNewById", "flatId", text(flatId)), flats.getFlatNewById(flatId), flatJson);
  }

  // What "Применить" sends before the visitor has chosen anything.
  const FilterModel filter;
  Json line = requestLine("getApartmentFilter");
  line["filter"] = filterJson(filter);
  co_await report.run(std::move(line), flats.getApartmentFilter(filter), arrayOf<std::vector<FlatNewInfo>>);
  co_await report.run(requestLine("getFilterData"), flats.getFilterData(), facetsJson);

  co_return report.failed() ? 1 : 0;
}

}  // namespace

Command serverCommand() {
  return {QStringLiteral("server"), QStringLiteral("server [--env FILE]"),
          QStringLiteral("send every sales-server request and print the records, one JSON line each"), run};
}

}  // namespace tovakctl
