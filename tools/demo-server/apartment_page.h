#pragma once

// The apartment's public page, as a visitor's phone opens it from the QR
// code on the kiosk's card: a small self-contained HTML page with the
// apartment's number, rooms, area, floor, price and its plan.

#include "catalogue.h"

#include <string>

namespace tovak::demo {

std::string apartmentPage(const Apartment& apartment);
// The page for an apartment sold or unknown.
std::string apartmentGonePage();

}  // namespace tovak::demo
