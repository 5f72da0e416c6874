#include "catalogue.h"

#include "src/presintation/pages/select_flat/poligon_tables.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace tovak::demo {
namespace {

// One apartment of a floor's layout: the same place on every ordinary floor
// of a section has the same layout, as in a real building.
struct Template {
  int rooms;
  bool euro;
  double area;
};

// First section, floors 2 to 15: thirteen apartments, places 1 to 13.
constexpr Template kFirstSectionFloor[] = {
    {1, false, 38.6}, {0, false, 24.8}, {2, true, 44.9},  {2, false, 58.3},  {3, false, 79.4},
    {0, false, 27.1}, {1, false, 36.2}, {3, true, 64.7},  {4, false, 112.5}, {1, false, 41.3},
    {0, false, 26.4}, {2, false, 61.8}, {3, false, 86.9},
};
// First section, floor 16: nine penthouses, numbers 183 to 191.
constexpr Template kFirstSectionTop[] = {
    {2, false, 72.4}, {3, false, 98.6},  {4, false, 118.7}, {2, true, 63.5},  {3, false, 104.2},
    {1, false, 52.8}, {4, false, 116.2}, {3, true, 89.9},   {2, false, 76.1},
};
// Second section, floors 2 to 15: eight apartments, places 1 to 8.
constexpr Template kSecondSectionFloor[] = {
    {0, false, 25.9}, {1, false, 39.7}, {2, false, 57.6},  {3, false, 81.2},
    {2, true, 46.3},  {1, false, 37.4}, {4, false, 104.8}, {3, true, 67.5},
};
// Second section, floor 16: 304, 306, 307 and 308 (305 was merged into 306).
constexpr Template kSecondSectionTop[] = {
    {3, false, 96.4},
    {4, false, 117.9},
    {2, false, 74.6},
    {3, true, 88.3},
};

// A fixed scramble of the apartment number, for marks that should look
// scattered (sold, discounted) but never change between runs.
std::uint32_t scramble(std::uint32_t value) {
  value ^= value >> 16;
  value *= 0x7feb352dU;
  value ^= value >> 15;
  value *= 0x846ca68bU;
  value ^= value >> 16;
  return value;
}

std::int64_t roundTo(double value, std::int64_t step) {
  return static_cast<std::int64_t>(std::llround(value / static_cast<double>(step))) * step;
}

// Roubles per square metre before the floor's premium.
double basePricePerMetre(const Template& layout) {
  static constexpr double kByRooms[] = {215000, 198000, 186000, 178000, 172000};
  return kByRooms[std::clamp(layout.rooms, 0, 4)] + (layout.euro ? 4000 : 0);
}

Apartment makeApartment(const SectionInfo& section, int floor, int number, int place, const Template& layout) {
  Apartment apartment;
  apartment.id = 50000 + number;
  apartment.section = section.serverNumber;
  apartment.sectionDigit = section.digit;
  apartment.floor = floor;
  apartment.number = number;
  apartment.numberOnFloor = place;
  apartment.rooms = layout.rooms;
  apartment.euro = layout.euro;
  apartment.area = layout.area;
  apartment.business = floor == kTotalFloors;
  apartment.ceilingHeight = apartment.business ? 3.3 : 2.85;

  // Higher floors cost more; the second section looks onto the courtyard
  // and is a little cheaper; the penthouses carry a business-class premium.
  double perMetre = basePricePerMetre(layout) + 1800.0 * (floor - 2) - (section.digit == 2 ? 3000.0 : 0.0);
  if (apartment.business) perMetre *= 1.18;
  apartment.price = roundTo(perMetre * layout.area, 1000);
  apartment.ppm = static_cast<std::int64_t>(std::llround(static_cast<double>(apartment.price) / layout.area));

  const std::uint32_t mix = scramble(static_cast<std::uint32_t>(number));
  apartment.sold = mix % 100 < 17;
  apartment.discount = mix % 7 == 3 ? 5.0 : (mix % 11 == 5 ? 3.0 : 0.0);
  apartment.actualPrice = roundTo(static_cast<double>(apartment.price) * (100.0 - apartment.discount) / 100.0, 1000);
  apartment.actualPpm =
      static_cast<std::int64_t>(std::llround(static_cast<double>(apartment.actualPrice) / layout.area));

  apartment.terrace = apartment.business;
  apartment.balcony = !apartment.terrace && layout.rooms >= 1 && place % 3 != 0;
  apartment.masterBedroom = layout.rooms >= 3;
  apartment.twoBathrooms = layout.rooms >= 3 || layout.area > 75;
  apartment.twoWindowsRoom = layout.rooms >= 2 && place % 2 == 0;
  apartment.bathroomWindow = layout.area > 80;
  apartment.dressingRoom = layout.rooms >= 2 && layout.area > 55;
  apartment.design = floor >= 12;
  apartment.whitebox = !apartment.design && floor % 2 == 0;
  apartment.freeDesign = floor >= 14;
  apartment.smart = floor >= 10;
  // The first section faces the river on one side and the boulevard on the
  // other; the second section faces the park and the courtyard.
  if (section.digit == 1) {
    apartment.viewWater = place >= 5 && place <= 9;
    apartment.viewBoulevard = !apartment.viewWater;
  } else {
    apartment.viewForestPark = place <= 4;
    apartment.viewCourtyard = !apartment.viewForestPark;
  }
  return apartment;
}

// The floor's apartments as the kiosk's outline tables number them, one
// layout each, in order; a place counts on from the floor's first number.
void addFloor(std::vector<Apartment>& into, const SectionInfo& section, int floor, std::span<const Template> layouts) {
  const std::vector<std::int64_t> numbers =
      floorApartmentNumbers(section.digit == 1 ? Sections::first : Sections::second, floor);
  for (std::size_t index = 0; index < numbers.size() && index < layouts.size(); ++index) {
    const int number = static_cast<int>(numbers[index]);
    into.push_back(makeApartment(section, floor, number, number - static_cast<int>(numbers.front()) + 1, layouts[index]));
  }
}

}  // namespace

std::string Apartment::article() const { return "Т-" + std::to_string(sectionDigit) + "-" + std::to_string(number); }

std::string roomName(const Apartment& apartment) {
  if (apartment.rooms == 0) return "Студия";
  if (apartment.euro) return "Евро-" + std::to_string(apartment.rooms);
  return std::to_string(apartment.rooms) + "-комнатная";
}

Catalogue::Catalogue() {
  const SectionInfo& first = kSections[0];
  const SectionInfo& second = kSections[1];
  for (int floor = 2; floor < kTotalFloors; ++floor) addFloor(apartments_, first, floor, kFirstSectionFloor);
  addFloor(apartments_, first, kTotalFloors, kFirstSectionTop);
  for (int floor = 2; floor < kTotalFloors; ++floor) addFloor(apartments_, second, floor, kSecondSectionFloor);
  addFloor(apartments_, second, kTotalFloors, kSecondSectionTop);

  // Floor 1 holds the lobby and shops: listed, with no apartments.
  for (const SectionInfo& section : kSections) {
    for (int number = 1; number <= kTotalFloors; ++number) {
      Floor floor{floorId(section.serverNumber, number), section.serverNumber, section.digit, number, {}};
      for (const Apartment& apartment : apartments_)
        if (apartment.section == section.serverNumber && apartment.floor == number && !apartment.sold)
          floor.apartments.push_back(&apartment);
      floors_.push_back(std::move(floor));
    }
  }
}

std::vector<const Apartment*> Catalogue::available() const {
  std::vector<const Apartment*> result;
  for (const Apartment& apartment : apartments_)
    if (!apartment.sold) result.push_back(&apartment);
  return result;
}

const Apartment* Catalogue::findAvailable(std::int64_t id) const {
  for (const Apartment& apartment : apartments_)
    if (apartment.id == id && !apartment.sold) return &apartment;
  return nullptr;
}

std::vector<const Floor*> Catalogue::floors(std::int64_t section) const {
  std::vector<const Floor*> result;
  for (const Floor& floor : floors_)
    if (floor.section == section) result.push_back(&floor);
  return result;
}

const Floor* Catalogue::findFloor(std::int64_t section, std::int64_t floorId) const {
  for (const Floor& floor : floors_)
    if (floor.section == section && floor.id == floorId) return &floor;
  return nullptr;
}

}  // namespace tovak::demo
