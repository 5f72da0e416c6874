// The demo server's plans are written as vector editors write them; restyled
// and drawn as the kiosk draws them, they show a plan: walls, windows, labels
// of two lines, floors in their patterns and a balcony's hatch cut at its edge.

#include "services/converter_svg_to_png/converter_svg_to_png.h"
#include "svg/rsvg_drawing.h"

#include "catalogue.h"
#include "plans.h"

#include <QImage>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace tovak {
namespace {

const demo::Apartment& apartmentWhere(const demo::Catalogue& catalogue, int rooms, bool balcony) {
  for (const demo::Apartment& apartment : catalogue.apartments())
    if (!apartment.sold && apartment.rooms == rooms && (apartment.balcony || apartment.terrace) == balcony)
      return apartment;
  throw std::runtime_error("no such apartment");
}

bool near(QColor pixel, QColor colour, int tolerance) {
  return std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance &&
         std::abs(pixel.blue() - colour.blue()) <= tolerance;
}

int pixelsNear(const QImage& image, QRect area, QColor colour, int tolerance = 24) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (near(image.pixelColor(x, y), colour, tolerance)) ++count;
  return count;
}

struct Drawn {
  QImage image;
  double scale;  // pixels per plan unit
};

Drawn draw(const std::string& source, int box) {
  const RestyledSvg restyled = ConverterSvgToPng::restyle(QByteArrayView(source.data(), qsizetype(source.size())));
  EXPECT_TRUE(restyled.droppedRules.empty());
  const SvgDrawing drawing = drawSvg(std::string_view(restyled.svg.constData(), restyled.svg.size()), box, box);
  EXPECT_TRUE(drawing.error.empty()) << drawing.error;
  QImage image(reinterpret_cast<const uchar*>(drawing.pixels.data()), drawing.width, drawing.height,
               QImage::Format_ARGB32_Premultiplied);
  QImage onWhite(image.size(), QImage::Format_RGB32);
  onWhite.fill(Qt::white);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      const double alpha = pixel.alphaF();
      onWhite.setPixelColor(x, y, QColor::fromRgbF(pixel.redF() * alpha + 1 - alpha, pixel.greenF() * alpha + 1 - alpha,
                                                   pixel.blueF() * alpha + 1 - alpha));
    }
  return {onWhite, drawing.width / drawing.intrinsicWidth};
}

TEST(DemoPlanDrawing, ARestyledApartmentPlanDrawsItsWallsWindowsAndLabels) {
  const demo::Catalogue catalogue;
  for (int rooms : {0, 2, 4}) {
    SCOPED_TRACE(rooms);
    const std::string source = demo::apartmentPlan(apartmentWhere(catalogue, rooms, false));

    // As an editor exports it: classes, not inline styles, and a few hundred shapes.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(source.c_str()));
    EXPECT_GE(document.select_nodes("//*[@class]").size(), 200u);
    EXPECT_TRUE(document.select_node("//style"));
    EXPECT_TRUE(document.select_node("//text/tspan[@x and @y]"));
    EXPECT_TRUE(document.select_node("//use[@xlink:href='#Door']"));
    EXPECT_TRUE(document.select_node("//marker"));

    const Drawn drawn = draw(source, 640);
    const QRect all = drawn.image.rect();
    const int pixels = all.width() * all.height();
    EXPECT_GT(pixelsNear(drawn.image, all, QColor(0x3C, 0x3C, 0x3B)), pixels / 100) << "walls and labels";
    EXPECT_GT(pixelsNear(drawn.image, all, QColor(0xDC, 0xEB, 0xF5), 6), pixels / 1000) << "windows";
    EXPECT_GT(pixelsNear(drawn.image, all, QColor(0xF2, 0xEF, 0xE9), 6), pixels / 10) << "parquet";
    EXPECT_GT(pixelsNear(drawn.image, all, QColor(0xB2, 0xB2, 0xB2), 30), 20) << "dimension arrows";
  }
}

TEST(DemoPlanDrawing, ABalconysHatchIsDrawnInsideItAndCutAtItsEdge) {
  const demo::Catalogue catalogue;
  const demo::Apartment& apartment = apartmentWhere(catalogue, 2, true);
  const std::string source = demo::apartmentPlan(apartment);
  // Where the outdoor area lies: the rectangle its hatch is clipped to.
  const std::regex clip("<clipPath id=\"Outside\">\\s*<rect x=\"([0-9.]+)\" y=\"([0-9.]+)\" width=\"([0-9.]+)\" "
                        "height=\"([0-9.]+)\"");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(source, found, clip));
  const Drawn drawn = draw(source, 800);
  const auto area = [&](double x, double y, double width, double height) {
    return QRect(int(x * drawn.scale), int(y * drawn.scale), int(width * drawn.scale), int(height * drawn.scale));
  };
  const double x = std::stod(found[1]), y = std::stod(found[2]), width = std::stod(found[3]),
               height = std::stod(found[4]);
  const QColor hatch(0x7F, 0x9D, 0xB4);
  // The strokes, inside the balcony's middle.
  const QRect balcony = area(x + width * 0.6, y + height * 0.3, width * 0.3, height * 0.4);
  EXPECT_GT(pixelsNear(drawn.image, balcony, hatch, 20), balcony.width() * balcony.height() / 25);
  // The hatch runs beyond the balcony; above it, in the rooms, nothing of it shows.
  const QRect above = area(x + width * 0.6, y - height * 0.5, width * 0.3, height * 0.3);
  EXPECT_EQ(pixelsNear(drawn.image, above, hatch, 8), 0);
}

// The plan with only the named layers shown.
std::string onlyLayers(std::string source, const std::set<std::string>& shown) {
  for (const char* layer : {"Floors", "Outdoor", "Furniture", "Walls", "Hatching", "Windows", "Doors", "Dimensions", "Labels"})
    if (!shown.count(layer)) {
      const std::string opening = std::string("<g id=\"") + layer + "\"";
      if (const auto at = source.find(opening); at != std::string::npos)
        source.insert(at + opening.size(), " display=\"none\"");
    }
  return source;
}

// Drawn as the card draws them, no room's name or area touches a wall, a
// window or a piece of furniture, in any plan the demo serves.
TEST(DemoPlanDrawing, EveryRoomsLabelStandsClearOfWallsDoorsAndFurniture) {
  const demo::Catalogue catalogue;
  std::set<std::string> seen;
  for (const demo::Apartment& apartment : catalogue.apartments()) {
    std::string source = demo::apartmentPlan(apartment);
    // Plans that differ only by their id are drawn once.
    const auto id = source.find("id=\"plan_");
    if (!seen.insert(source.substr(0, id) + source.substr(source.find('"', id + 4))).second) continue;
    SCOPED_TRACE("apartment " + std::to_string(apartment.id));
    const QImage labels = draw(onlyLayers(source, {"Labels"}), 860).image;
    const QImage rest = draw(onlyLayers(source, {"Furniture", "Walls", "Hatching", "Windows"}), 860).image;
    ASSERT_EQ(labels.size(), rest.size());
    int ink = 0;
    int touching = 0;
    for (int y = 0; y < labels.height(); ++y)
      for (int x = 0; x < labels.width(); ++x) {
        if (qGray(labels.pixel(x, y)) >= 220) continue;
        ++ink;
        if (qGray(rest.pixel(x, y)) < 240) ++touching;
      }
    EXPECT_GT(ink, 500) << "the labels are drawn";
    EXPECT_EQ(touching, 0) << "pixels where a label meets a wall, a window or furniture";
  }
  EXPECT_GT(seen.size(), 10u);
}

}  // namespace
}  // namespace tovak
