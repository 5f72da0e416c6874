#pragma once

// The demo sales server's data: one building of two sections with floors 1
// to 16, and apartments numbered the way the kiosk's outline tables expect.
// Everything is computed from fixed layout templates, so every run (and
// every test) sees the same apartments, prices and sold marks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovak::demo {

inline constexpr std::int64_t kBuilding = 631;
inline constexpr std::int64_t kBuildingGroup = 91;
inline constexpr std::int64_t kHouseId = 469;
inline constexpr std::int64_t kComplex = 127;
inline constexpr int kTotalFloors = 16;
inline constexpr const char* kProject = "dom-na-tovak";
inline constexpr const char* kProjectTitle = "Дом на Товак";

struct SectionInfo {
  std::int64_t serverNumber;  // the `section` query value: 1086, 1085
  int digit;                  // 1 or 2, as the visitor counts them
};

inline constexpr SectionInfo kSections[] = {{1086, 1}, {1085, 2}};

struct Apartment {
  std::int64_t id = 0;
  std::int64_t section = 0;  // server number
  int sectionDigit = 0;
  int floor = 0;
  int number = 0;  // building-wide, the lamp and outline key
  int numberOnFloor = 0;
  int rooms = 0;      // 0 for a studio
  bool euro = false;  // kitchen-living room instead of a separate kitchen
  double area = 0;
  double ceilingHeight = 0;
  std::int64_t price = 0;
  std::int64_t actualPrice = 0;
  std::int64_t ppm = 0;
  std::int64_t actualPpm = 0;
  double discount = 0;  // percent off `price`
  bool sold = false;
  bool business = false;  // the penthouse floor is sold as business class

  bool balcony = false;
  bool terrace = false;
  bool masterBedroom = false;
  bool twoBathrooms = false;
  bool twoWindowsRoom = false;
  bool bathroomWindow = false;
  bool dressingRoom = false;
  bool whitebox = false;
  bool design = false;
  bool freeDesign = false;
  bool smart = false;
  bool viewWater = false;
  bool viewForestPark = false;
  bool viewBoulevard = false;
  bool viewCourtyard = false;

  std::string article() const;  // "Т-<section digit>-<number>"
  bool highFloor() const { return floor >= 10; }
};

// Floor ids carry their section: 108607 is floor 7 of section 1086.
inline std::int64_t floorId(std::int64_t section, int number) { return section * 100 + number; }

struct Floor {
  std::int64_t id = 0;
  std::int64_t section = 0;
  int sectionDigit = 0;
  int number = 0;
  std::vector<const Apartment*> apartments;  // on sale, in number order
};

class Catalogue {
 public:
  Catalogue();
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  // Every apartment, sold ones included, in number order.
  const std::vector<Apartment>& apartments() const { return apartments_; }
  // The apartments on sale, in number order.
  std::vector<const Apartment*> available() const;
  // An apartment on sale; none for unknown ids and sold apartments.
  const Apartment* findAvailable(std::int64_t id) const;

  // The floors of a section (1 to 16); empty for an unknown section.
  std::vector<const Floor*> floors(std::int64_t section) const;
  const Floor* findFloor(std::int64_t section, std::int64_t floorId) const;

 private:
  std::vector<Apartment> apartments_;
  std::vector<Floor> floors_;
};

// Text for room counts as the sales office writes them: "Студия",
// "2-комнатная", "Евро-2".
std::string roomName(const Apartment& apartment);

}  // namespace tovak::demo
