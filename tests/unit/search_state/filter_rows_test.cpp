// The filter dialog's rows and the list page's texts without a window: the
// fields' text operations, the handles' places, the room toggles, the dialog
// against a sales server on loopback (facets, restored choices, the request
// that "Применить" sends), and the list entries' texts and order.

#include "http/http_client.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"
#include "src/data/datasources/data_api_flats_source.h"
#include "src/data/datasources/house_api_data_source.h"
#include "src/presintation/pages/apartment_selection_page/apartment_info_bloc.h"
#include "src/presintation/pages/apartment_selection_page/apartment_list_model.h"
#include "src/presintation/pages/apartment_selection_page/apartment_selection_screen_state.h"
#include "src/presintation/pages/apartment_selection_page/apartment_sort_cubit.h"
#include "src/presintation/pages/apartment_selection_page/filter_data_bloc.h"
#include "src/presintation/pages/apartment_selection_page/filter_menu_dialog_state.h"
#include "src/presintation/pages/apartment_selection_page/filter_rows.h"
#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"

#include "sales_server_on_loopback.h"
#include "support/event_loop.h"
#include "support/loopback_server.h"
#include "support/samples.h"

#include <gtest/gtest.h>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// Checks the filter dialog and the list page from the smallest parts outwards: first the text
// functions alone, then a dialog that loads its facets from a loopback server, then the list page
// sharing that dialog's state, and last the texts of list entries. The dialog tests share three
// state holders through a service scope. What a dialog saves is read back from bloc->filter(), or
// from the query that the server received, and it outlives the dialog. Saves and answers arrive
// through the event loop, so the tests spin or wait between an action and the check on it.
TEST(FilterTextOperations, AFieldKeepsWhatIsBeforeTheFirstPoint) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"735.0", "735"}, {"5", "5"}, {"7.9", "7"}, {"", ""}, {"abc", "abc"}, {"7,5", "7,5"}, {"1.2.3", "1"},
      {"4850000.0", "4850000"},
  };
  for (const auto& [text, kept] : cases) EXPECT_EQ(filter_rows::cutAtPoint(text), kept) << text.toStdString();
}

// Both readers give an optional, so a text that is no number is told apart from a real 0. The
// dialog relies on this to send nothing for such a text.
TEST(FilterTextOperations, NumbersAreReadStrictly) {
  EXPECT_EQ(filter_rows::readReal("735"), 735.0);
  EXPECT_EQ(filter_rows::readReal("7.5"), 7.5);
  // The words "nan" and "inf" are listed because common number parsers accept them, and neither
  // could stand as a price.
  for (const QString text : {"", "abc", "7,5", "7a", "nan", "inf"})
    EXPECT_FALSE(filter_rows::readReal(text).has_value()) << text.toStdString();
  EXPECT_EQ(filter_rows::readWhole("16"), 16);
  // "7.9" is refused here, not truncated. A floor typed that way is saved as 7 only because the
  // field cuts the text at the point before it is read.
  for (const QString text : {"", "7.9", "x", "7,0"})
    EXPECT_FALSE(filter_rows::readWhole(text).has_value()) << text.toStdString();
  // A whole real keeps one decimal, and a large one is written out without an exponent. The
  // request carries prices in this form, as in price_0=6000000.0.
  EXPECT_EQ(filter_rows::realText(12), "12.0");
  EXPECT_EQ(filter_rows::realText(7.5), "7.5");
  EXPECT_EQ(filter_rows::realText(15200000), "15200000.0");
  EXPECT_EQ(filter_rows::realText(5000000), "5000000.0");
  EXPECT_EQ(filter_rows::realText(7350000.5), "7350000.5");
}

TEST(FilterTextOperations, HandlesStandClampedAndAtTheirEndForNoNumber) {
  // The flag lower says which end of the range the handle takes when the text holds no number.
  struct Case {
    QString text;
    bool lower;
    double at;
  };
  // The range is 1 to 16. "abc" gives 1 for the lower handle, while an empty text gives 16 for the
  // upper one. Numbers are clamped on both sides whichever handle it is: "99" gives 16 even for
  // the lower handle and "-3" gives 1 even for the upper.
  const std::vector<Case> cases = {
      {"5", true, 5},   {"0", true, 1},    {"99", true, 16}, {"abc", true, 1},
      {"5", false, 5},  {"99", false, 16}, {"", false, 16},  {"-3", false, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(filter_rows::handleAt(c.text, 1, 16, c.lower), c.at) << c.text.toStdString() << " " << c.lower;
}

// The server, the repositories and lastListQuery() come from the base class. Bases are constructed
// before members, so the holders below can take flats and houses in their initialisers.
class FilterRowsTest : public ::testing::Test, protected test::SalesServerOnLoopback {
 protected:
  // The answers and the three holders have to be in place before a dialog is built, since the
  // dialog gets nothing but the scope. The tests keep the same pointers and so see what the dialog
  // changes.
  void SetUp() override {
    server.answer("/api/flats", {200, test::sampleText("result_page.json")});
    server.answer("/api/floors/facets", {200, test::sampleText("facets.json")});
    scope.provideValue<ApartmentInfoBloc>(bloc);
    scope.provideValue<FilterDataBloc>(facets);
    scope.provideValue<ApartmentSortCubit>(sort);
  }

  // A dialog opened, with its rows built from the facets.
  std::unique_ptr<FilterMenuDialogState> open() {
    auto dialog = std::make_unique<FilterMenuDialogState>(scope);
    // An EXPECT, because a gtest ASSERT needs a function that returns void. On a timeout the
    // dialog is still returned and the test goes on with a failure recorded.
    EXPECT_TRUE(test::waitUntil([&] { return !dialog->loading(); }));
    return dialog;
  }

  // Waits for a new request and for the loaded state together. The count alone would be met before
  // the answer has been taken in, and the loaded state alone may be left over from an earlier
  // list. The count is therefore taken before apply() is called.
  void applyAndWait(FilterMenuDialogState& dialog) {
    const std::size_t before = server.targets().size();
    dialog.apply();
    ASSERT_TRUE(test::waitUntil([&] {
      return server.targets().size() > before && std::holds_alternative<LoadedApartmentState>(bloc->state());
    }));
  }

  std::shared_ptr<ApartmentInfoBloc> bloc = std::make_shared<ApartmentInfoBloc>(flats, houses);
  std::shared_ptr<FilterDataBloc> facets = std::make_shared<FilterDataBloc>(flats);
  std::shared_ptr<ApartmentSortCubit> sort = std::make_shared<ApartmentSortCubit>();
  // Declared last, so it is destroyed before the fixture's pointers to the holders.
  ServiceScope scope;
};

TEST_F(FilterRowsTest, TheRowsStartAtTheFacetRangesAndTheRoomLabels) {
  auto dialog = open();
  // Prices are shown as reals and floors as whole numbers, although both rows take their ends from
  // the facets.
  EXPECT_EQ(dialog->price()->fromText(), "4850000.0");
  EXPECT_EQ(dialog->price()->toText(), "15200000.0");
  EXPECT_EQ(dialog->floor()->fromText(), "1");
  EXPECT_EQ(dialog->floor()->toText(), "16");
  FilterRoomWidgetState& rooms = *dialog->rooms();
  // Labels are read through the model's index and role, the way a view gets them. The row number
  // is also what toggle() takes: row 2 is "2 комн." and row 4 is the last one.
  QStringList labels;
  for (int row = 0; row < rooms.rowCount(); ++row)
    labels << rooms.data(rooms.index(row), FilterRoomWidgetState::LabelRole).toString();
  EXPECT_EQ(labels, (QStringList{"Студия", "1 комн.", "2 комн.", "3 комн.", "4 комн.+"}));
  EXPECT_EQ(dialog->sortLabels(), (QStringList{"По возрастанию цены", "По убыванию цены"}));
}

TEST_F(FilterRowsTest, TogglesSaveTheirKeysInOrderAndTheLastOneIsTheEuroMarkAlone) {
  auto dialog = open();
  FilterRoomWidgetState& rooms = *dialog->rooms();
  // Row 2 is switched on before row 1 to show that the keys keep the order of toggling and are not
  // sorted by row.
  rooms.toggle(2);
  rooms.toggle(1);
  test::spin(10ms);
  // An ASSERT, because the list is dereferenced two lines further on.
  ASSERT_NE(bloc->filter().roomKeys, nullptr);
  // Both sides are pointers, so this compares identity. A copy holding equal keys would fail.
  EXPECT_EQ(bloc->filter().roomKeys, rooms.roomKeys()) << "the row's own list";
  EXPECT_EQ(*bloc->filter().roomKeys, (std::vector<QString>{"2", "1"}));
  rooms.toggle(4);
  test::spin(10ms);
  EXPECT_EQ(*bloc->filter().roomKeys, (std::vector<QString>{"2", "1"})) << "the last toggle adds no key";
  EXPECT_TRUE(bloc->filter().euroLayout);
  EXPECT_TRUE(rooms.data(rooms.index(4), FilterRoomWidgetState::CheckedRole).toBool());
  // A second toggle switches a row off: removing "2" from {"2", "1"} leaves {"1"}, and row 4
  // clears euroLayout without touching the keys.
  rooms.toggle(2);
  rooms.toggle(4);
  test::spin(10ms);
  EXPECT_EQ(*bloc->filter().roomKeys, (std::vector<QString>{"1"}));
  EXPECT_FALSE(bloc->filter().euroLayout);
  EXPECT_FALSE(rooms.isOn(2));
}

TEST_F(FilterRowsTest, UpdatesCutTheTextAndSaveBothEndsOrNothing) {
  auto dialog = open();
  FilterRangeRow& price = *dialog->price();
  // Moving the handle writes the field's text too: 5000000.0 becomes "5000000" once cut at the
  // point, and is saved as the real 5000000.0. The other end is saved in the same step, though
  // nobody has touched it.
  price.moveFirst(5000000.0);
  test::spin(10ms);
  EXPECT_EQ(price.fromText(), "5000000");
  EXPECT_EQ(bloc->filter().priceFrom, 5000000.0);
  EXPECT_EQ(bloc->filter().priceTo, 15200000.0) << "the to field's text, read as a real";

  FilterRangeRow& floor = *dialog->floor();
  // The cut drops the fraction and does not round, so 7.9 gives floor 7.
  floor.updateFrom("7.9");
  test::spin(10ms);
  EXPECT_EQ(floor.fromText(), "7");
  EXPECT_EQ(bloc->filter().floorFrom, 7);
  EXPECT_EQ(bloc->filter().floorTo, 16);

  // Letters and a comma are kept in the field but send nothing.
  for (const QString text : {"abc", "7,5", ""}) {
    // Each of these texts makes its end unreadable, so the row saves neither end and the filter
    // keeps 15200000.0 and 16 from the saves above. The loop leaves both to fields empty.
    price.updateTo(text);
    floor.updateTo(text);
  }
  test::spin(10ms);
  EXPECT_EQ(bloc->filter().priceTo, 15200000.0);
  EXPECT_EQ(bloc->filter().floorTo, 16);
  EXPECT_EQ(floor.secondValue(), 16) << "a text that is no number draws the handle at the end";
  // Drawing and saving part ways here: 99 is a valid number and goes into the filter unchanged,
  // while the handle stops at 16, the end of the range.
  floor.updateTo("99");
  test::spin(10ms);
  EXPECT_EQ(floor.secondValue(), 16) << "drawn clamped to the range";
  EXPECT_EQ(bloc->filter().floorTo, 99) << "saved as typed";
  // Each handle follows its own field alone, so a from value of 12 may stand above a to value of
  // 4.
  floor.updateFrom("12");
  floor.updateTo("4");
  EXPECT_EQ(floor.firstValue(), 12) << "from above to swaps nothing";
  EXPECT_EQ(floor.secondValue(), 4);
}

TEST_F(FilterRowsTest, ApplyRequestsTheListWithTheChoicesAndCloses) {
  auto dialog = open();
  int closes = 0;
  QObject::connect(dialog.get(), &FilterMenuDialogState::closeRequested, [&] { ++closes; });
  dialog->rooms()->toggle(2);
  dialog->rooms()->toggle(1);
  // The field cuts this to "6000000", and the request writes the saved real as 6000000.0 again.
  dialog->price()->updateFrom("6000000.0");
  dialog->floor()->updateTo("9");
  applyAndWait(*dialog);
  EXPECT_EQ(closes, 1);
  // The rooms come in toggle order with their comma encoded as %2C. floor_0=1 and
  // price_1=15200000.0 were not edited: they are the facet ends, saved along with the end that
  // was. The building and euro keys stay in the query with empty values.
  EXPECT_EQ(lastListQuery(),
            "filter_type=price&project=dom-na-tovak&room=2%2C1&building=&floor_0=1&floor_1=9&price_0=6000000.0&"
            "price_1=15200000.0&euro=");
}

TEST_F(FilterRowsTest, AReopenedDialogShowsTheSavedChoicesAndKeepsThemOnTheNextSave) {
  {
    // This dialog lives only inside the block, so whatever the next one shows must have come from
    // the shared bloc.
    auto first = open();
    first->rooms()->toggle(3);
    first->rooms()->toggle(4);
    first->price()->updateFrom("6000000");
    first->floor()->updateFrom("3");
    applyAndWait(*first);
  }
  auto again = open();
  FilterRoomWidgetState& rooms = *again->rooms();
  EXPECT_TRUE(rooms.isOn(3));
  EXPECT_TRUE(rooms.isOn(4));
  EXPECT_FALSE(rooms.isOn(1));
  // Typed as "6000000", but restored from the saved real and so shown with its decimal. The floor
  // was saved as a whole number and comes back as "3".
  EXPECT_EQ(again->price()->fromText(), "6000000.0");
  EXPECT_EQ(again->floor()->fromText(), "3");
  EXPECT_EQ(again->floor()->toText(), "16");

  rooms.toggle(1);  // adds to the saved choice rather than replacing it
  applyAndWait(*again);
  // The restored key 3 comes first and the new key 1 is appended. Row 4 is on as well but shows up
  // only in euroLayout.
  EXPECT_EQ(*bloc->filter().roomKeys, (std::vector<QString>{"3", "1"}));
  EXPECT_TRUE(bloc->filter().euroLayout);
  EXPECT_NE(lastListQuery().find("room=3%2C1&"), std::string::npos) << lastListQuery();
  EXPECT_NE(lastListQuery().find("price_0=6000000.0&"), std::string::npos) << lastListQuery();
}

TEST_F(FilterRowsTest, TheSortRowAnnouncesItsKeyAndOrdersTheList) {
  auto dialog = open();
  EXPECT_EQ(dialog->sortKey(), 0);
  // The key is an index into sortLabels(): 0 is ascending price, 1 is descending. The cubit is
  // read on the next line without a spin, so the change has to arrive within the call.
  dialog->setSortKey(1);
  EXPECT_EQ(sort->state(), 1);
  EXPECT_TRUE(std::holds_alternative<LoadedFilterUserDataState>(bloc->state())) << "stores and emits nothing";
  // The old dialog is gone before the new one opens, which leaves the sort cubit to supply the
  // key.
  dialog.reset();
  EXPECT_EQ(open()->sortKey(), 1) << "the reopened row names the order shown";
}

// The buildings row shows its caption alone and sends nothing, whatever its
// facet holds: opening the dialog and applying asks with every key empty.
TEST_F(FilterRowsTest, TheBuildingsRowSendsNothingWhateverTheFacetHolds) {
  const std::vector<std::pair<const char*, nlohmann::json>> buildings = {
      {"one building", {{"name", "building"}, {"choices", {"631"}}}},
      {"two and a range", {{"name", "building"}, {"choices", {"631", "632"}}, {"range", {{"min", 1}, {"max", 2}}}}},
      {"labelled choices", {{"name", "building"}, {"choices", {{{"value", "631"}, {"label", "Корпус 1"}}}}}},
      {"no choices", {{"name", "building"}, {"choices", nlohmann::json::array()}}},
      {"null choices", {{"name", "building"}, {"choices", nullptr}}},
  };
  for (const auto& [name, facet] : buildings) {
    SCOPED_TRACE(name);
    nlohmann::json answer = test::sample("facets.json");
    // Only the facet at this position is replaced. The others stay as in the sample, so the price,
    // floor and room rows can still be built and the dialog finishes loading.
    answer["facets"][FilterMenuDialogState::kBuildingFacet] = facet;
    server.answer("/api/floors/facets", {200, answer.dump()});
    auto dialog = open();
    applyAndWait(*dialog);
    // The floor and price keys are empty too. The ends shown from the facets are not saved until a
    // field of the row is edited, unlike in the apply test above, where one end of each was.
    EXPECT_EQ(lastListQuery(),
              "filter_type=price&project=dom-na-tovak&room=&building=&floor_0=&floor_1=&price_0=&price_1=&euro=");
  }
}

TEST_F(FilterRowsTest, FacetsTooFewForTheRowsKeepTheSpinnerAndApplyStillWorks) {
  server.answer("/api/floors/facets", {200, R"({"facets":[{"name":"a"}],"count":1})"});
  // Built directly, because open() waits for loading to end and here it does not.
  FilterMenuDialogState dialog(scope);
  // Waits for the facets to arrive first. Otherwise loading() would be true merely because no
  // answer had come yet.
  ASSERT_TRUE(test::waitUntil([&] { return std::holds_alternative<FilterDataLoaded>(facets->state()); }));
  EXPECT_TRUE(dialog.loading());
  applyAndWait(dialog);
}

// The list page keeps what it shows in the sort order chosen in the dialog,
// and the dialog's request for the saved choices does not hide the list.
TEST_F(FilterRowsTest, TheListPageOrdersByTheSortChoiceAndKeepsItsListWhileTheDialogOpens) {
  nlohmann::json page = test::sample("result_page.json");
  std::int64_t price = 9000000;
  // Prices fall by 500000 from one apartment to the next: 8500000, 8000000 and so on. The server's
  // order is thus the reverse of the one expected first, and an unsorted list would fail the
  // check.
  for (nlohmann::json& flat : page["results"]) flat["actual_price"] = price -= 500000;
  ASSERT_GE(page["results"].size(), 2u);
  server.answer("/api/flats", {200, page.dump()});
  AppRouter router;
  ApartmentSelectionScreenState list(scope, router);
  EXPECT_TRUE(list.loading());
  ASSERT_TRUE(test::waitUntil([&] { return !list.loading(); }));
  auto prices = [&] {
    std::vector<std::int64_t> shown;
    for (const FlatNewInfo& flat : list.apartments()->flats()) shown.push_back(flat.actual_price);
    return shown;
  };
  const std::vector<std::int64_t> ascending = prices();
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end())) << "ascending to begin with";
  EXPECT_EQ(list.countText(), QString::number(page["results"].size()) + " квартир");

  // The dialog on the list page changes that page's order.
  auto dialog = std::make_unique<FilterMenuDialogState>(list.screenScope());
  ASSERT_TRUE(test::waitUntil([&] { return !dialog->loading(); }));
  EXPECT_FALSE(list.loading()) << "the saved choices are no list request";
  dialog->setSortKey(1);
  // Ascending order read from the back means descending order. The comparison of front and back
  // rules out a list of equal prices, which would count as sorted both ways.
  EXPECT_TRUE(test::waitUntil([&] {
    const std::vector<std::int64_t> shown = prices();
    return std::is_sorted(shown.rbegin(), shown.rend()) && shown.front() != shown.back();
  }));

  // The row counts in the order shown, after the switch to descending. The id on the route must
  // match the first apartment of the sorted list, not the first one the server sent.
  list.openApartment(0);
  ASSERT_EQ(router.topRouteName(), "ApartmentInfoRoute");
  EXPECT_EQ(router.stack().back().route.args->toPageProperties().value("flatId").toString(),
            QString::number(list.apartments()->flats()[0].id));
}

// Takes the sample apartment, overwrites or adds the given keys and parses the result with
// fromJson, so a test names only the fields it depends on.
FlatNewInfo flat(const nlohmann::json& changes) {
  nlohmann::json json = test::sample("flat.json");
  for (const auto& [key, value] : changes.items()) json[key] = value;
  return FlatNewInfo::fromJson(json);
}

TEST(ApartmentListTexts, EntriesShowTheirTitleAreaPriceFloorAndClass) {
  ApartmentListModel model;
  // The first apartment has room 1 as well as studio true, and the studio flag decides its title.
  // The third has a room count and a class without a text of their own, so both of its texts are
  // empty.
  model.setFlats({flat({{"studio", true}, {"room", 1}, {"area", 24.5}, {"actual_price", 4850000}, {"floor", "7"},
                        {"max_floor", 16}, {"realty_class", "business"}, {"id", 15}}),
                  flat({{"studio", false}, {"room", 2}, {"area", 54}, {"realty_class", "comfort"}}),
                  flat({{"studio", false}, {"room", 5}, {"realty_class", "premium"}})});
  auto at = [&](int row, ApartmentListModel::Role role) { return model.data(model.index(row), role).toString(); };
  EXPECT_EQ(at(0, ApartmentListModel::RoomTitleRole), "Студия");
  EXPECT_EQ(at(0, ApartmentListModel::AreaTextRole), "24.5 м²");
  EXPECT_EQ(at(0, ApartmentListModel::PriceTextRole), "4850000 ₽");
  EXPECT_EQ(at(0, ApartmentListModel::FloorTextRole), "7/16 этаж");
  EXPECT_EQ(at(0, ApartmentListModel::ClassLabelRole), "Бизнес-класс");
  EXPECT_EQ(at(0, ApartmentListModel::FlatIdRole), "15");
  EXPECT_EQ(at(1, ApartmentListModel::RoomTitleRole), "2-комнатная");
  // An area of 54 is shown as 54.0, so a whole area has one decimal just like 24.5.
  EXPECT_EQ(at(1, ApartmentListModel::AreaTextRole), "54.0 м²");
  EXPECT_EQ(at(1, ApartmentListModel::ClassLabelRole), "Комфорт-класс");
  EXPECT_EQ(at(2, ApartmentListModel::RoomTitleRole), "");
  EXPECT_EQ(at(2, ApartmentListModel::ClassLabelRole), "");
  EXPECT_EQ(apartment_list::countText(3), "3 квартир");
  EXPECT_EQ(apartment_list::countText(0), "0 квартир");
}

}  // namespace
}  // namespace tovak
