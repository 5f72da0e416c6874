// Plans built to take a renderer down, each drawn through the real renderer
// with the kiosk's own limits: the drawing ends (no picture, or a picture
// the size it should be), the renderer's peak resident size stays under its
// limit (read from wait4 through the children's usage, since a renderer
// stopped at its limit leaves nothing in /proc), the kiosk's own size does
// not grow with the plan, and an ordinary plan is drawn right after. A
// plan given up is remembered rather than drawn again at every view.

#include "svg/plan_drawing.h"

#include "services/converter_svg_to_png/plan_drawing_options.h"

#include "native/own_memory.h"
#include "support/event_loop.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <optional>

namespace tovak {
namespace {

using namespace std::chrono_literals;

QString bundle() { return qEnvironmentVariable("TOVAK_DIST_DIR") + "/data/bundle"; }

QByteArray svg(const QByteArray& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "viewBox=\"0 0 1000 1000\">" +
         body + "</svg>";
}

const QByteArray kOrdinary = svg("<rect width=\"1000\" height=\"500\" fill=\"#00FF00\"/>");

// One filter that keeps a thousand flood results, each a whole surface.
QByteArray floodResults() {
  QByteArray filter = "<filter id=\"f\" x=\"0\" y=\"0\" width=\"1\" height=\"1\">";
  QByteArray merge = "<feMerge>";
  for (int result = 0; result < 1000; ++result) {
    filter += "<feFlood flood-color=\"#" + QByteArray::number(0x100000 + result, 16) + "\" result=\"r" +
              QByteArray::number(result) + "\"/>";
    merge += "<feMergeNode in=\"r" + QByteArray::number(result) + "\"/>";
  }
  return svg(filter + merge + "</feMerge></filter><rect width=\"1000\" height=\"1000\" filter=\"url(#f)\"/>");
}

std::uint32_t crc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= static_cast<std::uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
  QByteArray chunk(4, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(data.size()), chunk.data());
  const QByteArray body = type + data;
  QByteArray crc(4, '\0');
  qToBigEndian<quint32>(crc32(body), crc.data());
  return chunk + body + crc;
}

// A picture of 20,000 × 20,000 pixels embedded as data: a few tens of
// kilobytes of PNG, gigabytes once decoded.
QByteArray hugePicture() {
  constexpr int kSide = 20000;
  QByteArray header(13, '\0');
  qToBigEndian<quint32>(kSide, header.data());
  qToBigEndian<quint32>(kSide, header.data() + 4);
  header[8] = 1;  // one bit per pixel, grey
  QByteArray compressed;
  {
    // Each row: its filter byte and 2,500 bytes of black.
    const QByteArray rows(kSide * (1 + kSide / 8), '\0');
    compressed = qCompress(rows, 9).mid(4);  // the zlib stream, without Qt's length
  }
  const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", compressed) +
                         pngChunk("IEND", {});
  return svg("<image width=\"1000\" height=\"1000\" xlink:href=\"data:image/png;base64," + png.toBase64() + "\"/>");
}

// Each level uses the one below ten times: a billion rectangles.
QByteArray deepUses() {
  QByteArray defs = "<defs><rect id=\"u0\" width=\"1\" height=\"1\"/>";
  for (int level = 1; level <= 9; ++level) {
    defs += "<g id=\"u" + QByteArray::number(level) + "\">";
    for (int use = 0; use < 10; ++use)
      defs += "<use xlink:href=\"#u" + QByteArray::number(level - 1) + "\" x=\"" + QByteArray::number(use) + "\"/>";
    defs += "</g>";
  }
  return svg(defs + "</defs><use xlink:href=\"#u9\"/>");
}

// A pattern whose tile comes back a million times over the plan.
QByteArray millionTiles() {
  return svg("<pattern id=\"p\" width=\"1\" height=\"1\" patternUnits=\"userSpaceOnUse\">"
             "<rect width=\"0.5\" height=\"0.5\"/></pattern><rect width=\"1000\" height=\"1000\" fill=\"url(#p)\"/>");
}

// A blur over a region a hundred thousand times the plan's width.
QByteArray hugeFilterRegion() {
  return svg("<filter id=\"f\" filterUnits=\"userSpaceOnUse\" x=\"-100000\" y=\"-100000\" width=\"200000\" "
             "height=\"200000\"><feGaussianBlur stdDeviation=\"50\"/></filter>"
             "<rect width=\"1000\" height=\"1000\" filter=\"url(#f)\"/>");
}

double megabytes(long kilobytes) { return static_cast<double>(kilobytes) / 1024; }

double ownResidentMegabytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  return statm.readAll().split(' ').value(1).toDouble() * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

std::optional<DrawnPlan> drawAndWait(PlanDrawing& drawing, const QByteArray& document, QSize box) {
  std::optional<DrawnPlan> result;
  QObject receiver;
  drawing.draw(PlanKey{PlanDrawing::digestOf(document), box}, document, &receiver,
               [&](const DrawnPlan& plan) { result = plan; });
  test::waitUntil([&] { return result.has_value(); }, 30s);
  return result;
}

struct HostileCase {
  const char* name;
  std::function<QByteArray()> plan;
  bool drawn;  // drawn within the limits, or given up without a picture
};

void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

class HostilePlanTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePlanTest, EndsWithinTheRenderersLimitsAndTheNextPlanIsDrawn) {
  if (!native::kOwnMemoryCanBeLimited) GTEST_SKIP() << "a renderer with AddressSanitizer takes no memory limit";
  const QByteArray hostile = GetParam().plan();
  const QSize box(1920, 1080);
  const PlanDrawing::Options options = planDrawingOptions(bundle());
  const double limit = static_cast<double>(options.renderer.memoryLimitBytes) / (1 << 20);
  ASSERT_GT(limit, 0) << "the kiosk's renderers have a memory limit";
  const double ownBefore = ownResidentMegabytes();
  {
    PlanDrawing drawing(options);
    const std::optional<DrawnPlan> plan = drawAndWait(drawing, hostile, box);
    ASSERT_TRUE(plan) << "the drawing never ended";
    if (GetParam().drawn) {
      EXPECT_TRUE(plan->error.isEmpty()) << plan->error.toStdString();
      EXPECT_LE(plan->picture.width(), box.width());
    } else {
      EXPECT_TRUE(plan->picture.isNull());
      EXPECT_FALSE(plan->error.isEmpty());
    }
    EXPECT_LT(ownResidentMegabytes() - ownBefore, 64) << "the kiosk's own size grew with the plan";

    const std::optional<DrawnPlan> next = drawAndWait(drawing, kOrdinary, QSize(200, 200));
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->error.isEmpty()) << next->error.toStdString();
    EXPECT_EQ(next->picture.pixelColor(100, 50), QColor(Qt::green));
  }
  // Every renderer has ended and been collected now.
  rusage children{};
  ::getrusage(RUSAGE_CHILDREN, &children);
  EXPECT_LT(megabytes(children.ru_maxrss), limit) << "the largest renderer's peak, against its limit";
}

INSTANTIATE_TEST_SUITE_P(Plans, HostilePlanTest,
                         ::testing::Values(HostileCase{"FloodResults", floodResults, false},
                                           // The decoder gets no memory for the picture: the rest is drawn.
                                           HostileCase{"HugeEmbeddedPicture", hugePicture, true},
                                           HostileCase{"DeepChainOfUse", deepUses, false},
                                           HostileCase{"PatternTiledAMillionTimes", millionTiles, true},
                                           // The region is cut to the picture's own.
                                           HostileCase{"FilterOnAHugeRegion", hugeFilterRegion, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovak
