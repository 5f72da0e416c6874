/*
 * Passes each QML call on to the layout function of the same name, converting the QML enum to the
 * domain's Sections first and wrapping a returned place in a ScreenPlace. No state is kept, so an
 * answer depends on the section alone.
 */
#include "main_screen_places.h"

namespace tovak {

ScreenPlace MainScreenPlaces::sectionShading(SectionsEnum::Value section) const {
  return ScreenPlace(main_screen::sectionShading(SectionsEnum::toSections(section)));
}

QString MainScreenPlaces::sectionShadingPath(SectionsEnum::Value section) const {
  return main_screen::sectionShadingPath(SectionsEnum::toSections(section));
}

ScreenPlace MainScreenPlaces::sectionButton(SectionsEnum::Value section) const {
  return ScreenPlace(main_screen::sectionButton(SectionsEnum::toSections(section)));
}

ScreenPlace MainScreenPlaces::floorOverlay(SectionsEnum::Value section) const {
  return ScreenPlace(main_screen::floorOverlay(SectionsEnum::toSections(section)));
}

ScreenPlace MainScreenPlaces::sectionCard(SectionsEnum::Value section) const {
  return ScreenPlace(main_screen::sectionCard(SectionsEnum::toSections(section)));
}

}  // namespace tovak
