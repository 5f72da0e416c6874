// The repositories and their data sources against a real HTTP server on
// loopback that records every request line: what is sent, what each status
// gives the caller, and what is logged.

#include "src/domain/models/json_errors.h"
#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"
#include "tovak_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tovak {
namespace {

// The category passed to log.messages(), so that counts and equality checks see the client's and
// repositories' lines and are not upset by messages logged under another category.
const QString kHttpLog = QStringLiteral("tovak.http");

// Holds references and owns nothing, so one Send can run against the fixture's repositories or
// against a second pair built for an address where nobody listens. Whoever makes one must keep
// both repositories alive while a request runs.
struct Repositories {
  HouseRepository& houses;
  FlatsRepository& flats;
};

// The members are built in the order written, and that order matters: the client reads
// server.baseUrl(), the data sources take the client, and `repositories` refers to the two objects
// above it. Destruction runs in reverse, so the server outlives the client that talks to it.
class ServerRequestsTest : public ::testing::Test {
 protected:
  test::LoopbackServer server;
  HttpClient client{TovakApp::httpOptions(QString::fromStdString(server.baseUrl()))};
  HouseRepositoryImpl houses{std::make_shared<HouseApiDataSource>(client)};
  FlatsRepositoryImpl flats{std::make_shared<DataApiFlatsSource>(client)};
  Repositories repositories{houses, flats};
  test::LogCapture log;
};

// One request as a caller makes it, its result dropped.
using Send = std::function<QCoro::Task<void>(Repositories&)>;

// Erases the result type, so that calls giving lists, single records or pointers fit in one table.
// The value is dropped, while an exception still passes through the co_await to whoever awaits the
// outer task.
template <typename Call>
Send sending(Call call) {
  // This lambda is itself a coroutine, and its captured `call` lives in the closure, not in the
  // coroutine frame. The Send must therefore outlive the task it returns; those taken from
  // GetParam() do, because gtest keeps the parameter for the whole test.
  return [call](Repositories& repositories) -> QCoro::Task<void> { co_await call(repositories); };
}

// Gives a shared list, so a filter and the test can hold the same one. An empty initializer gives
// a pointer to an empty list, not a null pointer.
FilterModel::RoomKeys rooms(std::initializer_list<const char*> keys) {
  auto list = std::make_shared<std::vector<QString>>();
  for (const char* key : keys) list->push_back(QString::fromUtf8(key));
  return list;
}

// `target` is the path and query exactly as they go over the wire, percent-encoding included, so a
// change in parameter order or escaping fails the case.
struct QueryCase {
  const char* name;
  Send send;
  std::string target;
};

class RequestLineTest : public ServerRequestsTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(RequestLineTest, SendsTheFixedParametersInOrder) {
  try {
    test::await(GetParam().send(repositories));
  } catch (const std::exception&) {
    // Nothing answers these paths; only the request line matters here.
  }
  // Comparing the whole vector also proves that one call sends one request: a retry or an extra
  // lookup would add a second entry.
  EXPECT_EQ(server.targets(), std::vector<std::string>{GetParam().target});
}

// Ends with an ampersand because the filter cases append their own parameters directly. Those
// parameters are expected even when nothing is chosen, with empty values.
const char* const kFilterPrefix = "/api/flats?filter_type=price&project=dom-na-tovak&";

INSTANTIATE_TEST_SUITE_P(
    Requests, RequestLineTest,
    ::testing::Values(
        QueryCase{"houses", sending([](Repositories& r) { return r.houses.getHouse(); }),
                  "/api/building_groups?filter_type=price&complex=127"},
        QueryCase{"floors_first_section",
                  sending([](Repositories& r) { return r.houses.getFloorsData(Sections::first); }),
                  "/api/floors?order=actual_price&project=dom-na-tovak&phase=&building=631&building_group=91&"
                  "section=1086"},
        QueryCase{"floors_second_section",
                  sending([](Repositories& r) { return r.houses.getFloorsData(Sections::second); }),
                  "/api/floors?order=actual_price&project=dom-na-tovak&phase=&building=631&building_group=91&"
                  "section=1085"},
        QueryCase{"floor_apartments_building_as_text", sending([](Repositories& r) {
                    // The section argument picks the number sent: Sections::first goes out as
                    // section=1086 and Sections::second as section=1085, while the floor
                    // identifier is passed on as given.
                    return r.houses.getAppartamentsFloorByIdFloor(QStringLiteral("108607"), Sections::first);
                  }),
                  "/api/floors_masterplan_redesign?filter_type=price&project=dom-na-tovak&section=1086&"
                  "floor_id=108607&bulding=631"},
        QueryCase{"floor_apartments_identifier_encoded", sending([](Repositories& r) {
                    // The identifier holds characters with a meaning in a query. The space becomes
                    // +, the comma %2C and the ampersand %26, so "7 a,b&c" stays one value and
                    // cannot begin a parameter named c.
                    return r.houses.getAppartamentsFloorByIdFloor(QStringLiteral("7 a,b&c"), Sections::second);
                  }),
                  "/api/floors_masterplan_redesign?filter_type=price&project=dom-na-tovak&section=1085&"
                  "floor_id=7+a%2Cb%26c&bulding=631"},
        QueryCase{"one_apartment", sending([](Repositories& r) { return r.flats.getFlatNewById("50027"); }),
                  "/api/flats/50027?filter_type=price&project=dom-na-tovak"},
        QueryCase{"one_apartment_identifier_stays_one_segment",
                  sending([](Repositories& r) { return r.flats.getFlatNewById("7/../8?limit=1"); }),
                  "/api/flats/7%2F..%2F8%3Flimit%3D1?filter_type=price&project=dom-na-tovak"},
        QueryCase{"first_page", sending([](Repositories& r) { return r.flats.getAllSections(); }),
                  "/api/flats?filter_type=price&project=dom-na-tovak&limit=50"},
        QueryCase{"filter_with_nothing_chosen",
                  sending([](Repositories& r) { return r.flats.getApartmentFilter(FilterModel{}); }),
                  std::string(kFilterPrefix) + "room=&building=&floor_0=&floor_1=&price_0=&price_1=&euro="},
        QueryCase{"filter_with_every_room_switched_off_again",
                  sending([](Repositories& r) { return r.flats.getApartmentFilter(FilterModel{rooms({})}); }),
                  std::string(kFilterPrefix) + "room=&building=&floor_0=&floor_1=&price_0=&price_1=&euro="},
        QueryCase{"filter_one_room_kind",
                  sending([](Repositories& r) { return r.flats.getApartmentFilter(FilterModel{rooms({"2"})}); }),
                  std::string(kFilterPrefix) + "room=2&building=&floor_0=&floor_1=&price_0=&price_1=&euro="},
        QueryCase{"filter_three_room_kinds_in_choice_order", sending([](Repositories& r) {
                    // The keys are joined in the order of the list, not sorted, and the joining
                    // comma is encoded as well: 2, 0, 4 becomes 2%2C0%2C4.
                    return r.flats.getApartmentFilter(FilterModel{rooms({"2", "0", "4"})});
                  }),
                  std::string(kFilterPrefix) + "room=2%2C0%2C4&building=&floor_0=&floor_1=&price_0=&price_1=&euro="},
        QueryCase{"filter_everything_chosen", sending([](Repositories& r) {
                    // The initializer gives the upper price before the lower one, while the query
                    // puts the lower first: 5000000.0 lands in price_0 and 12500000.5 in price_1.
                    // A whole price keeps its ".0", floors are plain integers, and a true euro
                    // flag is sent as 2.
                    return r.flats.getApartmentFilter(FilterModel{rooms({"1"}), true, 12500000.5, 5000000.0, 3, 12});
                  }),
                  std::string(kFilterPrefix) +
                      "room=1&building=&floor_0=3&floor_1=12&price_0=5000000.0&price_1=12500000.5&euro=2"},
        QueryCase{"facets", sending([](Repositories& r) { return r.flats.getFilterData(); }),
                  "/api/floors/facets?filter_type=price&project=dom-na-tovak"}),
    [](const auto& info) { return std::string(info.param.name); });

// The request must have taken its values by the time getApartmentFilter returns. The filter shares
// its room list with the screen, so reading the list later would send choices made after the
// request began.
TEST_F(ServerRequestsTest, TheFilterIsReadWhenTheRequestStarts) {
  server.answer("/api/flats", {200, R"({"count": 0, "next": null, "previous": null, "results": []})"});
  FilterModel filter{rooms({"1"})};
  // The task is kept and not awaited yet, so that the changes below fall between the start of the
  // request and its completion.
  auto request = flats.getApartmentFilter(filter);
  // The rooms row keeps the same list and goes on changing it.
  filter.roomKeys->push_back(QStringLiteral("2"));
  // These two change the caller's own object, where the push above changes the shared list. Both
  // kinds must stay out of the request: room is still 1, and floor_0 and euro are still empty.
  filter.euroLayout = true;
  filter.floorFrom = 9;
  test::await(std::move(request));
  EXPECT_EQ(server.targets(), std::vector<std::string>{std::string(kFilterPrefix) +
                                                       "room=1&building=&floor_0=&floor_1=&price_0=&price_1=&euro="});
}

// With a base address that has a path of its own, the request path is appended to it: "/sales" and
// "/api/building_groups" give "/sales/api/building_groups". Ordinary URL resolution would let the
// leading slash replace "/sales".
TEST_F(ServerRequestsTest, TheBaseAddressJoinsEveryPathWithOneSlash) {
  HttpClient prefixed(TovakApp::httpOptions(QString::fromStdString(server.baseUrl() + "/sales")));
  HouseApiDataSource source(prefixed);
  try {
    test::await(source.getHouse());
  } catch (const HttpError&) {
    // Unanswered; the request line is what counts.
  }
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/sales/api/building_groups?filter_type=price&complex=127"});
}

// A 204 is a success with no body, and the repositories answer it differently: lists come back
// empty, the facets come back null, and the two requests for a single thing raise an error. None
// of these counts as a failure worth logging.
TEST_F(ServerRequestsTest, AnAnswerWithoutContentGivesEachRequestsFallbackWithoutALogLine) {
  for (const char* path : {"/api/building_groups", "/api/floors", "/api/floors_masterplan_redesign", "/api/flats/5",
                           "/api/flats", "/api/floors/facets"})
    server.answer(path, {204, ""});

  EXPECT_TRUE(test::await(houses.getHouse()).empty());
  EXPECT_TRUE(test::await(houses.getFloorsData(Sections::first)).empty());
  // A floor's apartments have no empty value to fall back on, so this call raises the same
  // PlainError as it does for a 404 or a 500.
  EXPECT_THROW(test::await(houses.getAppartamentsFloorByIdFloor("1", Sections::first)), PlainError);
  // Caught by hand because the error's fields are checked. ADD_FAILURE records a missing error
  // without leaving the test, so the remaining requests still run and the count of seven below
  // still means something.
  try {
    test::await(flats.getFlatNewById("5"));
    ADD_FAILURE() << "no error raised";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.kind(), HttpError::Kind::Unknown);
    // An empty request tells this error apart from the one raised after a failed call, which has
    // the same kind but carries the caught error's text in `data`.
    EXPECT_TRUE(error.request().data.isEmpty());
    EXPECT_TRUE(error.request().url.isEmpty());
  }
  EXPECT_TRUE(test::await(flats.getAllSections()).empty());
  EXPECT_TRUE(test::await(flats.getApartmentFilter(FilterModel{})).empty());
  EXPECT_EQ(test::await(flats.getFilterData()), nullptr);

  // Seven calls over six paths: the first page and the filtered list both ask /api/flats.
  EXPECT_EQ(server.targets().size(), 7u);
  EXPECT_TRUE(log.messages(kHttpLog).isEmpty()) << log.messages(kHttpLog).join('\n').toStdString();
}

// `path` is the address without its query, the form server.answer() is given. It must be the path
// that `send` asks for, or the arranged status never reaches the request under test.
struct FailureCase {
  const char* name;
  std::string path;
  Send send;
};

// A status outside 200 to 299, or nobody answering.
enum class Failure { NotFound, ServerError, NobodyListening };

// Runs one request against one kind of failure. arrange() has to come first: for NobodyListening
// it builds the second set of repositories, and repositoriesUnderTest() hands out the fixture's
// own until that set exists.
class ClientErrorTest : public ServerRequestsTest,
                        public ::testing::WithParamInterface<std::tuple<FailureCase, Failure>> {
 protected:
  // Arranges the failure; gives the words the caught error's text must hold.
  std::string arrange() {
    const auto& [request, failure] = GetParam();
    switch (failure) {
      case Failure::NotFound: server.answer(request.path, {404, R"({"detail":"Not found."})"}); return "status 404";
      case Failure::ServerError: server.answer(request.path, {500, "{}"}); return "status 500";
      case Failure::NobodyListening: break;
    }
    // Reached for NobodyListening alone, since the two cases above return.
    int port;
    {
      // This server exists just long enough to be given a port. Leaving the scope destroys it, so
      // the address built from the port is well formed but has no listener, and connecting to it
      // fails.
      test::LoopbackServer gone;
      port = gone.port();
    }
    nowhere = std::make_unique<HttpClient>(TovakApp::httpOptions(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    // Built after `nowhere`, since the data sources inside it are constructed from that client.
    target = std::make_unique<Targets>(*nowhere);
    return "connection error";
  }

  Repositories& repositoriesUnderTest() { return target ? target->repositories : repositories; }

 private:
  // `repositories` refers to the two members before it, so they must be declared first. The object
  // stays where it was made, behind a unique_ptr, because a copy's references would still point
  // into the original.
  struct Targets {
    explicit Targets(HttpClient& client)
        : houses(std::make_shared<HouseApiDataSource>(client)), flats(std::make_shared<DataApiFlatsSource>(client)) {}
    HouseRepositoryImpl houses;
    FlatsRepositoryImpl flats;
    Repositories repositories{houses, flats};
  };
  // Declared before `target` so that it is destroyed after the repositories made from it.
  std::unique_ptr<HttpClient> nowhere;
  std::unique_ptr<Targets> target;
};

// Builds names such as houses_not_found from the request's name and the failure. gtest accepts
// letters, digits and underscores here and needs each name to be unique within the suite.
std::string failureCaseName(const ::testing::TestParamInfo<std::tuple<FailureCase, Failure>>& info) {
  // Indexed by the numeric value of Failure, so the words must stay in the order of its
  // enumerators: ServerError is 1 and gives "server_error".
  static const char* const kFailures[] = {"not_found", "server_error", "nobody_listening"};
  return std::string(std::get<0>(info.param).name) + "_" + kFailures[static_cast<int>(std::get<1>(info.param))];
}

// The caller gets a new error, not the one the client raised: its kind is Unknown even for a 404,
// and the original survives as text in request().data. That same text is what the log line holds.
TEST_P(ClientErrorTest, IsLoggedAndRaisedAsAFreshClientErrorCarryingIt) {
  const std::string cause = arrange();
  try {
    test::await(std::get<0>(GetParam()).send(repositoriesUnderTest()));
    // FAIL leaves the test at once. If the call succeeded there would be no error text to compare
    // with the log.
    FAIL() << "no error raised";
  } catch (const HttpError& fresh) {
    EXPECT_EQ(fresh.kind(), HttpError::Kind::Unknown);
    const QString caught = fresh.request().data;
    EXPECT_TRUE(caught.startsWith(QStringLiteral("HttpError ["))) << caught.toStdString();
    EXPECT_TRUE(caught.contains(QString::fromStdString(cause))) << caught.toStdString();
    // Equality with a one-element list checks the wording and also that the failure is logged
    // once, not by both the data source and the repository.
    EXPECT_EQ(log.messages(kHttpLog), QStringList{QStringLiteral("[--- ") + caught + QStringLiteral(" ---]")});
  }
}

// Six requests times three failures give eighteen cases. The apartments of one floor are not among
// them because that request logs a different line and raises a PlainError, as the next suite
// checks.
INSTANTIATE_TEST_SUITE_P(
    Requests, ClientErrorTest,
    ::testing::Combine(::testing::Values(FailureCase{"houses", "/api/building_groups",
                                                     sending([](Repositories& r) { return r.houses.getHouse(); })},
                                         FailureCase{"floors", "/api/floors", sending([](Repositories& r) {
                                                       return r.houses.getFloorsData(Sections::second);
                                                     })},
                                         FailureCase{"one_apartment", "/api/flats/12", sending([](Repositories& r) {
                                                       return r.flats.getFlatNewById("12");
                                                     })},
                                         FailureCase{"first_page", "/api/flats",
                                                     sending([](Repositories& r) { return r.flats.getAllSections(); })},
                                         FailureCase{"filtered_list", "/api/flats", sending([](Repositories& r) {
                                                       return r.flats.getApartmentFilter(FilterModel{});
                                                     })},
                                         FailureCase{"facets", "/api/floors/facets",
                                                     sending([](Repositories& r) { return r.flats.getFilterData(); })}),
                       ::testing::Values(Failure::NotFound, Failure::ServerError, Failure::NobodyListening)),
    failureCaseName);

// The parameter is the HTTP status the server answers with.
class FloorApartmentFailureTest : public ServerRequestsTest, public ::testing::WithParamInterface<int> {};

TEST_P(FloorApartmentFailureTest, WritesItsOwnLineAndRaisesAPlainError) {
  server.answer("/api/floors_masterplan_redesign", {GetParam(), "{}"});
  EXPECT_THROW(test::await(houses.getAppartamentsFloorByIdFloor("108607", Sections::first)), PlainError);
  const QStringList lines = log.messages(kHttpLog);
  // An ASSERT, because lines[0] is read below and an empty list must stop the test here.
  ASSERT_EQ(lines.size(), 1);
  // The start, the end and the path are checked separately, which leaves the host, the port and
  // the rest of the text free to vary. The port belongs to the running server and cannot be
  // written into the expectation.
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[ getAppartamentsFloorByNumberFloor --- HttpError [bad response]: "
                                                 "status %1")
                                      .arg(GetParam())))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("/api/floors_masterplan_redesign?")));
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" ---]")));
}

INSTANTIATE_TEST_SUITE_P(Statuses, FloorApartmentFailureTest, ::testing::Values(404, 500));

// The expected message is not spelled out. The same text is first parsed directly, and the
// repository must then raise and log exactly the message that parse gave.
TEST_F(ServerRequestsTest, AMalformedFloorsAnswerIsLoggedAndRaisedAsAClientError) {
  const char* malformed = R"([{"id": 7, "number": "7"}])";
  std::string parseError;
  try {
    infolistFloorsJson(nlohmann::json::parse(malformed));
  } catch (const RecordError& error) {
    parseError = error.what();
  }
  // Guards the comparison: if the direct parse accepted the record, there would be no message to
  // expect.
  ASSERT_FALSE(parseError.empty());
  server.answer("/api/floors", {200, malformed});

  try {
    test::await(houses.getFloorsData(Sections::first));
    FAIL() << "no error raised";
  } catch (const HttpError& fresh) {
    EXPECT_EQ(fresh.kind(), HttpError::Kind::Unknown);
    // The data is the parser's message alone, with no "HttpError [" in front, because the HTTP
    // exchange itself succeeded.
    EXPECT_EQ(fresh.request().data.toStdString(), parseError);
  }
  EXPECT_EQ(log.messages(kHttpLog),
            QStringList{QStringLiteral("[--- ") + QString::fromStdString(parseError) + QStringLiteral(" ---]")});
}

// Houses differ from floors here: the parser's own JsonTypeError reaches the caller as it is, and
// nothing is logged. The record is refused because its id is the text "469".
TEST_F(ServerRequestsTest, AMalformedHousesAnswerIsRaisedUnchangedWithoutALogLine) {
  server.answer("/api/building_groups", {200, R"([{"id": "469"}])"});
  EXPECT_THROW(test::await(houses.getHouse()), JsonTypeError);
  // Replaces the answer for the same path. An empty array is a valid list of houses, and the
  // earlier failure must not affect the next call.
  server.answer("/api/building_groups", {200, "[]"});
  EXPECT_TRUE(test::await(houses.getHouse()).empty());
  EXPECT_TRUE(log.messages(kHttpLog).isEmpty()) << log.messages(kHttpLog).join('\n').toStdString();
}

TEST_F(ServerRequestsTest, MalformedApartmentAnswersAreRaisedUnchangedWithoutALogLine) {
  // The one-apartment and list answers must be objects.
  server.answer("/api/flats/3", {200, "[]"});
  EXPECT_THROW(test::await(flats.getFlatNewById("3")), JsonTypeError);
  server.answer("/api/flats", {200, "[]"});
  EXPECT_THROW(test::await(flats.getAllSections()), JsonTypeError);
  // The page around the record is well formed, so the error comes from reading the apartment,
  // which has an id and nothing else.
  server.answer("/api/flats", {200, R"({"count": 1, "next": null, "previous": null, "results": [{"id": 1}]})"});
  EXPECT_THROW(test::await(flats.getApartmentFilter(FilterModel{})), JsonTypeError);
  EXPECT_TRUE(log.messages(kHttpLog).isEmpty()) << log.messages(kHttpLog).join('\n').toStdString();
}

// A missing `results` key is read as an empty page. A page that is not an object, or one holding a
// broken record, raises an error instead.
TEST_F(ServerRequestsTest, APageWithoutResultsGivesAnEmptyList) {
  server.answer("/api/flats", {200, R"({"count": 0, "next": null, "previous": null})"});
  EXPECT_TRUE(test::await(flats.getAllSections()).empty());
}

TEST_F(ServerRequestsTest, TheFacetsAnswerIsLoggedWholeBeforeItIsParsed) {
  server.answer("/api/floors/facets", {200, R"({"facets": [{"name": "floor", "range": {"min": 2, "max": 16.5}}]})"});
  // `count` is missing: the parse fails, but the answer is in the log.
  EXPECT_THROW(test::await(flats.getFilterData()), JsonTypeError);
  const QStringList lines = log.messages(kHttpLog);
  ASSERT_EQ(lines.size(), 1);
  // Both sides are parsed before they are compared, so spacing and key order in the logged text do
  // not matter, but a missing or changed value does.
  EXPECT_EQ(nlohmann::json::parse(lines[0].toStdString()),
            nlohmann::json::parse(R"({"facets": [{"name": "floor", "range": {"min": 2, "max": 16.5}}]})"));

  // Without this, the line from the failed parse would still be counted in the last check, which
  // expects one line for the second answer.
  log.clear();
  server.answer("/api/floors/facets",
                {200, R"({"facets": [{"name": "room", "choices": ["1", "2"], "range": null}], "count": 4})"});
  // A null range is accepted for a facet that lists choices, as "room" does here.
  const FilterDataModelPtr model = test::await(flats.getFilterData());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->count, 4);
  ASSERT_EQ(model->facets.size(), 1u);
  EXPECT_EQ(model->facets[0]->name, "room");
  // A good answer is logged once too, so the line records the answer and is not a sign of failure.
  EXPECT_EQ(log.messages(kHttpLog).size(), 1);
}

}  // namespace
}  // namespace tovak
