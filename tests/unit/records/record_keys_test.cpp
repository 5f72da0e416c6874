// Every key of every record, against the kind its answer must hold: values
// of that kind are accepted and kept as the kind says (seen through toJson),
// values of any other kind are refused with an error naming the key and the
// value found. The tables below are the oracle: key, kind, in answer order.

#include "src/domain/models/filter_data_model.h"
#include "src/domain/models/flat_new_info.h"
#include "src/domain/models/floorinfo.h"
#include "src/domain/models/info_apartment.h"
#include "src/domain/models/info_house.h"
#include "src/domain/models/newflatinfo.h"

#include "support/samples.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovak {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// What a key's value may be. accepted() and refused() both switch on this, and a new enumerator
// without a branch there falls into their default, gets an empty list and leaves its keys
// unchecked.
enum class Kind {
  Integer,
  IntegerOrNull,
  Real,
  RealOrNull,
  RealOrZero,  // a real; null or missing kept as 0.0
  Number,
  NumberOrNull,
  Text,
  TextOrNull,
  Boolean,
  AnyAsText,
  Any,
  Object,
  ObjectOrNull,
  Array,
  ArrayOrNull,  // null or missing kept as an empty list
  RealtyClass,
  HouseId,  // an integer that must be in the house-outline table
  Article,  // a text of at least three parts, the third an integer
  Derived,  // written but not read (FlatSet's number)
};

// One row of a table. The position of the row matters too, as the tests compare it with the order
// of reading and of writing.
struct KeyKind {
  const char* key;
  Kind kind;
};

// A value in the answer; nullopt stands for a missing key.
using Given = std::optional<json>;

// One input and what must come out of it. The two differ where the kind converts: a missing key
// may be kept as null, as 0.0 or as an empty list.
struct Accepted {
  Given given;
  ordered_json kept;  // as toJson writes it
};

// This is 2^63, one more than the largest signed 64-bit integer, so it is the smallest positive
// integer that must be refused.
json bigUnsigned() { return json(std::uint64_t{9223372036854775808u}); }

// Lists inputs that a key of the given kind must take, each with the value toJson must write for
// it.
std::vector<Accepted> accepted(Kind kind) {
  switch (kind) {
    case Kind::Integer:
      return {{json(5), 5}, {json(-3), -3}, {json(0), 0}};
    case Kind::HouseId:
      // These are the first and last ids of the outline table. InfoHouse is not written back, so
      // the null results are never compared.
      return {{json(17), nullptr}, {json(787), nullptr}};
    case Kind::IntegerOrNull:
      return {{json(5), 5}, {json(nullptr), nullptr}, {std::nullopt, nullptr}};
    case Kind::Real:
      // The exponent form is parsed from text to get it as the decoder would see it: a real,
      // although its value is whole.
      return {{json(5.5), 5.5}, {json(5.0), 5.0}, {json::parse("1e2"), 100.0}};
    case Kind::RealOrNull:
      return {{json(5.0), 5.0}, {json(nullptr), nullptr}, {std::nullopt, nullptr}};
    case Kind::RealOrZero:
      // Null and a missing key both end up as 0.0, so the written record no longer shows that the
      // value was absent.
      return {{json(2.5), 2.5}, {json(nullptr), 0.0}, {std::nullopt, 0.0}};
    case Kind::Number:
      // Unlike Real, this kind takes integers, and it widens them: 5 goes in and 5.0 is written.
      return {{json(5), 5.0}, {json(16.5), 16.5}};
    case Kind::NumberOrNull:
      return {{json(3), 3.0}, {json(6.5), 6.5}, {json(nullptr), nullptr}, {std::nullopt, nullptr}};
    case Kind::Text:
      return {{json("Товак"), "Товак"}, {json(""), ""}};
    case Kind::Article:
      return {{json("B-3-42"), "B-3-42"}};
    case Kind::TextOrNull:
      return {{json("x"), "x"}, {json(nullptr), nullptr}, {std::nullopt, nullptr}};
    case Kind::Boolean:
      return {{json(true), true}, {json(false), false}};
    case Kind::AnyAsText:
      // A text is kept as it is, without quotes. Anything else becomes its JSON text, so 73 gives
      // "73" and the array gives its compact dump. Null and a missing key both give the
      // four-letter text "null", which cannot be told from a real text "null" afterwards.
      return {{json("x"), "x"},
              {json(73), "73"},
              {json(5.0), "5.0"},
              {json(true), "true"},
              {json(nullptr), "null"},
              {std::nullopt, "null"},
              {json::parse(R"([1,"a"])"), R"([1,"a"])"}};
    case Kind::Any:
      // The value passes through with its own kind, so 7 stays an integer. A missing key is
      // written as null.
      return {{json("x"), "x"},
              {json(7), 7},
              {json(nullptr), nullptr},
              {std::nullopt, nullptr},
              {json::parse(R"({"a":[1.5]})"), ordered_json::parse(R"({"a":[1.5]})")}};
    case Kind::ObjectOrNull:
      // Only the empty forms are listed. A filled object depends on the record nested in it, so it
      // comes from the sample.
      return {{json(nullptr), nullptr}, {std::nullopt, nullptr}};
    case Kind::ArrayOrNull:
      // The list is written as [] and not as null, so a reader of the output always finds an array
      // here.
      return {{json(nullptr), ordered_json::array()}, {std::nullopt, ordered_json::array()}};
    case Kind::RealtyClass:
      return {{json("comfort"), "comfort"}, {json("business"), "business"}};
    default:
      // Object and Array keys get their valid values from the sample itself, and a Derived key is
      // not read at all.
      return {};  // objects and arrays of the sample
  }
}

// Lists inputs that a key of the given kind must refuse. The first entry is also the one planted
// by the test of the reporting order, so a list must be empty or start with a value that really
// fails.
std::vector<Given> refused(Kind kind) {
  // The text "5" looks like a number on purpose: it shows that texts are not converted.
  const json text("5"), integer(5), real(5.0), boolean(true), null(nullptr), array = json::array(),
                                                                             object = json::object();
  switch (kind) {
    case Kind::Integer:
    case Kind::HouseId:
      // 5.0 is refused although it is whole. An integer outside the outline table is not listed
      // for HouseId, because that failure says "No element" and names no key.
      return {real, text, boolean, null, std::nullopt, array, object, bigUnsigned()};
    case Kind::IntegerOrNull:
      return {real, text, boolean, array, bigUnsigned()};
    case Kind::Real:
      // The integer 5 is refused here, while Number takes it. This is the whole difference between
      // the two kinds.
      return {integer, json("5.0"), boolean, null, std::nullopt, array};
    case Kind::RealOrNull:
      return {integer, json("5.0"), boolean, object};
    case Kind::RealOrZero:
      // Null and a missing key are left out because this kind turns them into 0.0.
      return {integer, json("2.5"), boolean};
    case Kind::Number:
      return {text, boolean, null, std::nullopt, object};
    case Kind::NumberOrNull:
      return {text, boolean, array};
    case Kind::Text:
    case Kind::Article:
      // Articles with too few parts or a bad number are left out: their messages quote the article
      // and have no "found" part, which the refusal test looks for.
      return {integer, real, boolean, null, std::nullopt, array};
    case Kind::TextOrNull:
      return {integer, boolean, object};
    case Kind::Boolean:
      // Neither 1 nor "true" passes for a boolean.
      return {json(1), json("true"), null, std::nullopt};
    case Kind::Object:
      return {null, std::nullopt, array, text, integer};
    case Kind::ObjectOrNull:
      return {array, text, integer};
    case Kind::Array:
      return {null, std::nullopt, object, text};
    case Kind::ArrayOrNull:
      return {object, text, integer};
    case Kind::RealtyClass:
      // The class texts must match exactly, so another case or a leading space is enough to be
      // refused.
      return {json("Comfort"), json("COMFORT"), json(" business"), null, std::nullopt, integer};
    default:
      return {};
  }
}

// Everything the tests need to know about one record. The sample is a function, not a value, so
// that the file is read while a test runs and not during static initialisation.
struct RecordCase {
  const char* name;
  // The sample object the record is read from.
  std::function<json()> sample;
  // Reads the record and gives its toJson (an empty object for records
  // without one); raises as the parser does.
  std::function<ordered_json(const json&)> parse;
  // In the order in which the parser reads the keys and toJson writes them.
  std::vector<KeyKind> keys;
};

// Prices may be null but the counts beside them may not. InfoHouse has no toJson, so the order of
// this table is checked only through which of two wrong values is reported.
const std::vector<KeyKind> kInfoHouseKeys = {
    {"id", Kind::HouseId},
    {"title", Kind::Text},
    {"number", Kind::Integer},
    {"metro_set", Kind::Array},
    {"flat__number", Kind::Integer},
    {"studio__min_price", Kind::IntegerOrNull},
    {"studio__number", Kind::Integer},
    {"room_1__min_price", Kind::IntegerOrNull},
    {"room_1__number", Kind::Integer},
    {"room_2__min_price", Kind::IntegerOrNull},
    {"room_2__number", Kind::Integer},
    {"room_3__min_price", Kind::IntegerOrNull},
    {"room_3__number", Kind::Integer},
    {"room_4__min_price", Kind::IntegerOrNull},
    {"room_4__number", Kind::Integer},
    {"room_4plus__min_price", Kind::IntegerOrNull},
    {"room_4plus__number", Kind::Integer},
    {"without_finishing", Kind::Boolean},
    {"has_whitebox", Kind::Boolean},
    {"has_design", Kind::Boolean},
    {"has_furnishing", Kind::Boolean},
    {"has_business_class", Kind::Boolean},
    {"has_comfort_class", Kind::Boolean},
    {"has_standard_class", Kind::Boolean},
    {"count_parking", Kind::Integer},
    {"parking_klass_min_price", Kind::Object},
};

// The title is required, while either travel time may be null or absent.
const std::vector<KeyKind> kMetroSetKeys = {
    {"metro_title", Kind::Text},
    {"metro_time", Kind::IntegerOrNull},
    {"metro_time_on_car", Kind::IntegerOrNull},
};

// genplan and genplan_png differ in kind: a null genplan is kept as the text "null", whereas a
// null genplan_png stays null.
const std::vector<KeyKind> kFloorinfoKeys = {
    {"id", Kind::AnyAsText},
    {"number", Kind::Integer},
    {"genplan", Kind::AnyAsText},
    {"genplan_png", Kind::Any},
    {"genplan_width", Kind::Integer},
    {"genplan_height", Kind::Integer},
    {"azimuth_rotation", Kind::Integer},
    {"hover", Kind::AnyAsText},
    {"flat_count", Kind::Integer},
    {"min_price", Kind::IntegerOrNull},
    {"max_sale_value", Kind::RealOrNull},
    {"building_title", Kind::AnyAsText},
    {"building_name", Kind::AnyAsText},
    {"building_number", Kind::AnyAsText},
};

// The two pin coordinates are not alike: an integer is refused for gp_pin_pos_x and widened for
// gp_pin_pos_y. The discount may be missing here, but in kFlatSetKeys it is required and may be an
// integer.
const std::vector<KeyKind> kInfoApartmentKeys = {
    {"id", Kind::Integer},
    {"is_active", Kind::Boolean},
    {"number", Kind::Integer},
    {"plan", Kind::Text},
    {"plan_image", Kind::TextOrNull},
    {"plan_image_450", Kind::TextOrNull},
    {"hover", Kind::Text},
    {"gp_roza", Kind::Integer},
    {"image_width", Kind::Integer},
    {"image_height", Kind::Integer},
    {"count", Kind::Integer},
    {"studio__min_price", Kind::IntegerOrNull},
    {"room_1__min_price", Kind::IntegerOrNull},
    {"room_2__min_price", Kind::IntegerOrNull},
    {"room_3__min_price", Kind::IntegerOrNull},
    {"room_4__min_price", Kind::IntegerOrNull},
    {"studio__count", Kind::Integer},
    {"room_1__count", Kind::Integer},
    {"room_2__count", Kind::Integer},
    {"room_3__count", Kind::Integer},
    {"room_4__count", Kind::Integer},
    {"flat_set", Kind::Array},
    {"building_class", Kind::RealtyClass},
    {"total_floors", Kind::Integer},
    {"gp_pin_pos_x", Kind::Real},
    {"gp_pin_pos_y", Kind::Number},
    {"discount", Kind::RealOrZero},
    {"has_discount", Kind::Boolean},
    {"architectural_layout_id", Kind::Any},
};

// The derived number has its row where toJson writes it, so that the order check finds it. Among
// the many flags, furnishing and smart_flat are integers and must not be changed to booleans by
// analogy.
const std::vector<KeyKind> kFlatSetKeys = {
    {"id", Kind::Integer},
    {"article", Kind::Article},
    {"room", Kind::Integer},
    {"area", Kind::Number},
    {"price", Kind::Integer},
    {"actual_price", Kind::Integer},
    {"ppm", Kind::Integer},
    {"actual_ppm", Kind::Integer},
    {"small_layout", Kind::TextOrNull},
    {"big_layout", Kind::Text},
    {"hover", Kind::Text},
    {"is_two_floor_flat", Kind::Boolean},
    {"number", Kind::Derived},
    {"design", Kind::Boolean},
    {"whitebox", Kind::Boolean},
    {"furnishing", Kind::Integer},
    {"realty_class", Kind::RealtyClass},
    {"balcony", Kind::Boolean},
    {"master_bedroom", Kind::Boolean},
    {"two_bathrooms", Kind::Boolean},
    {"two_windows_room", Kind::Boolean},
    {"bathroom_window", Kind::Boolean},
    {"storage_dressing_room", Kind::Boolean},
    {"terrace", Kind::Boolean},
    {"hightflat", Kind::Boolean},
    {"increased_ceiling_height", Kind::Boolean},
    {"studio", Kind::Boolean},
    {"euro", Kind::Boolean},
    {"view_apartment", Kind::Boolean},
    {"smart_flat", Kind::Integer},
    {"payment", Kind::Integer},
    {"status", Kind::Boolean},
    {"discount", Kind::Number},
    {"has_discount", Kind::Boolean},
};

const std::vector<KeyKind> kProjectGroupKeys = {
    {"id", Kind::Integer},
    {"name", Kind::AnyAsText},
    {"slug", Kind::AnyAsText},
};

const std::vector<KeyKind> kAngleKeys = {
    {"id", Kind::Integer},
    {"angle", Kind::Integer},
};

// Both lists may be null or absent and are then written as [].
const std::vector<KeyKind> kWindowViewKeys = {
    {"id", Kind::Integer},
    {"image", Kind::AnyAsText},
    {"ppoi", Kind::ArrayOrNull},
    {"angles", Kind::ArrayOrNull},
};

// Some names shared with kFlatSetKeys have other kinds here. The realty_class is plain text, so it
// is not limited to the two class texts; status is an integer and not a flag; article may be
// anything, and number is read from its own key. The sale_value must be a real, while area and
// ceiling_height also take integers.
const std::vector<KeyKind> kFlatNewInfoKeys = {
    {"id", Kind::Integer},
    {"project", Kind::AnyAsText},
    {"project_commercial", Kind::AnyAsText},
    {"project_commercial_short_name", Kind::AnyAsText},
    {"project_slug", Kind::AnyAsText},
    {"project_group", Kind::Object},
    {"building", Kind::AnyAsText},
    {"building_number", Kind::AnyAsText},
    {"building_realized", Kind::Boolean},
    {"building_stage_rve_date", Kind::AnyAsText},
    {"start_sales", Kind::Boolean},
    {"stage", Kind::AnyAsText},
    {"stage_key_transfer_date", Kind::AnyAsText},
    {"section_number", Kind::AnyAsText},
    {"floor", Kind::AnyAsText},
    {"floor_hover", Kind::AnyAsText},
    {"floor_plan", Kind::AnyAsText},
    {"floor_plan_png", Kind::Any},
    {"floor_plan_width", Kind::Integer},
    {"floor_plan_height", Kind::Integer},
    {"max_floor", Kind::Integer},
    {"article", Kind::AnyAsText},
    {"status", Kind::Integer},
    {"realty_class", Kind::AnyAsText},
    {"room", Kind::Integer},
    {"room_name", Kind::AnyAsText},
    {"number_on_floor", Kind::Integer},
    {"room_type", Kind::ArrayOrNull},
    {"studio", Kind::Boolean},
    {"patio", Kind::Boolean},
    {"euro", Kind::Boolean},
    {"mezzanine_apartment", Kind::Boolean},
    {"big_layout", Kind::AnyAsText},
    {"big_layout_png", Kind::AnyAsText},
    {"big_layout_jpg", Kind::AnyAsText},
    {"mini_floor_plan", Kind::AnyAsText},
    {"mini_floor_plan_png", Kind::AnyAsText},
    {"furniture_layout", Kind::AnyAsText},
    {"furniture_layout_png", Kind::AnyAsText},
    {"design_layout", Kind::Any},
    {"design_layout_png", Kind::Any},
    {"ignore_update", Kind::Boolean},
    {"first_name", Kind::AnyAsText},
    {"patronymic_name", Kind::AnyAsText},
    {"last_name", Kind::AnyAsText},
    {"area", Kind::Number},
    {"increased_ceiling_height", Kind::Boolean},
    {"ceiling_height", Kind::Number},
    {"price", Kind::Integer},
    {"actual_price", Kind::Integer},
    {"ppm", Kind::Integer},
    {"actual_ppm", Kind::Integer},
    {"sale_value", Kind::Real},
    {"number", Kind::Integer},
    {"design", Kind::Boolean},
    {"has_free_design", Kind::Boolean},
    {"whitebox", Kind::Boolean},
    {"has_balcony", Kind::Boolean},
    {"has_dressing_room", Kind::Boolean},
    {"has_terrace", Kind::Boolean},
    {"is_two_level", Kind::Boolean},
    {"two_bathrooms", Kind::Boolean},
    {"two_windows_room", Kind::Boolean},
    {"bathroom_window", Kind::Boolean},
    {"view_apartment", Kind::Boolean},
    {"master_bedroom", Kind::Boolean},
    {"hightflat", Kind::Boolean},
    {"view_apartment_water", Kind::Boolean},
    {"view_apartment_forest_park", Kind::Boolean},
    {"view_apartment_boulevard", Kind::Boolean},
    {"view_apartment_courtyard", Kind::Boolean},
    {"promo_rent", Kind::Boolean},
    {"promo_rent_amount", Kind::Integer},
    {"rshb", Kind::NumberOrNull},
    {"mortgage_min_payment", Kind::Integer},
    {"mindbox_offer_id", Kind::AnyAsText},
    {"hover", Kind::AnyAsText},
    {"hover_second_floor", Kind::AnyAsText},
    {"window_view", Kind::ObjectOrNull},
    {"type", Kind::AnyAsText},
    {"daily_count_views", Kind::Integer},
    {"flatsplan_type", Kind::AnyAsText},
};

// The two page links are kept differently: a null next becomes the text "null", but a null
// previous stays null.
const std::vector<KeyKind> kNewflatinfoKeys = {
    {"count", Kind::Integer},
    {"next", Kind::AnyAsText},
    {"previous", Kind::Any},
    {"results", Kind::ArrayOrNull},
};

const std::vector<KeyKind> kRangeKeys = {
    {"min", Kind::Number},
    {"max", Kind::Number},
};

// A facet may come without choices, without a range or without both; only its name is required.
const std::vector<KeyKind> kFacetsKeys = {
    {"name", Kind::Text},
    {"choices", Kind::ArrayOrNull},
    {"range", Kind::ObjectOrNull},
};

// Unlike the choices of a facet, the facets list itself must be present and must not be null.
const std::vector<KeyKind> kFilterDataModelKeys = {
    {"facets", Kind::Array},
    {"count", Kind::Integer},
};

// Lets GoogleTest name the record in its messages; otherwise it would print the struct's bytes,
// function objects included.
void PrintTo(const RecordCase& record, std::ostream* out) { *out << record.name; }

json flatSample() { return test::sample("flat.json"); }
// Takes the floor out of the answer's array, so that the tests can change its keys directly. The
// InfoApartment case puts it back into an array, because that parser expects the whole answer.
json floorSample() { return test::sample("floor_apartments.json")[0]; }
json facetsSample() { return test::sample("facets.json"); }

// The key tables are copied in here during static initialisation. Within one file that runs in
// order of definition, so the tables have to stay above this array.
const RecordCase kCases[] = {
    {"InfoHouse", [] { return test::sample("houses.json")[0]; },
     [](const json& object) {
       // The result is dropped, since only a raised error matters. The empty object returned next
       // tells the tests that there is nothing to compare.
       InfoHouse::fromJson(object);
       return ordered_json::object();
     },
     kInfoHouseKeys},
    {"MetroSet", [] { return test::sample("houses.json")[0]["metro_set"][0]; },
     [](const json& object) {
       MetroSet::fromJson(object);
       return ordered_json::object();
     },
     kMetroSetKeys},
    {"ParkingKlassMinPrice",
     [] { return test::sample("houses.json")[0]["parking_klass_min_price"]; },
     [](const json& object) {
       ParkingKlassMinPrice::fromJson(object);
       return ordered_json::object();
     },
     {{"middle_parking_min_price", Kind::IntegerOrNull}}},
    {"Floorinfo", [] { return test::sample("floors.json")[3]; },
     [](const json& object) { return Floorinfo::fromJson(object).toJson(); }, kFloorinfoKeys},
    {"InfoApartment", floorSample,
     [](const json& object) { return InfoApartment::fromJson(json::array({object}))->toJson(); }, kInfoApartmentKeys},
    {"FlatSet", [] { return floorSample()["flat_set"][0]; },
     [](const json& object) { return FlatSet::fromJson(object)->toJson(); }, kFlatSetKeys},
    {"ProjectGroup", [] { return flatSample()["project_group"]; },
     [](const json& object) { return ProjectGroup::fromJson(object).toJson(); }, kProjectGroupKeys},
    {"Angle", [] { return flatSample()["window_view"]["angles"][0]; },
     [](const json& object) { return Angle::fromJson(object).toJson(); }, kAngleKeys},
    {"WindowView", [] { return flatSample()["window_view"]; },
     [](const json& object) { return WindowView::fromJson(object).toJson(); }, kWindowViewKeys},
    {"FlatNewInfo", flatSample, [](const json& object) { return FlatNewInfo::fromJson(object).toJson(); },
     kFlatNewInfoKeys},
    {"Newflatinfo", [] { return test::sample("result_page.json"); },
     [](const json& object) { return Newflatinfo::fromJson(object).toJson(); }, kNewflatinfoKeys},
    {"Range", [] { return facetsSample()["facets"][6]["range"]; },
     [](const json& object) { return Range::fromJson(object)->toJson(); }, kRangeKeys},
    {"Facets", [] { return facetsSample()["facets"][17]; },
     [](const json& object) { return Facets::fromJson(object)->toJson(); }, kFacetsKeys},
    {"FilterDataModel", facetsSample, [](const json& object) { return FilterDataModel::fromJson(object)->toJson(); },
     kFilterDataModelKeys},
};

// Takes the object by value, so the caller's sample stays intact and each change starts from a
// good record. A nullopt removes the key, which is not the same as setting it to null.
json with(json object, const char* key, const Given& value) {
  if (value)
    object[key] = *value;
  else
    object.erase(key);
  return object;
}

// Text for the trace messages; "missing" has no quotes, which sets it apart from the text
// "missing".
std::string describe(const Given& value) { return value ? value->dump() : std::string("missing"); }

// Runs the same checks on each record of kCases. Parsers differ in how they report a failure, and
// failure() brings that down to one text.
class RecordKeysTest : public ::testing::TestWithParam<RecordCase> {
 protected:
  // The text of the error a parse raised; empty when it parsed. The
  // floor-apartment parse raises a plain error and logs the cause.
  std::string failure(const json& object) {
    // A test calls this many times with one log. Without clearing, a parse that raised but logged
    // nothing would be credited with the line of an earlier value.
    log.clear();
    try {
      GetParam().parse(object);
      return {};
    } catch (const RecordError& error) {
      return error.what();
    } catch (const PlainError&) {
      const QStringList lines = log.messages();
      // The missing log line is turned into a text of its own, so that the result is not empty and
      // cannot pass for a good parse.
      return lines.isEmpty() ? std::string("PlainError without a log line") : lines.back().toStdString();
    }
  }

  test::LogCapture log;
};

// The other tests alter this sample, so their results mean something only if it parses unaltered.
TEST_P(RecordKeysTest, TheSampleParses) { EXPECT_EQ(failure(GetParam().sample()), ""); }

TEST_P(RecordKeysTest, ValuesOfEachKeysKindAreAcceptedAndKeptAsTheKindSays) {
  const json sample = GetParam().sample();
  for (const KeyKind& entry : GetParam().keys) {
    for (const Accepted& value : accepted(entry.kind)) {
      SCOPED_TRACE(std::string(entry.key) + " = " + describe(value.given));
      ordered_json written;
      // A throw here ends the test for this record, so later keys are not tried. The trace above
      // tells which key and value it was.
      ASSERT_NO_THROW(written = GetParam().parse(with(sample, entry.key, value.given)));
      if (written.empty()) continue;  // the record keeps nothing of it
      // Dumps tell reals from integers (5.0 from 5), which == does not.
      EXPECT_EQ(written.at(entry.key).dump(), value.kept.dump());
    }
  }
}

// Only one key is wrong at a time, so the error has to be about that key.
TEST_P(RecordKeysTest, ValuesOfAnyOtherKindAreRefusedNamingTheKeyAndWhatWasFound) {
  const json sample = GetParam().sample();
  for (const KeyKind& entry : GetParam().keys) {
    for (const Given& value : refused(entry.kind)) {
      SCOPED_TRACE(std::string(entry.key) + " = " + describe(value));
      const std::string text = failure(with(sample, entry.key, value));
      EXPECT_NE(text.find("key \"" + std::string(entry.key) + "\""), std::string::npos) << text;
      // The found value is searched for by its dump, so values in refused() must be short: the
      // error text cuts long ones at 60 bytes. For a removed key there is no value to show and the
      // message says so.
      EXPECT_NE(text.find(value ? "found " + value->dump() : std::string("key missing")), std::string::npos) << text;
    }
  }
}

// Spoils a key in the middle and the last one, and expects the middle one to be named. For
// InfoHouse all 26 keys can be wrong, so these are index 13, room_4__min_price, and index 25,
// parking_klass_min_price.
TEST_P(RecordKeysTest, TheFirstWrongValueInKeyOrderIsTheOneReported) {
  std::vector<const KeyKind*> refusable;
  // Kinds that take anything, and the derived number, have no wrong value to plant and are passed
  // over.
  for (const KeyKind& entry : GetParam().keys)
    if (!refused(entry.kind).empty()) refusable.push_back(&entry);
  // This skips ParkingKlassMinPrice, which has a single key, and ProjectGroup, where only the id
  // can be wrong.
  if (refusable.size() < 2) GTEST_SKIP() << "fewer than two keys can be wrong";
  const KeyKind& first = *refusable[refusable.size() / 2];
  const KeyKind& last = *refusable.back();
  json object = with(GetParam().sample(), last.key, refused(last.kind).front());
  // Both faults now sit in one object. nlohmann::json keeps its keys sorted by name, so the order
  // in which they are planted has no influence; what decides is the order in which the parser asks
  // for them.
  object = with(object, first.key, refused(first.kind).front());
  const std::string text = failure(object);
  EXPECT_NE(text.find("key \"" + std::string(first.key) + "\""), std::string::npos) << text;
}

// This works because ordered_json keeps the order of insertion; a plain json would give the keys
// sorted by name. Comparing whole lists also catches a key that is written twice over the table,
// left out or added.
TEST_P(RecordKeysTest, ToJsonWritesEveryKeyInAnswerOrder) {
  const ordered_json written = GetParam().parse(GetParam().sample());
  if (written.empty()) GTEST_SKIP() << "the record has no serialiser";
  std::vector<std::string> keys, expected;
  for (const auto& item : written.items()) keys.push_back(item.key());
  // Derived keys are included, since they are written even though they are not read.
  for (const KeyKind& entry : GetParam().keys) expected.emplace_back(entry.key);
  EXPECT_EQ(keys, expected);
}

// The record name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Records, RecordKeysTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovak
