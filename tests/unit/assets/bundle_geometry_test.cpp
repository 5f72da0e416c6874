// The bundle's pictures line up where the screens put them: every apartment
// outline over its own apartment on its floor's plan, every floor overlay
// over its own floor on the building, every shading over its section.

#include "bundle_pictures.h"

#include "layout/screen_layout.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tovak::test {
namespace {

using assets::Section;

QString planName(Section section, int floor) {
  return QStringLiteral("assets/%1/%2").arg(assets::sectionDigit(section)).arg(floor) + QChar(0x044D) +
         QStringLiteral(".png");
}

QString outlineName(Section section, int floor, std::int64_t number) {
  return QStringLiteral("assets/%1/%2/k%3.png").arg(assets::sectionDigit(section)).arg(floor).arg(number);
}

QString sectionFolder(Section section) {
  return QStringLiteral("assets/objects/poligons_sections/section%1/").arg(assets::sectionDigit(section));
}

double aspect(const QImage& picture) { return static_cast<double>(picture.width()) / picture.height(); }

// Walls and other dark lines part a plan into rooms; everything lighter is floor.
bool isFloor(QRgb pixel) { return qAlpha(pixel) == 255 && qGray(pixel) >= 80; }

// ---- Floor plans ----------------------------------------------------------

struct FloorCase {
  Section section;
  int floor;
};

std::string floorCaseName(const ::testing::TestParamInfo<FloorCase>& info) {
  return "section" + std::to_string(assets::sectionDigit(info.param.section)) + "_floor" + std::to_string(info.param.floor);
}

std::vector<FloorCase> allFloors() {
  std::vector<FloorCase> cases;
  for (const Section section : assets::kSections)
    for (int floor = assets::kLowestPlannedFloor; floor <= assets::kTopFloor; ++floor) cases.push_back({section, floor});
  return cases;
}

class FloorPlanTest : public ::testing::TestWithParam<FloorCase> {};

// The plan drawn 900 high, 100 from the plan area's right and 70 above its
// bottom; each outline `width` wide at its `top` and `right`. Each outline's
// picture must fall on one room of the plan, cover that room, stay inside its
// own rectangle, and no two apartments may share a room.
TEST_P(FloorPlanTest, EveryOutlineLiesOverItsOwnApartment) {
  const auto [section, floor] = GetParam();
  const QImage plan = bundlePicture(planName(section, floor));
  ASSERT_FALSE(plan.isNull());
  QImage canvas = blankCanvas();
  drawInto(canvas, plan, assets::floorPlanRect(aspect(plan)));
  const Areas rooms = connectedAreas(canvas, isFloor);

  QImage composite = canvas;
  composite.fill(Qt::white);
  drawInto(composite, canvas, composite.rect());
  std::map<int, std::int64_t> roomOwners;
  for (const std::int64_t number : assets::apartmentNumbers(section, floor)) {
    SCOPED_TRACE("apartment " + std::to_string(number));
    const QImage outline = bundlePicture(outlineName(section, floor, number));
    ASSERT_FALSE(outline.isNull());
    const double width = assets::outlineWidth(section, floor, number);
    const QRectF place = assets::outlineRect(assets::outlinePlace(section, floor, number), width, aspect(outline));
    drawInto(composite, outline, place);

    const std::vector<int> covered = opaquePixels(outline, place);
    ASSERT_GT(covered.size(), 2000u) << "the outline shows almost nothing";
    const Majority room = majorityLabel(rooms, covered);
    ASSERT_GE(room.label, 0) << "the outline lies on no room";
    EXPECT_GE(room.count, 0.97 * covered.size()) << "the outline spills over walls or other rooms";
    EXPECT_GE(room.count, 0.9 * rooms.size[room.label]) << "the outline leaves much of its room uncovered";
    EXPECT_TRUE(place.toAlignedRect().adjusted(-1, -1, 1, 1).contains(rooms.bounds[room.label]))
        << "the room under the outline reaches beyond the outline's picture";
    const auto [owner, added] = roomOwners.emplace(room.label, number);
    EXPECT_TRUE(added) << "apartment " << owner->second << " lies on the same room";
  }
  saveComposite(composite, QStringLiteral("floor_plan_%1_%2.png").arg(assets::sectionDigit(section)).arg(floor));
}

INSTANTIATE_TEST_SUITE_P(Floors, FloorPlanTest, ::testing::ValuesIn(allFloors()), floorCaseName);

// ---- Main screen ------------------------------------------------------------

// The building as the main screen shows it: the house and the picture in
// front of it, both scaled to cover the screen.
QImage mainScreenBackground() {
  QImage canvas = blankCanvas();
  for (const char* name : {"assets/gen_plans/full_house.png", "assets/gen_plans/fon.png"}) {
    const QImage picture = bundlePicture(QString::fromLatin1(name));
    drawInto(canvas, picture, coverPlace(picture));
  }
  return canvas;
}

struct Overlay {
  QImage picture;
  QRectF place;
};

Overlay floorOverlay(Section section, int overlay) {
  Overlay result{bundlePicture(sectionFolder(section) + QString::number(overlay) + QStringLiteral(".png")), {}};
  const assets::WidthPlace place = assets::floorOverlayPlace(section, overlay);
  result.place = QRectF(place.topLeft, QSizeF(place.width, place.width / aspect(result.picture)));
  return result;
}

Overlay shading(Section section) {
  const QString name = sectionFolder(section) + (section == Section::first ? "right.png" : "left.png");
  Overlay result{bundlePicture(name), {}};
  const assets::WidthPlace place = assets::sectionShadingPlace(section);
  result.place = QRectF(place.topLeft, QSizeF(place.width, place.width / aspect(result.picture)));
  return result;
}

// A section's floors as the building picture draws them: the wall colour is
// the one most of the section's floor overlays cover; its connected areas,
// from the ground up, are the floors.
struct SectionFloors {
  Areas walls;
  std::vector<int> floorLabels;  // [0] is the ground floor
};

SectionFloors sectionFloors(const QImage& background, Section section) {
  const QImage straight = background.convertToFormat(QImage::Format_ARGB32);
  const auto* pixels = reinterpret_cast<const QRgb*>(straight.constBits());
  std::map<QRgb, int> colours;
  for (int overlay = 1; overlay <= assets::kFloorOverlayCount; ++overlay) {
    const Overlay picture = floorOverlay(section, overlay);
    for (const int pixel : opaquePixels(picture.picture, picture.place)) ++colours[pixels[pixel]];
  }
  const QRgb wall = std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  SectionFloors floors{connectedAreas(background, [wall](QRgb pixel) { return pixel == wall; }), {}};
  for (int label = 0; label < static_cast<int>(floors.walls.size.size()); ++label)
    if (floors.walls.size[label] >= 400) floors.floorLabels.push_back(label);
  std::sort(floors.floorLabels.begin(), floors.floorLabels.end(),
            [&](int a, int b) { return floors.walls.centreY[a] > floors.walls.centreY[b]; });
  return floors;
}

class MainScreenTest : public ::testing::TestWithParam<Section> {
 protected:
  static void SetUpTestSuite() { background_ = new QImage(mainScreenBackground()); }
  static void TearDownTestSuite() { delete background_; }
  static QImage* background_;
};
QImage* MainScreenTest::background_ = nullptr;

TEST_P(MainScreenTest, EachFloorOverlayCoversExactlyItsFloor) {
  const Section section = GetParam();
  const SectionFloors floors = sectionFloors(*background_, section);
  ASSERT_EQ(floors.floorLabels.size(), static_cast<std::size_t>(assets::kTopFloor)) << "the section should show sixteen floors";

  for (int overlay = 1; overlay <= assets::kFloorOverlayCount; ++overlay) {
    SCOPED_TRACE("overlay " + std::to_string(overlay));
    const Overlay picture = floorOverlay(section, overlay);
    const std::vector<int> covered = opaquePixels(picture.picture, picture.place);
    const Majority wall = majorityLabel(floors.walls, covered);
    ASSERT_GE(wall.label, 0) << "the overlay covers no floor";
    const int floor = static_cast<int>(std::find(floors.floorLabels.begin(), floors.floorLabels.end(), wall.label) -
                                       floors.floorLabels.begin()) + 1;
    EXPECT_EQ(floor, overlay + 1) << "the overlay marks the wrong floor";
    EXPECT_EQ(wall.count, wall.labelled) << "the overlay reaches onto another floor";
    EXPECT_GE(wall.count, 0.97 * floors.walls.size[wall.label]) << "the overlay leaves part of its floor uncovered";
    // Beside the floor's walls, below them, or up into the floor above (the
    // slab or crown on top of a floor's walls belongs to the floor).
    QRect band = floors.walls.bounds[wall.label].adjusted(-2, 0, 2, 2);
    band.setTop(floor < assets::kTopFloor ? floors.walls.bounds[floors.floorLabels[floor]].bottom() + 1 : band.top() - 12);
    const auto beside = std::count_if(covered.begin(), covered.end(), [&](int pixel) {
      return !band.contains(pixel % background_->width(), pixel / background_->width());
    });
    EXPECT_EQ(beside, 0) << "the overlay spills beside its floor";
  }

  // For a person to look at: the other section shaded and floor 7 marked.
  QImage composite = *background_;
  const Overlay otherShade = shading(section == Section::first ? Section::second : Section::first);
  drawInto(composite, otherShade.picture, otherShade.place);
  const Overlay floor7 = floorOverlay(section, 6);
  drawInto(composite, floor7.picture, floor7.place);
  saveComposite(composite, QStringLiteral("main_screen_section%1_floor7.png").arg(assets::sectionDigit(section)));
}

TEST_P(MainScreenTest, TheShadingCoversItsSectionAndNotTheOther) {
  const Section section = GetParam();
  const Section other = section == Section::first ? Section::second : Section::first;
  const Overlay shade = shading(section);
  std::vector<char> covered(background_->width() * background_->height());
  for (const int pixel : opaquePixels(shade.picture, shade.place)) covered[pixel] = 1;
  auto coveredShare = [&](Section whose) {
    const SectionFloors floors = sectionFloors(*background_, whose);
    long total = 0, shaded = 0;
    for (std::size_t pixel = 0; pixel < floors.walls.label.size(); ++pixel) {
      if (floors.walls.label[pixel] < 0) continue;
      ++total;
      shaded += covered[pixel];
    }
    return static_cast<double>(shaded) / total;
  };
  EXPECT_GE(coveredShare(section), 0.99);
  EXPECT_LE(coveredShare(other), 0.005);
}

INSTANTIATE_TEST_SUITE_P(Sections, MainScreenTest, ::testing::ValuesIn(assets::kSections),
                         [](const auto& info) { return std::string(info.param == Section::first ? "first" : "second"); });

}  // namespace
}  // namespace tovak::test
