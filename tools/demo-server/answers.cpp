/*
 * Turns catalogue records into the JSON the kiosk reads. The house, floor and facet answers
 * summarise unsold apartments through minPrice, countRooms or their own loops, while flatAnswer
 * describes one apartment and flatsPage repeats it for a list. Json is an ordered type, so keys
 * leave in the order they are assigned here, and moving a line moves its key. Nothing is cached:
 * each answer is built anew from its arguments.
 */
#include "answers.h"

#include <algorithm>
#include <limits>

namespace tovak::demo {
namespace {

constexpr int kPlanWidth = 1600;
constexpr int kPlanHeight = 1000;

// An empty optional becomes null, so a client can tell "none on sale" from a price or discount of
// zero.
Json nullable(const std::optional<std::int64_t>& value) { return value ? Json(*value) : Json(nullptr); }
Json nullable(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// Lowest price after discount among apartments of one kind, or empty when there are none. Asking
// for 4 matches four rooms or more, while 0 to 3 match exactly, and a euro layout counts by its
// room number. countRooms uses the same test; change both together, or a price could appear beside
// a count of zero.
std::optional<std::int64_t> minPrice(const std::vector<const Apartment*>& apartments, int rooms) {
  std::optional<std::int64_t> result;
  for (const Apartment* apartment : apartments) {
    const bool kind = rooms >= 4 ? apartment->rooms >= 4 : apartment->rooms == rooms;
    if (kind && (!result || apartment->actualPrice < *result)) result = apartment->actualPrice;
  }
  return result;
}

std::int64_t countRooms(const std::vector<const Apartment*>& apartments, int rooms) {
  return std::count_if(apartments.begin(), apartments.end(), [rooms](const Apartment* apartment) {
    return rooms >= 4 ? apartment->rooms >= 4 : apartment->rooms == rooms;
  });
}

std::string realtyClass(const Apartment& apartment) { return apartment.business ? "business" : "comfort"; }

// The array mixes kinds: a studio gives ["studio"], a plain two-room apartment [2], a euro one [2,
// "euro"].
Json roomTypes(const Apartment& apartment) {
  Json types = Json::array();
  if (apartment.rooms == 0)
    types.push_back("studio");
  else
    types.push_back(apartment.rooms);
  if (apartment.euro) types.push_back("euro");
  return types;
}

Json windowView(const Apartment& apartment, const std::string& origin) {
  if (!apartment.highFloor()) return nullptr;
  Json view;
  // The section digit is 1 or 2, so floor times ten leaves room for it and ids do not collide:
  // floor 16 in section 2 gives 9000 + 160 + 2 = 9162. Apartments on the same floor of a section
  // share the id and the image.
  view["id"] = 9000 + apartment.floor * 10 + apartment.sectionDigit;
  view["image"] = origin + "/media/views/" + std::to_string(apartment.sectionDigit) + "-" +
                  std::to_string(apartment.floor) + ".jpg";
  view["ppoi"] = Json::array({"0.5x0.5"});
  // Only the angle depends on the place on the floor: places 1, 2, 3 and 4 look 90, 180, 270 and 0
  // degrees, then the cycle repeats.
  view["angles"] = Json::array({Json{{"id", 1}, {"angle", 90 * (apartment.numberOnFloor % 4)}}});
  return view;
}

// Every facet carries all three keys; one without bounds sends range as null.
Json facet(const char* name, Json choices, Json range = nullptr) {
  Json item;
  item["name"] = name;
  item["choices"] = std::move(choices);
  item["range"] = std::move(range);
  return item;
}

// A brace list of pairs that each start with a string becomes a JSON object, here {"min": ...,
// "max": ...}.
Json range(Json min, Json max) { return Json{{"min", std::move(min)}, {"max", std::move(max)}}; }

}  // namespace

// The origin must not end in a slash, because the path begins with one. Apartment 183 has id 50183
// and gets /plans/50183.svg.
std::string apartmentPlanAddress(const std::string& origin, const Apartment& apartment) {
  return origin + "/plans/" + std::to_string(apartment.id) + ".svg";
}

std::string floorPlanAddress(const std::string& origin, std::int64_t floorId) {
  return origin + "/plans/floors/" + std::to_string(floorId) + ".svg";
}

Json housesAnswer(const Catalogue& catalogue) {
  // Sold apartments are left out here, so every price and count below covers only what can still
  // be bought. With a kind sold out, its price is null and its count 0.
  const std::vector<const Apartment*> available = catalogue.available();
  Json house;
  house["id"] = kHouseId;
  house["title"] = kProjectTitle;
  house["number"] = 1;
  house["metro_set"] = Json::array({
      Json{{"metro_title", "Набережная"}, {"metro_time", 9}, {"metro_time_on_car", 3}},
      Json{{"metro_title", "Парковая"}, {"metro_time", 17}, {"metro_time_on_car", nullptr}},
  });
  house["flat__number"] = static_cast<std::int64_t>(available.size());
  house["studio__min_price"] = nullable(minPrice(available, 0));
  house["studio__number"] = countRooms(available, 0);
  house["room_1__min_price"] = nullable(minPrice(available, 1));
  house["room_1__number"] = countRooms(available, 1);
  house["room_2__min_price"] = nullable(minPrice(available, 2));
  house["room_2__number"] = countRooms(available, 2);
  house["room_3__min_price"] = nullable(minPrice(available, 3));
  house["room_3__number"] = countRooms(available, 3);
  house["room_4__min_price"] = nullable(minPrice(available, 4));
  house["room_4__number"] = countRooms(available, 4);
  // Nothing above four rooms is built here.
  house["room_4plus__min_price"] = nullptr;
  house["room_4plus__number"] = 0;
  // From here on the values are fixed and do not follow the catalogue; a change to its finishes or
  // classes must be repeated by hand.
  house["without_finishing"] = true;
  house["has_whitebox"] = true;
  house["has_design"] = true;
  house["has_furnishing"] = false;
  house["has_business_class"] = true;
  house["has_comfort_class"] = true;
  house["has_standard_class"] = false;
  house["count_parking"] = 214;
  house["parking_klass_min_price"] = Json{{"middle_parking_min_price", 1850000}};
  return Json::array({house});
}

// A section number the catalogue does not know gives an empty array. Floor 1 has no apartments, so
// it is listed with a flat_count of 0 and null for both price and discount.
Json floorsAnswer(const Catalogue& catalogue, std::int64_t section, const std::string& origin) {
  Json floors = Json::array();
  for (const Floor* floor : catalogue.floors(section)) {
    std::optional<std::int64_t> lowest;
    std::optional<double> biggestDiscount;
    for (const Apartment* apartment : floor->apartments) {
      if (!lowest || apartment->actualPrice < *lowest) lowest = apartment->actualPrice;
      // A discount of 0 means none, so it is skipped and a floor without discounts sends null.
      if (apartment->discount > 0 && (!biggestDiscount || apartment->discount > *biggestDiscount))
        biggestDiscount = apartment->discount;
    }
    Json item;
    item["id"] = floor->id;
    item["number"] = floor->number;
    item["genplan"] = floorPlanAddress(origin, floor->id);
    item["genplan_png"] = nullptr;
    item["genplan_width"] = kPlanWidth;
    item["genplan_height"] = kPlanHeight;
    item["azimuth_rotation"] = floor->sectionDigit == 1 ? 0 : 180;
    // The outline covers the whole plan, M0,0H1600V1000H0Z, and uses the same constants as
    // genplan_width and genplan_height so that they stay in step.
    item["hover"] = "M0,0H" + std::to_string(kPlanWidth) + "V" + std::to_string(kPlanHeight) + "H0Z";
    item["flat_count"] = static_cast<std::int64_t>(floor->apartments.size());
    item["min_price"] = nullable(lowest);
    item["max_sale_value"] = nullable(biggestDiscount);
    item["building_title"] = kProjectTitle;
    item["building_name"] = "Секция " + std::to_string(floor->sectionDigit);
    item["building_number"] = std::to_string(floor->sectionDigit);
    floors.push_back(std::move(item));
  }
  return floors;
}

// The floor's apartment list already leaves out sold ones, so no check is made here. The
// apartments are gathered first and moved into flat_set later, at the place that key holds in the
// answer.
Json floorApartmentsAnswer(const Floor& floor, const std::string& origin) {
  const std::vector<const Apartment*>& apartments = floor.apartments;
  std::optional<double> discount;
  for (const Apartment* apartment : apartments)
    if (apartment->discount > 0 && (!discount || apartment->discount > *discount)) discount = apartment->discount;

  Json flats = Json::array();
  for (const Apartment* apartment : apartments) {
    Json flat;
    flat["id"] = apartment->id;
    flat["article"] = apartment->article();
    flat["room"] = apartment->rooms;
    flat["area"] = apartment->area;
    flat["price"] = apartment->price;
    flat["actual_price"] = apartment->actualPrice;
    flat["ppm"] = apartment->ppm;
    flat["actual_ppm"] = apartment->actualPpm;
    // A studio sends null for the small layout but still has the big one.
    flat["small_layout"] = apartment->rooms == 0 ? Json(nullptr) : Json(apartmentPlanAddress(origin, *apartment));
    flat["big_layout"] = apartmentPlanAddress(origin, *apartment);
    flat["hover"] = "";
    flat["is_two_floor_flat"] = false;
    flat["design"] = apartment->design;
    flat["whitebox"] = apartment->whitebox;
    // Sent as the number 1 or 0, like smart_flat below, while design itself is a boolean.
    flat["furnishing"] = apartment->design ? 1 : 0;
    flat["realty_class"] = realtyClass(*apartment);
    flat["balcony"] = apartment->balcony;
    flat["master_bedroom"] = apartment->masterBedroom;
    flat["two_bathrooms"] = apartment->twoBathrooms;
    flat["two_windows_room"] = apartment->twoWindowsRoom;
    flat["bathroom_window"] = apartment->bathroomWindow;
    flat["storage_dressing_room"] = apartment->dressingRoom;
    flat["terrace"] = apartment->terrace;
    // The business mark belongs to the top floor, whose ceilings are 3.3 m against 2.85 m below,
    // so this key and the next share it.
    flat["hightflat"] = apartment->business;
    flat["increased_ceiling_height"] = apartment->business;
    flat["studio"] = apartment->rooms == 0;
    flat["euro"] = apartment->euro;
    flat["view_apartment"] = apartment->highFloor();
    flat["smart_flat"] = apartment->smart ? 1 : 0;
    flat["payment"] = 0;
    // True for each entry, since only unsold apartments reach this list. flatAnswer sends its
    // status as the number 1 instead.
    flat["status"] = true;
    flat["discount"] = apartment->discount;
    flat["has_discount"] = apartment->discount > 0;
    flats.push_back(std::move(flat));
  }

  Json item;
  item["id"] = floor.id;
  item["is_active"] = true;
  item["number"] = floor.number;
  item["plan"] = floorPlanAddress(origin, floor.id);
  item["plan_image"] = floorPlanAddress(origin, floor.id);
  item["plan_image_450"] = nullptr;
  item["hover"] = "";
  item["gp_roza"] = floor.sectionDigit == 1 ? 0 : 180;
  item["image_width"] = kPlanWidth;
  item["image_height"] = kPlanHeight;
  item["count"] = static_cast<std::int64_t>(apartments.size());
  item["studio__min_price"] = nullable(minPrice(apartments, 0));
  item["room_1__min_price"] = nullable(minPrice(apartments, 1));
  item["room_2__min_price"] = nullable(minPrice(apartments, 2));
  item["room_3__min_price"] = nullable(minPrice(apartments, 3));
  item["room_4__min_price"] = nullable(minPrice(apartments, 4));
  item["studio__count"] = countRooms(apartments, 0);
  item["room_1__count"] = countRooms(apartments, 1);
  item["room_2__count"] = countRooms(apartments, 2);
  item["room_3__count"] = countRooms(apartments, 3);
  item["room_4__count"] = countRooms(apartments, 4);
  item["flat_set"] = std::move(flats);
  // Must agree with the catalogue, which marks an apartment as business by the same top-floor
  // test.
  item["building_class"] = floor.number == kTotalFloors ? "business" : "comfort";
  item["total_floors"] = kTotalFloors;
  item["gp_pin_pos_x"] = floor.sectionDigit == 1 ? 1184.5 : 402.5;
  // The pin rises 52.25 per floor, and a higher floor has a smaller y: floor 1 lies at 907.75,
  // floor 16 at 960 - 836 = 124.
  item["gp_pin_pos_y"] = 960 - 52.25 * floor.number;
  item["discount"] = nullable(discount);
  // Taken from the same optional as discount, so the flag is false exactly when that value is
  // null.
  item["has_discount"] = discount.has_value();
  item["architectural_layout_id"] = nullptr;
  return Json::array({item});
}

// Does not look at whether the apartment is sold; the caller chooses it, for example through
// Catalogue::findAvailable. flatsPage uses this function too, so a key added here also appears in
// every list entry.
Json flatAnswer(const Apartment& apartment, const std::string& origin) {
  const std::string plan = apartmentPlanAddress(origin, apartment);
  // floorId is the function the catalogue numbers its floors with, so this is the same address
  // floorsAnswer gives for the floor.
  const std::string floorPlan = floorPlanAddress(origin, floorId(apartment.section, apartment.floor));
  Json flat;
  flat["id"] = apartment.id;
  flat["project"] = kProjectTitle;
  flat["project_commercial"] = kProjectTitle;
  flat["project_commercial_short_name"] = "Товак";
  flat["project_slug"] = kProject;
  flat["project_group"] = Json{{"id", kBuildingGroup}, {"name", kProjectTitle}, {"slug", kProject}};
  flat["building"] = "Корпус 1";
  flat["building_number"] = "1";
  flat["building_realized"] = false;
  flat["building_stage_rve_date"] = "2026-12-31";
  flat["start_sales"] = true;
  flat["stage"] = "1";
  flat["stage_key_transfer_date"] = "2027-03-31";
  flat["section_number"] = std::to_string(apartment.sectionDigit);
  flat["floor"] = apartment.floor;
  flat["floor_hover"] = "";
  flat["floor_plan"] = floorPlan;
  flat["floor_plan_png"] = nullptr;
  flat["floor_plan_width"] = kPlanWidth;
  flat["floor_plan_height"] = kPlanHeight;
  flat["max_floor"] = kTotalFloors;
  flat["article"] = apartment.article();
  flat["status"] = 1;
  flat["realty_class"] = realtyClass(apartment);
  flat["room"] = apartment.rooms;
  flat["room_name"] = roomName(apartment);
  flat["number_on_floor"] = apartment.numberOnFloor;
  flat["room_type"] = roomTypes(apartment);
  flat["studio"] = apartment.rooms == 0;
  flat["patio"] = false;
  flat["euro"] = apartment.euro;
  flat["mezzanine_apartment"] = false;
  flat["big_layout"] = plan;
  flat["big_layout_png"] = "";
  flat["big_layout_jpg"] = "";
  flat["mini_floor_plan"] = floorPlan;
  flat["mini_floor_plan_png"] = "";
  flat["furniture_layout"] = "";
  flat["furniture_layout_png"] = "";
  flat["design_layout"] = nullptr;
  flat["design_layout_png"] = nullptr;
  flat["ignore_update"] = false;
  flat["first_name"] = nullptr;
  flat["patronymic_name"] = nullptr;
  flat["last_name"] = nullptr;
  flat["area"] = apartment.area;
  flat["increased_ceiling_height"] = apartment.business;
  flat["ceiling_height"] = apartment.ceilingHeight;
  flat["price"] = apartment.price;
  flat["actual_price"] = apartment.actualPrice;
  flat["ppm"] = apartment.ppm;
  flat["actual_ppm"] = apartment.actualPpm;
  // A percentage, not roubles, and already taken off actual_price: a price of 10 000 000 with 5
  // here gives 9 500 000.
  flat["sale_value"] = apartment.discount;
  flat["number"] = apartment.number;
  flat["design"] = apartment.design;
  flat["has_free_design"] = apartment.freeDesign;
  flat["whitebox"] = apartment.whitebox;
  flat["has_balcony"] = apartment.balcony;
  flat["has_dressing_room"] = apartment.dressingRoom;
  flat["has_terrace"] = apartment.terrace;
  flat["is_two_level"] = false;
  flat["two_bathrooms"] = apartment.twoBathrooms;
  flat["two_windows_room"] = apartment.twoWindowsRoom;
  flat["bathroom_window"] = apartment.bathroomWindow;
  flat["view_apartment"] = apartment.highFloor();
  flat["master_bedroom"] = apartment.masterBedroom;
  flat["hightflat"] = apartment.business;
  flat["view_apartment_water"] = apartment.viewWater;
  flat["view_apartment_forest_park"] = apartment.viewForestPark;
  flat["view_apartment_boulevard"] = apartment.viewBoulevard;
  flat["view_apartment_courtyard"] = apartment.viewCourtyard;
  flat["promo_rent"] = false;
  flat["promo_rent_amount"] = 0;
  // The partner bank's mortgage rate, offered on the lower floors only.
  flat["rshb"] = apartment.floor <= 8 ? Json(5.9) : Json(nullptr);
  // A thirty-year loan of 80 % at 6 % a year, by the month, in roubles.
  flat["mortgage_min_payment"] =
      static_cast<std::int64_t>(static_cast<double>(apartment.actualPrice) * 0.8 * 0.0059955);
  flat["mindbox_offer_id"] = "dnt-" + std::to_string(apartment.id);
  flat["hover"] = "";
  flat["hover_second_floor"] = "";
  flat["window_view"] = windowView(apartment, origin);
  flat["type"] = "flat";
  // A made-up figure from 0 to 22 that stays the same for an apartment on every request: number
  // 183 gives 6771 % 23 = 9.
  flat["daily_count_views"] = static_cast<std::int64_t>((apartment.number * 37) % 23);
  flat["flatsplan_type"] = apartment.business ? "penthouse" : "standard";
  return flat;
}

// The count comes from the caller and is not checked against the page's length, so it can state
// the size of the whole list. An empty next marks the last page. The previous key is null on every
// page, so a client can only walk forwards.
Json flatsPage(const std::vector<const Apartment*>& page, std::size_t count, const std::optional<std::string>& next,
               const std::string& origin) {
  Json results = Json::array();
  for (const Apartment* apartment : page) results.push_back(flatAnswer(*apartment, origin));
  Json answer;
  answer["count"] = static_cast<std::int64_t>(count);
  answer["next"] = next ? Json(*next) : Json(nullptr);
  answer["previous"] = nullptr;
  answer["results"] = std::move(results);
  return answer;
}

Json facetsAnswer(const Catalogue& catalogue) {
  const std::vector<const Apartment*> available = catalogue.available();
  // Each bound starts at the opposite extreme, so the first apartment replaces it. The floors
  // start at 16 and 1 for the same reason.
  std::int64_t lowestPrice = std::numeric_limits<std::int64_t>::max();
  std::int64_t highestPrice = 0;
  double smallest = std::numeric_limits<double>::max();
  double largest = 0;
  int lowestFloor = kTotalFloors;
  int highestFloor = 1;
  for (const Apartment* apartment : available) {
    lowestPrice = std::min(lowestPrice, apartment->actualPrice);
    highestPrice = std::max(highestPrice, apartment->actualPrice);
    smallest = std::min(smallest, apartment->area);
    largest = std::max(largest, apartment->area);
    lowestFloor = std::min(lowestFloor, apartment->floor);
    highestFloor = std::max(highestFloor, apartment->floor);
  }

  // The order of these calls is part of the answer, because the kiosk finds facets by index.
  // Inserting one in the middle shifts all that follow; a new one belongs after the last.
  Json facets = Json::array();
  // Json::array is spelled out because braces around a single value are not sure to produce an
  // array.
  facets.push_back(facet("project", Json::array({kProject})));
  facets.push_back(facet("realty_class", Json::array({"comfort", "business"})));
  facets.push_back(facet("stage", Json::array({"1"})));
  // These are the server's section numbers, the ones floorsAnswer is asked with, not the digits 1
  // and 2 shown to visitors.
  facets.push_back(facet("section", Json::array({kSections[0].serverNumber, kSections[1].serverNumber})));
  facets.push_back(facet("building", Json::array({Json{{"id", kBuilding}, {"title", "Корпус 1"}}})));
  facets.push_back(facet("completion", Json::array({"2026-12-31"})));
  // Facets with bounds send an empty choices array beside the range.
  facets.push_back(facet("floor", Json::array(), range(lowestFloor, highestFloor)));
  facets.push_back(facet("area", Json::array(), range(smallest, largest)));
  // Typed by hand to match the two ceiling heights the catalogue assigns; change them together.
  facets.push_back(facet("ceiling_height", Json::array(), range(2.85, 3.3)));
  facets.push_back(facet("finishing", Json::array({"without", "whitebox", "design"})));
  facets.push_back(facet("balcony", Json::array({true, false})));
  facets.push_back(facet("terrace", Json::array({true, false})));
  facets.push_back(facet("master_bedroom", Json::array({true, false})));
  facets.push_back(facet("view", Json::array({"water", "forest_park", "boulevard", "courtyard"})));
  // Room kinds as the list request takes them; the last choice stands for
  // the euro layout, which the kiosk sends as `euro` instead of a room.
  facets.push_back(facet("room", Json::array({"0", "1", "2", "3", "4", "euro"})));
  // Has neither choices nor bounds, but holds index 15 so that discount and price stay at 16 and
  // 17.
  facets.push_back(facet("ppm", Json::array(), nullptr));
  facets.push_back(facet("discount", Json::array({true, false})));
  // Bounds are prices after discount, the same figure as actual_price in the lists.
  facets.push_back(facet("price", Json::array(), range(lowestPrice, highestPrice)));
  facets.push_back(facet("mortgage", nullptr));

  Json answer;
  answer["facets"] = std::move(facets);
  answer["count"] = static_cast<std::int64_t>(available.size());
  return answer;
}

}  // namespace tovak::demo
