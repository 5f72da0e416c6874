/*
 * Tells where each layer of the main screen lies and which picture it loads, from constants chosen
 * by section. The first section's layers are measured from the canvas's right edge and the
 * second's from its left. Floor pictures are placed inside the overlay's area instead, so their
 * offsets add to the overlay's own place.
 */
#include "main_screen_layout.h"

#include <stdexcept>
#include <string>

namespace tovak::main_screen {
namespace {

struct Corner {
  double left;
  double top;
};

// Picture places inside the overlay's area, pictures 1 to 15.
constexpr Corner kPicturesFirst[kFloorPictures] = {
    {5, 555}, {5, 515}, {5, 475}, {5, 440}, {5, 405}, {5, 365}, {5, 330}, {5, 285},
    {5, 245}, {5, 200}, {5, 160}, {5, 115}, {5, 70},  {5, 26},  {50, -5}};
constexpr Corner kPicturesSecond[kFloorPictures] = {
    {10, 563}, {10, 530}, {10, 490}, {10, 450}, {10, 410}, {10, 375}, {10, 340}, {10, 300},
    {10, 260}, {10, 220}, {10, 180}, {10, 140}, {10, 100}, {10, 57},  {50, 0}};
constexpr double kPictureWidth = 600;
constexpr double kTopPictureWidth = 485;

QString sectionFolder(Sections section) {
  return QStringLiteral("assets/objects/poligons_sections/section%1/").arg(sectionAssetDigit(section));
}

}  // namespace

EdgePlace sectionShading(Sections section) {
  // The width counts when the inset is taken from the right: the left edge falls at 1920 - 475 -
  // 386.5 = 1058.5.
  if (section == Sections::first) return {true, 475, 295, 386.5};
  return {false, 510, 312, 553};
}

QString sectionShadingPath(Sections section) {
  return sectionFolder(section) + (section == Sections::first ? QStringLiteral("right.png") : QStringLiteral("left.png"));
}

EdgePlace sectionButton(Sections section) {
  // Width 0 leaves the size to the button, so its real width has to be passed to left(itemWidth).
  if (section == Sections::first) return {true, 700, 250, 0};
  return {false, 700, 250, 0};
}

EdgePlace floorOverlay(Sections section) {
  if (section == Sections::first) return {true, 485, 313, 450};
  return {false, 525, 313, 540};
}

EdgePlace sectionCard(Sections section) {
  if (section == Sections::first) return {true, 130, 350, kCardWidth};
  return {false, 150, 350, kCardWidth};
}

PicturePlace floorPicturePlace(Sections section, int picture) {
  // Checked before the tables are read, as picture - 1 would otherwise index outside them.
  if (picture < 1 || picture > kFloorPictures) throw std::out_of_range("no floor picture " + std::to_string(picture));
  const Corner corner = (section == Sections::first ? kPicturesFirst : kPicturesSecond)[picture - 1];
  // Picture 15 is the narrower one: in the first section it gets left 50, top -5 and width 485, so
  // it begins above the overlay.
  return {corner.left, corner.top, picture == kFloorPictures ? kTopPictureWidth : kPictureWidth};
}

QString floorPicturePath(Sections section, int picture) {
  return sectionFolder(section) + QString::number(picture) + QStringLiteral(".png");
}

}  // namespace tovak::main_screen
