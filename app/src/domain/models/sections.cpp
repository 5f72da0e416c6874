/*
 * Maps a section to its server number, asset digit, title and name. Each function tests only for
 * `first`, so any other value gets the second section's result.
 */
#include "src/domain/models/sections.h"

namespace tovak {

// The numbers run against the section order: the first has the higher one.
std::int64_t sectionServerNumber(Sections section) { return section == Sections::first ? 1086 : 1085; }

int sectionAssetDigit(Sections section) { return section == Sections::first ? 1 : 2; }

QString sectionTitle(Sections section) {
  return section == Sections::first ? QStringLiteral("Секция 1") : QStringLiteral("Секция 2");
}

QString toString(Sections section) {
  return section == Sections::first ? QStringLiteral("Sections.first") : QStringLiteral("Sections.second");
}

}  // namespace tovak
