#pragma once

#include <QString>

#include <cstdint>

namespace tovak {

// The building's two sections. The first is drawn on the right half of the
// building picture, the second on the left half.
enum class Sections { first, second };

// The section's number on the sales server (the `section` query value).
std::int64_t sectionServerNumber(Sections section);
// The digit of the section's asset folders.
int sectionAssetDigit(Sections section);
// "Секция 1" / "Секция 2".
QString sectionTitle(Sections section);
// "Sections.first" / "Sections.second".
QString toString(Sections section);

}  // namespace tovak
