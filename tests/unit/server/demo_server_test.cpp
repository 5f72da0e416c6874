// The demo sales server, run in-process on loopback and read through the
// kiosk's own repositories: every answer must make records, the numbering
// must be the one the outline tables expect, and the list must filter the
// way the kiosk asks.

#include "demo_server.h"
#include "services/apartment_link/apartment_link.h"
#include "src/domain/models/article.h"
#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"
#include "support/event_loop.h"
#include "tovak_app.h"

#include <QUrl>
#include <QXmlStreamReader>

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace tovak {
namespace {

// Runs the demo server on a thread of its own and checks its answers through the kiosk's
// repositories, with a plain HTTP client for the public page. One server serves a whole suite,
// while each test gets its own client and repositories pointed at the server's port. Many checks
// compare an answer with everything(), the full list of apartments on sale, so that list is the
// common yardstick for floors, filters, prices and facets. The outline numbering is worked out
// separately in outlineNumbers. The server's log lines cross threads and are read only under the
// mutex.
class RunningDemoServer {
 public:
  RunningDemoServer()
      : server_([this](const std::string& line) {
          // Runs on the server's side while a test may be reading the lines, hence the lock.
          std::lock_guard lock(mutex_);
          lines_.push_back(line);
        }) {
    // Port 0 lets the system pick a free port. Binding here, before the thread starts, means the
    // port is known by the time baseUrl is called.
    port_ = server_.bind(0);
    // listen blocks until the server is stopped, so it needs its own thread. The loop below holds
    // the constructor until the server runs, so no test sends a request too early.
    thread_ = std::thread([this] { server_.listen(); });
    while (!server_.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~RunningDemoServer() {
    // stop makes listen return and only then can join finish. Both must come before the members
    // go: destroying a thread that was not joined ends the program, and the log callback uses
    // mutex_ and lines_.
    server_.stop();
    thread_.join();
  }

  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  // Returns a copy made under the lock, so the caller can walk it while the server goes on
  // logging.
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  demo::DemoServer server_;
  int port_ = -1;
  std::thread thread_;
  // mutable because lines() is const and still has to lock it.
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class DemoServerTest : public ::testing::Test {
 protected:
  // Runs once before the first test of a suite. The parameterized suite below inherits it and so
  // starts and stops a server of its own, using the same pointer in turn.
  static void SetUpTestSuite() { server_ = new RunningDemoServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // Every apartment on sale, through the filtered list with nothing chosen.
  std::vector<FlatNewInfo> everything() { return test::await(flats.getApartmentFilter(FilterModel{})); }

  // Static because it is set before any fixture object exists.
  static RunningDemoServer* server_;
  // Reads server_ for each new fixture object, which works because the suite's setup has already
  // run. The client is declared before the repositories whose sources are built on it.
  HttpClient client{TovakApp::httpOptions(server_->baseUrl())};
  HouseRepositoryImpl houses{std::make_shared<HouseApiDataSource>(client)};
  FlatsRepositoryImpl flats{std::make_shared<DataApiFlatsSource>(client)};
};

RunningDemoServer* DemoServerTest::server_ = nullptr;

// The apartment numbers of a floor as the outline tables number them.
std::set<std::int64_t> outlineNumbers(Sections section, std::int64_t floor) {
  std::set<std::int64_t> numbers;
  // Floor 1 has no apartments, and a floor outside 2 to 16 gives the empty set as well.
  if (floor < 2 || floor > 16) return numbers;
  if (section == Sections::first) {
    if (floor == 16) {
      // The top floor breaks the pattern: nine apartments, 183 to 191, instead of thirteen.
      for (int number = 183; number <= 191; ++number) numbers.insert(number);
    } else {
      // Thirteen to a floor: floor 2 has 1 to 13, and floor 15 ends at 13 * 13 + 13 = 182, just
      // before the top floor's 183.
      for (int place = 1; place <= 13; ++place) numbers.insert(13 * (floor - 2) + place);
    }
  } else {
    if (floor == 16) {
      // Listed one by one because the numbers are not consecutive: 305 is not among them.
      numbers = {304, 306, 307, 308};
    } else {
      // Goes on after the first section's 191, eight to a floor: floor 2 has 192 to 199, and floor
      // 15 ends at 191 + 104 + 8 = 303.
      for (int place = 1; place <= 8; ++place) numbers.insert(191 + 8 * (floor - 2) + place);
    }
  }
  return numbers;
}

TEST_F(DemoServerTest, TheHouseIsOneOfTheOutlineTable) {
  const std::vector<InfoHouse> list = test::await(houses.getHouse());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, 469);
}

TEST_F(DemoServerTest, EachSectionListsSixteenFloorsWhoseApartmentsFollowTheOutlineNumbering) {
  std::size_t listed = 0;
  for (Sections section : {Sections::first, Sections::second}) {
    const std::vector<Floorinfo> floors = test::await(houses.getFloorsData(section));
    ASSERT_EQ(floors.size(), 16u);
    std::set<QString> ids;
    for (std::size_t index = 0; index < floors.size(); ++index) {
      const Floorinfo& floor = floors[index];
      // Floors come in ascending order from 1, so index 5 is floor 6.
      EXPECT_EQ(floor.number, static_cast<std::int64_t>(index) + 1);
      ids.insert(floor.id);
      const InfoApartmentPtr apartments = test::await(houses.getAppartamentsFloorByIdFloor(floor.id, section));
      EXPECT_EQ(apartments->number, floor.number);
      EXPECT_EQ(static_cast<std::int64_t>(apartments->flat_set.size()), floor.flat_count);
      EXPECT_EQ(apartments->count, floor.flat_count);
      const std::set<std::int64_t> expected = outlineNumbers(section, floor.number);
      for (const FlatSetPtr& flat : apartments->flat_set) {
        // Checks membership, not equality, because sold apartments are left out of the floor's
        // answer.
        EXPECT_TRUE(expected.count(flat->number)) << "apartment " << flat->number << " on floor " << floor.number;
        // The article must name the section too: the part read from it equals the digit used for
        // the section's assets.
        EXPECT_EQ(getNumberHome(flat->article), QString::number(sectionAssetDigit(section)));
      }
      // Most of each floor is still on sale.
      if (floor.number > 1) {
        // Doubling avoids a rounded half: of 13 apartments at least 7 must be on sale, since 6 * 2
        // = 12 is less than 13.
        EXPECT_GE(apartments->flat_set.size() * 2, expected.size());
      }
      listed += apartments->flat_set.size();
    }
    // A set drops duplicates, so 16 entries mean that no id repeats within the section.
    EXPECT_EQ(ids.size(), 16u) << "floor ids repeat";
    EXPECT_EQ(floors[0].flat_count, 0) << "floor 1 holds no apartments";
  }
  // The floors of both sections together must hold as many apartments as the filtered list, so
  // neither source leaves out what the other offers.
  EXPECT_EQ(listed, everything().size());
}

TEST_F(DemoServerTest, AnotherSectionsFloorIsNotFound) {
  // Entry 5 is floor 6 of the first section. Its id exists, but it is asked for under the second
  // section.
  const std::vector<Floorinfo> first = test::await(houses.getFloorsData(Sections::first));
  // An empty answer: the kiosk turns it into its floor error.
  EXPECT_THROW(test::await(houses.getAppartamentsFloorByIdFloor(first[5].id, Sections::second)), IndexError);
}

TEST_F(DemoServerTest, TheFirstPageHoldsFiftyApartmentsEachOpeningItsCard) {
  const std::vector<FlatNewInfo> page = test::await(flats.getAllSections());
  // Must stop the test on failure, because index 49 is read below.
  ASSERT_EQ(page.size(), 50u);
  const std::vector<FlatNewInfo> all = everything();
  EXPECT_GT(all.size(), 200u);
  for (std::size_t index : {std::size_t{0}, std::size_t{17}, std::size_t{49}}) {
    // The page has to follow the order of the full list; the start, a middle place and the end are
    // sampled.
    EXPECT_EQ(page[index].id, all[index].id);
    const FlatNewInfo card = test::await(flats.getFlatNewById(QString::number(page[index].id)));
    EXPECT_EQ(card.id, page[index].id);
    EXPECT_EQ(card.number, page[index].number);
    EXPECT_EQ(card.actual_price, page[index].actual_price);
    // The plan's address is absolute and leads back to this same server.
    EXPECT_TRUE(card.big_layout.startsWith(server_->baseUrl() + QStringLiteral("/plans/")))
        << card.big_layout.toStdString();
  }
  // A sold or unknown apartment has no card.
  EXPECT_THROW(test::await(flats.getFlatNewById(QStringLiteral("1"))), HttpError);
}

TEST_F(DemoServerTest, TheDataLooksLikeARealBuilding) {
  const std::vector<FlatNewInfo> all = everything();
  std::map<std::int64_t, int> byRooms;
  for (const FlatNewInfo& flat : all) {
    ++byRooms[flat.room];
    EXPECT_GE(flat.area, 24.0);
    EXPECT_LE(flat.area, 120.0);
    EXPECT_EQ(flat.studio, flat.room == 0);
    EXPECT_LE(flat.actual_price, flat.price);
    // The price per metre follows the discounted price, and the tolerance of 1 leaves room for
    // rounding.
    EXPECT_NEAR(static_cast<double>(flat.actual_ppm), static_cast<double>(flat.actual_price) / flat.area, 1.0);
  }
  // A room count that never occurred reads as 0 from the map and fails here.
  for (std::int64_t rooms = 0; rooms <= 4; ++rooms) EXPECT_GT(byRooms[rooms], 10) << rooms << " rooms";
  // The same layout costs more higher up.
  auto priceOf = [&](std::int64_t number) {
    // Gives no value for a number that is not on sale, so the loop below can skip it.
    auto found = std::find_if(all.begin(), all.end(), [&](const FlatNewInfo& f) { return f.number == number; });
    return found == all.end() ? std::optional<std::int64_t>() : std::optional<std::int64_t>(found->price);
  };
  int compared = 0;
  // Adding 13 gives the same place one floor up, for example 5 and 18. Stopping at 182 keeps both
  // numbers on the regular floors 2 to 15, as 183 begins the differently numbered top floor.
  for (std::int64_t number = 1; number + 13 <= 182; ++number) {
    if (auto low = priceOf(number), high = priceOf(number + 13); low && high) {
      EXPECT_LT(*low, *high) << number;
      ++compared;
    }
  }
  // The loop tries 169 pairs and skips those with a sold apartment. This keeps it from passing
  // with few or no pairs compared.
  EXPECT_GT(compared, 100);
}

// One row of the filter table: the filter goes to the server, and matches states the same
// condition in plain code. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct SearchCase {
  const char* name;
  FilterModel filter;
  std::function<bool(const FlatNewInfo&)> matches;
};

// Builds the shared list that FilterModel holds, keeping the keys in the order given.
FilterModel::RoomKeys roomKeys(std::initializer_list<const char*> keys) {
  auto list = std::make_shared<std::vector<QString>>();
  for (const char* key : keys) list->push_back(QString::fromUtf8(key));
  return list;
}

class DemoSearchTest : public DemoServerTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(DemoSearchTest, GivesExactlyTheMatchingApartments) {
  // The expected ids come from the full list in its own order, so the comparison at the end also
  // requires that filtering does not reorder.
  const std::vector<FlatNewInfo> all = everything();
  std::vector<std::int64_t> expected;
  for (const FlatNewInfo& flat : all)
    if (GetParam().matches(flat)) expected.push_back(flat.id);
  std::vector<std::int64_t> found;
  for (const FlatNewInfo& flat : test::await(flats.getApartmentFilter(GetParam().filter))) found.push_back(flat.id);
  // These two checks keep a case from proving nothing: a filter that finds no apartment, or one
  // that the server ignores, fails here.
  EXPECT_FALSE(found.empty());
  EXPECT_LT(found.size(), all.size());
  EXPECT_EQ(found, expected);
}

// The FilterModel fields are given by position, and the upper price comes before the lower one:
// 9000000.0, 7000000.5 means from 7000000.5 to 9000000. The floors come in the usual order, lower
// first. Empty braces leave a price end unset.
INSTANTIATE_TEST_SUITE_P(
    Filters, DemoSearchTest,
    ::testing::Values(
        SearchCase{"studios", FilterModel{roomKeys({"0"})}, [](const FlatNewInfo& f) { return f.room == 0; }},
        SearchCase{"two_and_three_rooms", FilterModel{roomKeys({"3", "2"})},
                   [](const FlatNewInfo& f) { return f.room == 2 || f.room == 3; }},
        SearchCase{"four_rooms_and_more", FilterModel{roomKeys({"4"})},
                   [](const FlatNewInfo& f) { return f.room >= 4; }},
        SearchCase{"euro_layouts", FilterModel{nullptr, true}, [](const FlatNewInfo& f) { return f.euro; }},
        SearchCase{"floors_three_to_five", FilterModel{nullptr, false, {}, {}, 3, 5},
                   [](const FlatNewInfo& f) { return f.floor.toInt() >= 3 && f.floor.toInt() <= 5; }},
        SearchCase{"price_range", FilterModel{nullptr, false, 9000000.0, 7000000.5},
                   [](const FlatNewInfo& f) { return f.actual_price >= 7000000.5 && f.actual_price <= 9000000; }},
        SearchCase{"everything_chosen", FilterModel{roomKeys({"1", "2"}), false, 15000000.0, 0.0, 10, 16},
                   [](const FlatNewInfo& f) {
                     // The filter's lower price 0 and upper floor 16 are not repeated here,
                     // because neither excludes an apartment of this building.
                     return (f.room == 1 || f.room == 2) && f.floor.toInt() >= 10 && f.actual_price <= 15000000;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoServerTest, AnUnknownRoomKindIsRefused) {
  // A room key the server does not know is an HTTP error, not an empty result.
  EXPECT_THROW(test::await(flats.getApartmentFilter(FilterModel{roomKeys({"9"})})), HttpError);
}

TEST_F(DemoServerTest, TheFacetsSitWhereTheFilterDialogReadsThem) {
  const FilterDataModelPtr model = test::await(flats.getFilterData());
  ASSERT_NE(model, nullptr);
  // Facets are found by position, the last one read here being 17, so at least 18 must be present.
  // Inserting one in the middle would shift the others.
  ASSERT_GE(model->facets.size(), 18u);
  const std::vector<FlatNewInfo> all = everything();
  EXPECT_EQ(model->count, static_cast<std::int64_t>(all.size()));

  EXPECT_EQ(model->facets[4]->name, "building");
  EXPECT_FALSE(model->facets[4]->choices->empty());

  ASSERT_NE(model->facets[6]->range, nullptr);
  // Starts at 2 because floor 1 holds no apartments.
  EXPECT_EQ(model->facets[6]->range->min, 2.0);
  EXPECT_EQ(model->facets[6]->range->max, 16.0);

  const std::vector<nlohmann::json>& rooms = *model->facets[14]->choices;
  ASSERT_EQ(rooms.size(), 6u);
  for (std::size_t index = 0; index < rooms.size(); ++index) {
    ASSERT_TRUE(rooms[index].is_string());
    // The first five choices are the room counts "0" to "4" as strings, not numbers. The sixth has
    // only to be a string.
    if (index < 5) {
      EXPECT_EQ(rooms[index], std::to_string(index));
    }
  }

  ASSERT_NE(model->facets[17]->range, nullptr);
  // The price range must be exactly the lowest and highest discounted price on sale, so it is
  // worked out again from the full list.
  auto [cheapest, dearest] = std::minmax_element(
      all.begin(), all.end(), [](const auto& a, const auto& b) { return a.actual_price < b.actual_price; });
  EXPECT_EQ(model->facets[17]->range->min, static_cast<double>(cheapest->actual_price));
  EXPECT_EQ(model->facets[17]->range->max, static_cast<double>(dearest->actual_price));
}

TEST_F(DemoServerTest, PlansAreWrittenTheWayVectorEditorsExportThem) {
  const std::vector<FlatNewInfo> page = test::await(flats.getAllSections());
  // Two plans stand for all: those of the first and the last apartment on the page.
  for (const FlatNewInfo& flat : {page.front(), page.back()}) {
    const HttpResponse plan = test::await(client.getBytes(QUrl(flat.big_layout)));
    QXmlStreamReader reader(plan.body);
    // depthInGroup counts the groups open at the moment, while groups counts those seen in total.
    int patterns = 0, groups = 0, classedShapesInGroups = 0, depthInGroup = 0;
    QString style;
    while (!reader.atEnd()) {
      reader.readNext();
      if (reader.isStartElement()) {
        if (reader.name() == QLatin1String("style"))
          style = reader.readElementText();
        else if (reader.name() == QLatin1String("pattern"))
          ++patterns;
        else if (reader.name() == QLatin1String("g"))
          ++groups, ++depthInGroup;
        else if (depthInGroup > 0 && reader.attributes().hasAttribute(QLatin1String("class")))
          ++classedShapesInGroups;
      } else if (reader.isEndElement() && reader.name() == QLatin1String("g")) {
        // Shapes are counted only while a group is open. A classed path inside two nested groups
        // adds one shape and two groups, and a path after both have closed adds none.
        --depthInGroup;
      }
    }
    // The loop also ends when the reader meets broken XML, so the counts mean something only once
    // this has passed.
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // The line break and tab before the first class are part of what is checked: the same rules on
    // one line would fail.
    EXPECT_TRUE(style.contains(QStringLiteral("\n\t.st0{"))) << style.toStdString();
    EXPECT_GE(patterns, 2);
    EXPECT_GE(groups, 4);
    EXPECT_GE(classedShapesInGroups, 10);
  }
}

// Where the QR code on a demo card leads: the apartment's own page, with the
// plan the kiosk shows; a sold apartment's page says it is gone.
TEST_F(DemoServerTest, TheApartmentsPublicPageShowsItsFiguresAndPlan) {
  const std::vector<FlatNewInfo> page = test::await(flats.getAllSections());
  ASSERT_FALSE(page.empty());
  const FlatNewInfo& flat = page.front();
  // The {id} in the template is replaced by the apartment's own when addressFor builds the
  // address.
  const std::variant<ApartmentLink, QString> link = ApartmentLink::parse(server_->baseUrl() + "/flats/{id}");
  ASSERT_TRUE(std::holds_alternative<ApartmentLink>(link));
  const QUrl address(*std::get<ApartmentLink>(link).addressFor(flat));
  // A plain client is used here because the test looks at the status and the content type
  // themselves.
  httplib::Client client("127.0.0.1", address.port());
  const auto answer = client.Get(address.path().toStdString());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->get_header_value("Content-Type"), "text/html; charset=utf-8");

  // The page read as XML: every element closed, every text escaped.
  QXmlStreamReader reader(QByteArray::fromStdString(answer->body));
  QString heading, plan, script;
  QStringList facts;
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement()) continue;
    // readElementText leaves the reader at the end of that element, so the tests below it do not
    // match for the same one. It also reports an error if the element holds child elements, so
    // headings and facts must be bare text.
    if (reader.name() == QLatin1String("h1")) heading = reader.readElementText();
    if (reader.name() == QLatin1String("dd")) facts << reader.readElementText();
    if (reader.name() == QLatin1String("img")) plan = reader.attributes().value("src").toString();
    if (reader.name() == QLatin1String("script")) script = "a script";
  }
  ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  EXPECT_EQ(heading, QStringLiteral("Квартира № %1").arg(flat.number));
  // The order is fixed: kind, area, floor, price. The count is asserted first because each is read
  // by index.
  ASSERT_EQ(facts.size(), 4) << facts.join(" | ").toStdString();
  // Studio wins over euro, and euro over the plain room count: a euro layout with 2 rooms reads
  // "Евро-2".
  EXPECT_EQ(facts[0], flat.studio ? QStringLiteral("Студия")
                      : flat.euro ? QStringLiteral("Евро-%1").arg(flat.room)
                                  : QStringLiteral("%1-комнатная").arg(flat.room));
  // One decimal with a comma, even for a whole area: 45 is written as "45,0".
  EXPECT_EQ(facts[1], QString::number(flat.area, 'f', 1).replace('.', ',') + QStringLiteral(" м²"));
  EXPECT_EQ(facts[2], QStringLiteral("%1 из 16").arg(flat.floor));
  // Drops the spaces that group the digits, so "7 500 000 ₽" is compared as "7500000₽".
  EXPECT_EQ(facts[3].remove(' '), QStringLiteral("%1₽").arg(flat.actual_price));
  EXPECT_TRUE(script.isEmpty());
  // The page names the plan by path only, without host and port, while the card holds the full
  // address.
  EXPECT_EQ(plan, QUrl(flat.big_layout).path()) << "the plan the card shows";
  const auto planAnswer = client.Get(plan.toStdString());
  ASSERT_TRUE(planAnswer);
  EXPECT_EQ(planAnswer->status, 200);

  // The same id that gave no card above gives a 404 here, but with a page that a visitor can read.
  const auto gone = client.Get("/flats/1");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->status, 404);
  EXPECT_NE(gone->body.find("Квартира не найдена"), std::string::npos);
}

TEST_F(DemoServerTest, SeveralRequestsMayBeUnderWayAtOnce) {
  // All four requests are started before any is awaited, and they are awaited in the reverse
  // order. Each future must get its own answer whichever finishes first.
  auto first = houses.getFloorsData(Sections::first);
  auto second = houses.getFloorsData(Sections::second);
  auto facets = flats.getFilterData();
  auto page = flats.getAllSections();
  EXPECT_EQ(test::await(std::move(page)).size(), 50u);
  EXPECT_NE(test::await(std::move(facets)), nullptr);
  // The two floor lists differ in their first id, so answers swapped between the sections would
  // show.
  EXPECT_EQ(test::await(std::move(second)).front().id, QStringLiteral("108501"));
  EXPECT_EQ(test::await(std::move(first)).front().id, QStringLiteral("108601"));
}

TEST_F(DemoServerTest, EachRequestServedIsLogged) {
  test::await(houses.getFloorsData(Sections::second));
  // A line holds the method, the path with its full query, the protocol and the status.
  const std::string expected =
      "GET /api/floors?order=actual_price&project=dom-na-tovak&phase=&building=631&building_group=91&section=1085 "
      "HTTP/1.1 200";
  // The line is written once the answer has gone out.
  EXPECT_TRUE(test::waitUntil([&] {
    // Takes a fresh copy on each try. The line must be the last one because this test sends a
    // single request, and the empty check keeps back() from being called on an empty list.
    const std::vector<std::string> lines = server_->lines();
    return !lines.empty() && lines.back() == expected;
  }));
}

}  // namespace
}  // namespace tovak
