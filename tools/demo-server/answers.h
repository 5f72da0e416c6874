#pragma once

// The JSON answers of the demo sales server, key for key in the order and
// of the kinds the kiosk reads. Addresses of plans are absolute, built on
// `origin` ("http://127.0.0.1:8765"), the address the client asked on.

#include "catalogue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovak::demo {

using Json = nlohmann::ordered_json;

std::string apartmentPlanAddress(const std::string& origin, const Apartment& apartment);
std::string floorPlanAddress(const std::string& origin, std::int64_t floorId);

// /api/building_groups: the project's one house.
Json housesAnswer(const Catalogue& catalogue);
// /api/floors: floors 1 to 16 of the section.
Json floorsAnswer(const Catalogue& catalogue, std::int64_t section, const std::string& origin);
// /api/floors_masterplan_redesign: an array holding the floor with its apartments.
Json floorApartmentsAnswer(const Floor& floor, const std::string& origin);
// /api/flats/<id>: one apartment.
Json flatAnswer(const Apartment& apartment, const std::string& origin);
// /api/flats: one page of a list; `next` is the address of the next page.
Json flatsPage(const std::vector<const Apartment*>& page, std::size_t count, const std::optional<std::string>& next,
               const std::string& origin);
// /api/floors/facets: the search facets. The kiosk reads them by position:
// buildings at 4, floors at 6, rooms at 14, prices at 17.
Json facetsAnswer(const Catalogue& catalogue);

}  // namespace tovak::demo
