// The demo server's plans are written as vector editors write them; restyled,
// they draw as a plan: walls, windows and labels in their own colours.

#include "services/converter_svg_to_png/converter_svg_to_png.h"

#include "catalogue.h"
#include "plans.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace tovak {
namespace {

const demo::Apartment& apartmentWithRooms(const demo::Catalogue& catalogue, int rooms) {
  for (const demo::Apartment& apartment : catalogue.apartments())
    if (!apartment.sold && apartment.rooms == rooms) return apartment;
  throw std::runtime_error("no such apartment");
}

int pixelsNear(const QImage& image, QColor colour, int tolerance = 24) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance &&
          std::abs(pixel.blue() - colour.blue()) <= tolerance)
        ++count;
    }
  return count;
}

TEST(DemoPlanDrawing, ARestyledApartmentPlanDrawsItsWallsWindowsAndLabels) {
  const demo::Catalogue catalogue;
  for (int rooms : {0, 2, 4}) {
    SCOPED_TRACE(rooms);
    const std::string source = demo::apartmentPlan(apartmentWithRooms(catalogue, rooms));

    // As an editor exports it: classes, not inline styles, and a few hundred shapes.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(source.c_str()));
    int classed = 0;
    for (pugi::xpath_node node : document.select_nodes("//*[@class]")) (void)node, ++classed;
    EXPECT_GE(classed, 200);
    EXPECT_TRUE(document.select_node("//style"));

    const QByteArray restyled = ConverterSvgToPng::restyle(QByteArrayView(source.data(), qsizetype(source.size())));
    EXPECT_FALSE(restyled.contains("class=\"st")) << "every shape sits in a group";

    QSvgRenderer renderer(restyled);
    ASSERT_TRUE(renderer.isValid());
    QImage canvas(640, 640, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    renderer.render(&painter, QRectF(0, 0, 640, 640));
    painter.end();

    const int all = canvas.width() * canvas.height();
    EXPECT_GT(pixelsNear(canvas, QColor(0x3C, 0x3C, 0x3B)), all / 100) << "walls and labels";
    EXPECT_GT(pixelsNear(canvas, QColor(0xDC, 0xEB, 0xF5), 6), all / 1000) << "windows";
    EXPECT_LT(pixelsNear(canvas, Qt::white, 2), all * 9 / 10) << "not blank";
  }
}

}  // namespace
}  // namespace tovak
