// What architects' editors put in floor plans, restyled and drawn as the
// kiosk draws them, checked by the pixels a visitor would see; and nothing
// outside the document is ever read while drawing.

#include "services/converter_svg_to_png/converter_svg_to_png.h"
#include "svg/rsvg_drawing.h"

#include "support/loopback_server.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovak {
namespace {

// Probes are written in plan units and check multiplies them by this scale, while drawn's default
// box is 100 times it, so the two stay in step. An image drawn with any other box would be probed
// in the wrong places, because check does not look at the image's size.
constexpr int kScale = 2;  // every fixture is 100 × 100 and drawn into 200 × 200

// The root has a viewBox but no width or height, so the box handed to drawSvg alone sets the
// picture's size. The body and the rules go in unescaped. The xlink prefix is declared here for
// all fixtures; any other prefix, such as xi, has to be declared by the body that uses it.
std::string plan(const std::string& body, const std::string& style = "") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Generator: editor -->\n"
         "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "x=\"0px\" y=\"0px\" viewBox=\"0 0 100 100\">\n" +
         (style.empty() ? std::string() : "<style type=\"text/css\">\n" + style + "\n</style>\n") + body + "\n</svg>\n";
}

// The kiosk's path: restyled, then drawn.
QImage drawn(const std::string& source, int box = 100 * kScale) {
  // Kept in a named local because the string_view passed to drawSvg points into its bytes. A text
  // that restyle refuses raises SvgConversionError, which no code here catches, so the test fails
  // there.
  const RestyledSvg restyled =
      ConverterSvgToPng::restyle(QByteArrayView(source.data(), static_cast<qsizetype>(source.size())));
  const SvgDrawing drawing = drawSvg(std::string_view(restyled.svg.constData(), restyled.svg.size()), box, box);
  // EXPECT rather than ASSERT: GoogleTest's ASSERT macros return without a value, which a function
  // returning a QImage cannot do. The error is reported and the function goes on.
  EXPECT_TRUE(drawing.error.empty()) << drawing.error;
  // The null image returned here is for the callers to catch, by its size or by isNull, before
  // they read pixels from it.
  if (drawing.pixels.empty()) return {};
  // This constructor copies nothing: the image borrows drawing.pixels. No row length is given, so
  // Qt takes the rows of four-byte pixels to follow one another without padding.
  QImage image(reinterpret_cast<const uchar*>(drawing.pixels.data()), drawing.width, drawing.height,
               QImage::Format_ARGB32_Premultiplied);
  // Changing the format makes an image with pixels of its own, so the result outlives drawing; the
  // borrowed image would be left pointing at freed memory. It also undoes the premultiplied alpha:
  // half transparent red stored as 128, 0, 0 comes back as about 255, 0, 0.
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Ink looks at opacity alone and needs one matching pixel only. It is meant for text, where the
// exact pixels depend on the font that was found.
enum class Seen { Red, Green, Blue, Black, Nothing, Ink };

const char* nameOf(Seen seen) {
  switch (seen) {
    case Seen::Red: return "red";
    case Seen::Green: return "green";
    case Seen::Blue: return "blue";
    case Seen::Black: return "black";
    case Seen::Nothing: return "nothing";
    case Seen::Ink: return "ink";
  }
  // Reached only by a value that is none of the enumerators. Without a default label in the
  // switch, a compiler can warn when a new enumerator has no case.
  return "?";
}

// Both the alpha and the channels have to fit. For red, 196 to 255 passes in the red channel and 0
// to 59 in the other two. The alpha test keeps an undrawn pixel, whose channels are all zero, from
// passing as black.
bool near(QColor colour, int red, int green, int blue) {
  return colour.alpha() > 200 && std::abs(colour.red() - red) < 60 && std::abs(colour.green() - green) < 60 &&
         std::abs(colour.blue() - blue) < 60;
}

// The bands of alpha leave gaps on purpose of telling edges apart: below 16 is Nothing, above 200
// can be a colour, and a half covered edge pixel of alpha 128 is neither, though it does count as
// Ink.
bool is(QColor colour, Seen seen) {
  switch (seen) {
    case Seen::Red: return near(colour, 255, 0, 0);
    case Seen::Green: return near(colour, 0, 255, 0);
    case Seen::Blue: return near(colour, 0, 0, 255);
    case Seen::Black: return near(colour, 0, 0, 0);
    case Seen::Nothing: return colour.alpha() < 16;
    case Seen::Ink: return colour.alpha() > 100;
  }
  return false;
}

// A region of the plan, in its own units, and what every pixel of it shows
// (or, for Ink, what at least one pixel shows).
struct Probe {
  int x, y, width, height;
  Seen seen;
};

// Gives an empty string when the region shows what it should and a description otherwise, so a
// comparison with "" prints the place and the pixel count on failure.
std::string check(const QImage& image, const Probe& probe) {
  int matching = 0;
  int all = 0;
  // Probe {5, 5, 40, 90} covers pixels 10 to 89 across and 10 to 189 down, 14400 in all. The far
  // edges are excluded, so neighbouring regions share no pixel. A region has to stay within the
  // plan's 100 units, since nothing here clips it to the image.
  for (int y = probe.y * kScale; y < (probe.y + probe.height) * kScale; ++y)
    for (int x = probe.x * kScale; x < (probe.x + probe.width) * kScale; ++x, ++all)
      if (is(image.pixelColor(x, y), probe.seen)) ++matching;
  // A region without pixels passes for every value but Ink, because zero equals zero; give probes
  // a width and a height.
  const bool ok = probe.seen == Seen::Ink ? matching > 0 : matching == all;
  if (ok) return {};
  return "at (" + std::to_string(probe.x) + ", " + std::to_string(probe.y) + ") " + std::to_string(probe.width) +
         " x " + std::to_string(probe.height) + ": " + std::to_string(matching) + " of " + std::to_string(all) +
         " pixels show " + nameOf(probe.seen);
}

// The name becomes part of the test's name, so it has to be unique in the suite and made of
// letters, digits and underscores.
struct FeatureCase {
  const char* name;
  std::string source;
  std::vector<Probe> probes;
};

// GoogleTest finds this by its argument's type and prints the short name in place of the raw bytes
// of the struct.
void PrintTo(const FeatureCase& c, std::ostream* out) { *out << c.name; }

class PlanFeature : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(PlanFeature, IsDrawnAsAnEditorMeantIt) {
  const QImage image = drawn(GetParam().source);
  // Stops the test before a null or wrongly sized image is probed, as the probes' coordinates hold
  // only for this size.
  ASSERT_EQ(image.size(), QSize(100 * kScale, 100 * kScale));
  for (const Probe& probe : GetParam().probes) EXPECT_EQ(check(image, probe), "");
}

// Probes keep clear of edges, where smoothing mixes colours: a clip ending at 50 is probed up to
// 45 and from 55. The hatch has a stripe in the first 5 of every 10 units, hence black at 1 to 4
// and at 41 to 44, and a gap at 6 to 9. The marker's reference point is its middle, so at the
// line's end (80, 50) it covers 75 to 85 by 45 to 55. The filter's default region reaches a tenth
// beyond the shape, 16 to 64, so the empty probe starts at 70.
INSTANTIATE_TEST_SUITE_P(
    Editors, PlanFeature,
    ::testing::Values(
        FeatureCase{"ClipPathOnAGroup",
                    plan("<clipPath id=\"c\"><rect width=\"50\" height=\"100\"/></clipPath>"
                         "<g clip-path=\"url(#c)\"><rect width=\"100\" height=\"100\" fill=\"#FF0000\"/></g>"),
                    {{5, 5, 40, 90, Seen::Red}, {55, 5, 40, 90, Seen::Nothing}}},
        // Illustrator writes the clip into a class rule and the clip's shape into defs.
        FeatureCase{"ClipPathThroughAClassRule",
                    plan("<defs><rect id=\"SVGID_1_\" width=\"50\" height=\"100\"/></defs>"
                         "<clipPath id=\"SVGID_2_\"><use xlink:href=\"#SVGID_1_\" style=\"overflow:visible;\"/></clipPath>"
                         "<g class=\"st0\"><rect class=\"st1\" width=\"100\" height=\"100\"/></g>",
                         "\t.st0{clip-path:url(#SVGID_2_);}\n\t.st1{fill:#FF0000;}"),
                    {{5, 5, 40, 90, Seen::Red}, {55, 5, 40, 90, Seen::Nothing}}},
        FeatureCase{"Mask",
                    plan("<mask id=\"m\"><rect width=\"100\" height=\"100\" fill=\"#000000\"/>"
                         "<rect width=\"50\" height=\"100\" fill=\"#FFFFFF\"/></mask>"
                         "<rect width=\"100\" height=\"100\" fill=\"#0000FF\" mask=\"url(#m)\"/>"),
                    {{5, 5, 40, 90, Seen::Blue}, {55, 5, 40, 90, Seen::Nothing}}},
        // One stroke repeated: stripes inside the area, none outside.
        FeatureCase{"HatchPattern",
                    plan("<defs><pattern id=\"h\" width=\"10\" height=\"10\" patternUnits=\"userSpaceOnUse\">"
                         "<rect class=\"stripe\" width=\"5\" height=\"10\"/></pattern></defs>"
                         "<rect width=\"50\" height=\"100\" class=\"floor\"/>",
                         ".stripe{fill:#000000}.floor{fill:url(#h)}"),
                    {{1, 5, 3, 90, Seen::Black}, {6, 5, 3, 90, Seen::Nothing}, {41, 5, 3, 90, Seen::Black},
                     {55, 0, 45, 100, Seen::Nothing}}},
        FeatureCase{"UseOfASymbol",
                    plan("<symbol id=\"door\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" fill=\"#00FF00\"/></symbol>"
                         "<use xlink:href=\"#door\" x=\"60\" y=\"60\" width=\"20\" height=\"20\"/>"),
                    {{62, 62, 16, 16, Seen::Green}, {5, 5, 40, 40, Seen::Nothing}}},
        FeatureCase{"MarkerAtALinesEnd",
                    plan("<marker id=\"arrow\" markerWidth=\"10\" markerHeight=\"10\" refX=\"5\" refY=\"5\" "
                         "markerUnits=\"userSpaceOnUse\"><rect width=\"10\" height=\"10\" fill=\"#FF0000\"/></marker>"
                         "<line x1=\"10\" y1=\"50\" x2=\"80\" y2=\"50\" stroke=\"#000000\" marker-end=\"url(#arrow)\"/>"),
                    {{77, 46, 6, 3, Seen::Red}, {77, 52, 6, 3, Seen::Red}, {10, 40, 60, 8, Seen::Nothing}}},
        // Two lines of a label at their own heights, not run together on the first.
        FeatureCase{"TwoPositionedTextLines",
                    plan("<text class=\"label\"><tspan x=\"10\" y=\"20\">MMMM</tspan>"
                         "<tspan x=\"10\" y=\"70\">MMMM</tspan></text>",
                         ".label{font-family:'Inter', sans-serif;font-size:12px;fill:#000000;}"),
                    {{10, 10, 40, 12, Seen::Ink}, {10, 60, 40, 12, Seen::Ink}, {60, 5, 40, 20, Seen::Nothing},
                     {0, 28, 100, 28, Seen::Nothing}}},
        // The units come with the template: red at the left, blue at the right of the whole width.
        FeatureCase{"GradientUnitsThroughItsTemplate",
                    plan("<linearGradient id=\"base\" x1=\"0\" y1=\"0\" x2=\"100\" y2=\"0\" gradientUnits=\"userSpaceOnUse\">"
                         "<stop offset=\"0\" stop-color=\"#FF0000\"/><stop offset=\"1\" stop-color=\"#0000FF\"/>"
                         "</linearGradient><linearGradient id=\"g\" xlink:href=\"#base\"/>"
                         "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"url(#g)\"/>"),
                    {{1, 5, 5, 90, Seen::Red}, {94, 5, 5, 90, Seen::Blue}}},
        // An attribute of the same group of properties does not drop the class rule's fill.
        FeatureCase{"CssAgainstAPresentationAttribute",
                    plan("<path class=\"st0\" fill-rule=\"evenodd\" fill=\"#FF0000\" d=\"M0,0h100v100H0z\"/>",
                         "\t.st0{fill:#0000FF;}"),
                    {{5, 5, 90, 90, Seen::Blue}}},
        FeatureCase{"Filter",
                    plan("<filter id=\"f\"><feFlood flood-color=\"#00FF00\"/></filter>"
                         "<rect x=\"20\" y=\"20\" width=\"40\" height=\"40\" filter=\"url(#f)\"/>"),
                    {{22, 22, 36, 36, Seen::Green}, {70, 70, 20, 20, Seen::Nothing}}}),
    [](const ::testing::TestParamInfo<FeatureCase>& info) { return std::string(info.param.name); });

// The first shape spans 0 to 60 and the second 40 to 100, so x = 20 lies under one and x = 50
// under both. Half of 255 is about 128 in either place. With the opacity given to each child, the
// overlap would reach three quarters, about 191.
TEST(PlanFeatureOpacity, AGroupsOpacityAppliesOnceWhereItsChildrenOverlap) {
  const QImage image = drawn(plan("<g opacity=\"0.5\"><rect width=\"60\" height=\"100\" fill=\"#000000\"/>"
                                  "<rect x=\"40\" width=\"60\" height=\"100\" fill=\"#000000\"/></g>"));
  const int alone = image.pixelColor(20 * kScale, 50 * kScale).alpha();
  const int overlap = image.pixelColor(50 * kScale, 50 * kScale).alpha();
  EXPECT_NEAR(alone, 128, 3);
  EXPECT_NEAR(overlap, alone, 3) << "each child was made half transparent on its own";
}

TEST(PlanDrawingSize, APlanIsFittedIntoItsBoxKeepingItsShape) {
  const std::string wide = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\">"
                           "<rect width=\"200\" height=\"100\" fill=\"#FF0000\"/></svg>";
  struct Row {
    int boxWidth, boxHeight, width, height;
  };
  // The smaller of the two ratios decides. In the 54 by 73 box they are 0.27 and 0.73, so 200 by
  // 100 becomes 54 by 27. The intrinsic size must not change with the box.
  for (const Row& row : {Row{400, 400, 400, 200}, Row{100, 300, 100, 50}, Row{54, 73, 54, 27}}) {
    const SvgDrawing drawing = drawSvg(wide, row.boxWidth, row.boxHeight);
    EXPECT_EQ(drawing.width, row.width);
    EXPECT_EQ(drawing.height, row.height);
    EXPECT_EQ(drawing.intrinsicWidth, 200);
    EXPECT_EQ(drawing.intrinsicHeight, 100);
  }
  // An empty box asks for the measurements only: no pixels, but the intrinsic size is still filled
  // in.
  const SvgDrawing sizeOnly = drawSvg(wide, 0, 0);
  EXPECT_TRUE(sizeOnly.pixels.empty());
  EXPECT_EQ(sizeOnly.intrinsicWidth, 200);

  // Width and height in absolute units are the document's size; without any, it fills the box.
  EXPECT_EQ(drawSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"20mm\"/>", 100, 100).width, 50);
  const SvgDrawing noSize = drawSvg("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 120, 80);
  // Zero stands for a document that states no size of its own.
  EXPECT_EQ(noSize.intrinsicWidth, 0);
  EXPECT_EQ(noSize.width, 120);
  EXPECT_EQ(noSize.height, 80);
}

TEST(PlanDrawingErrors, ADocumentLibrsvgRefusesGivesItsReasonAndNoPicture) {
  // The texts are a foreign root element, a document cut inside a tag, and nothing at all. They go
  // straight to drawSvg because restyle raises an error of its own for empty or cut text, and the
  // renderer would not be reached.
  for (const char* text : {"<html><body/></html>", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", ""}) {
    SCOPED_TRACE(text);
    const SvgDrawing drawing = drawSvg(text, 100, 100);
    EXPECT_FALSE(drawing.error.empty());
    EXPECT_TRUE(drawing.pixels.empty());
  }
}

// Each outside reference would put red over the plan's middle if it were read.
class OutsideReferences : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.filePath("red.png")));
    // The buffer writes into redPng itself, so the server hands out the same picture that lies in
    // the folder.
    QBuffer buffer(&redPng);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    write("other.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                       "<rect id=\"r\" width=\"100\" height=\"100\" fill=\"#FF0000\"/>"
                       "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#FF0000\"/></linearGradient></svg>");
    write("part.svg", "<rect xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" fill=\"#FF0000\"/>");
    write("rules.css", "rect { fill: #FF0000 }");
    // The server has a real picture to give, so a fetch would turn the plan red and not merely
    // fail unnoticed.
    server.answer("/red.png", test::CannedResponse{200, redPng.toStdString(), "image/png"});
    // The current folder belongs to the whole process, so it is remembered here and put back in
    // TearDown, which runs before the temporary folder is destroyed.
    previous = QDir::currentPath();
    QDir::setCurrent(folder.path());  // where a relative reference would lead
  }
  void TearDown() override { QDir::setCurrent(previous); }

  // A failed ASSERT here leaves only this function and SetUp carries on, but GoogleTest then skips
  // the test's body. The file is closed, and its text flushed, when the local object goes.
  void write(const QString& name, const QByteArray& text) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  std::string path(const char* name) const { return folder.filePath(name).toStdString(); }

  QTemporaryDir folder;
  QByteArray redPng;
  test::LoopbackServer server;
  QString previous;
};

TEST_F(OutsideReferences, AreNeverReadWhileDrawing) {
  const std::string http = server.baseUrl();
  const auto image = [](const std::string& address) {
    return "<image xlink:href=\"" + address + "\" width=\"100\" height=\"100\"/>";
  };
  // Each body paints nothing by itself in the middle: the gradient reference falls back to none,
  // the marker's line has no stroke, and the shape under the imported sheet has fill none. Red
  // there can come only from outside.
  const std::vector<std::pair<std::string, std::string>> references = {
      {"an absolute path", image(path("red.png"))},
      {"a relative path", image("red.png")},
      {"a file address", image("file://" + path("red.png"))},
      {"a loopback picture", image(http + "/red.png")},
      {"use of another document", "<use xlink:href=\"" + path("other.svg") + "#r\"/>"},
      {"use of another document by address", "<use xlink:href=\"file://" + path("other.svg") + "#r\"/>"},
      {"a paint server of another document",
       "<rect width=\"100\" height=\"100\" fill=\"url(other.svg#g) none\"/>"},
      {"xi:include", "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"" + path("part.svg") +
                         "\" parse=\"xml\"/>"},
      {"xi:include of text", "<text y=\"50\" style=\"font-size:40px;fill:#FF0000\"><xi:include "
                             "xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"" + path("rules.css") +
                             "\" parse=\"text\"/></text>"},
      {"a marker's picture",
       "<marker id=\"m\" markerWidth=\"100\" markerHeight=\"100\" refX=\"50\" refY=\"50\" markerUnits=\"userSpaceOnUse\">" +
           image(path("red.png")) + "</marker><line x1=\"50\" y1=\"50\" x2=\"50.1\" y2=\"50\" stroke=\"none\" "
                                     "marker-end=\"url(#m)\"/>"},
      {"a style sheet imported", "<style>@import url(\"" + path("rules.css") + "\");</style>"
                                 "<rect width=\"100\" height=\"100\" fill=\"none\"/>"},
  };
  for (const auto& [what, body] : references) {
    SCOPED_TRACE(what);
    const QImage drawing = drawn(plan(body));
    // A document that failed to draw would prove nothing about its reference, so an empty result
    // counts as a failure.
    ASSERT_FALSE(drawing.isNull());
    EXPECT_EQ(check(drawing, Probe{30, 30, 40, 40, Seen::Nothing}), "");
  }
  // The probe sees only what reached the picture; a request that was made and then left undrawn
  // shows up here.
  EXPECT_TRUE(server.targets().empty());
}

}  // namespace
}  // namespace tovak
