// What restyling a large plan costs beside pugixml's own parse and write of
// the same document, which every restyling stands on; what drawing it at
// the card's size costs with librsvg, which the kiosk draws with, beside
// QtSvg, which draws less of what editors write; and what a sheet built
// against restyling costs beside its bare parse and write.

#include "large_plan.h"
#include "services/converter_svg_to_png/converter_svg_to_png.h"
#include "services/converter_svg_to_png/plan_drawing_options.h"
#include "svg/rsvg_drawing.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <fstream>
#include <string>

namespace {

using tovak::bench::largePlan;

const QByteArray& restyledLargePlan() {
  static const QByteArray plan =
      tovak::ConverterSvgToPng::restyle(QByteArrayView(largePlan().data(), qsizetype(largePlan().size()))).svg;
  return plan;
}

struct Sink final : pugi::xml_writer {
  std::size_t bytes = 0;
  void write(const void*, std::size_t size) override { bytes += size; }
};

void parseWrite(benchmark::State& state, unsigned options) {
  const std::string& plan = largePlan();
  for (auto _ : state) {
    pugi::xml_document document;
    document.load_buffer(plan.data(), plan.size(), options, pugi::encoding_utf8);
    Sink sink;
    document.save(sink, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plan.size()));
  state.counters["plan_bytes"] = static_cast<double>(plan.size());
}

// pugixml's defaults: what any reader and writer of the document costs.
void BM_LargePlan_PugixmlParseWrite(benchmark::State& state) { parseWrite(state, pugi::parse_default); }

// The same with every node kept, as restyling parses (white-space text,
// comments, declaration, top level): the share of the cost that is reading.
void BM_LargePlan_PugixmlParseWriteKeepingEveryNode(benchmark::State& state) {
  parseWrite(state, pugi::parse_full | pugi::parse_ws_pcdata | pugi::parse_fragment);
}

void BM_LargePlan_Restyle(benchmark::State& state) {
  const std::string& plan = largePlan();
  const QByteArrayView text(plan.data(), static_cast<qsizetype>(plan.size()));
  for (auto _ : state) benchmark::DoNotOptimize(tovak::ConverterSvgToPng::restyle(text).svg);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plan.size()));
  state.counters["plan_bytes"] = static_cast<double>(plan.size());
}

// Read and draw the restyled plan into the card's box, as large as fits.
void BM_LargePlan_DrawLibrsvg(benchmark::State& state) {
  const QByteArray& plan = restyledLargePlan();
  const QSize box = tovak::cardPlanBox();
  for (auto _ : state) {
    const tovak::SvgDrawing drawing = tovak::drawSvg(std::string_view(plan.constData(), plan.size()), box.width(), box.height());
    if (!drawing.error.empty()) state.SkipWithError(drawing.error.c_str());
    benchmark::DoNotOptimize(drawing.pixels.data());
  }
}

void BM_LargePlan_DrawQtSvg(benchmark::State& state) {
  const QByteArray& plan = restyledLargePlan();
  const QSize box = tovak::cardPlanBox();
  for (auto _ : state) {
    QSvgRenderer renderer(plan);
    const QSize size = renderer.viewBoxF().size().scaled(box, Qt::KeepAspectRatio).toSize();
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    benchmark::DoNotOptimize(picture.bits());
  }
}

// A sheet built against restyling: twenty thousand class rules in a chain,
// each kept in its sheet by the stronger one after it (a fixpoint over the
// rules would take the cube of their count), against pugixml's bare parse and
// write of the same document.
const std::string& hostileSheetPlan() {
  static const std::string plan = [] {
    constexpr int kRules = 20000;
    std::string sheet;
    for (int rule = 0; rule < kRules; ++rule)
      sheet += ".c" + std::to_string(rule) + "{p" + std::to_string(rule) + ":1;p" + std::to_string(rule + 1) + ":1}";
    return "<svg><style>" + sheet + "#top{p" + std::to_string(kRules) + ":1}</style><rect class=\"c0\"/></svg>";
  }();
  return plan;
}

void BM_HostileSheet_PugixmlParseWrite(benchmark::State& state) {
  const std::string& plan = hostileSheetPlan();
  for (auto _ : state) {
    pugi::xml_document document;
    document.load_buffer(plan.data(), plan.size(), pugi::parse_default, pugi::encoding_utf8);
    Sink sink;
    document.save(sink, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    benchmark::DoNotOptimize(sink.bytes);
  }
}

void BM_HostileSheet_Restyle(benchmark::State& state) {
  const std::string& plan = hostileSheetPlan();
  const QByteArrayView text(plan.data(), static_cast<qsizetype>(plan.size()));
  for (auto _ : state) benchmark::DoNotOptimize(tovak::ConverterSvgToPng::restyle(text).svg);
}

BENCHMARK(BM_LargePlan_PugixmlParseWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePlan_PugixmlParseWriteKeepingEveryNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePlan_Restyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePlan_DrawLibrsvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePlan_DrawQtSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileSheet_PugixmlParseWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileSheet_Restyle)->Unit(benchmark::kMillisecond);

}  // namespace

// `plans_bench --write-plan FILE` writes the plan to FILE and ends, so other
// tools can be measured on the very same document.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-plan") {
    std::ofstream file(argv[2], std::ios::binary);
    file << largePlan();
    return file.good() ? 0 : 1;
  }
  // QtSvg lays out the plan's text with Qt's fonts, which need the application.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
