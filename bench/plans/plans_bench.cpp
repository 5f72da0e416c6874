// What restyling a large plan costs beside pugixml's own parse and write of
// the same document, which every restyling stands on. The plan is built from
// the demo server's apartment plans (a style element of tab-indented class
// rules, patterns, groups of classed shapes), laid side by side in one
// document until it passes 200 KB, as a whole-floor plan from an editor would.

#include "services/converter_svg_to_png/converter_svg_to_png.h"

#include "catalogue.h"
#include "plans.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <fstream>
#include <string>

namespace {

const std::string& largePlan() {
  static const std::string plan = [] {
    const tovak::demo::Catalogue catalogue;
    std::string head;
    std::string body;
    int placed = 0;
    for (const tovak::demo::Apartment& apartment : catalogue.apartments()) {
      if (apartment.sold) continue;
      const std::string one = tovak::demo::apartmentPlan(apartment);
      const std::size_t groups = one.find("<g id=");
      const std::size_t end = one.rfind("</svg>");
      if (head.empty()) head = one.substr(0, groups);
      body += "<g transform=\"translate(" + std::to_string(placed % 8 * 700) + "," + std::to_string(placed / 8 * 600) +
              ")\">\n" + one.substr(groups, end - groups) + "</g>\n";
      ++placed;
      if (head.size() + body.size() > 220 * 1024) break;
    }
    return head + body + "</svg>\n";
  }();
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
  for (auto _ : state) benchmark::DoNotOptimize(tovak::ConverterSvgToPng::restyle(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plan.size()));
  state.counters["plan_bytes"] = static_cast<double>(plan.size());
}

BENCHMARK(BM_LargePlan_PugixmlParseWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePlan_PugixmlParseWriteKeepingEveryNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePlan_Restyle)->Unit(benchmark::kMillisecond);

}  // namespace

// `plans_bench --write-plan FILE` writes the plan to FILE and ends, so other
// tools can be measured on the very same document.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-plan") {
    std::ofstream file(argv[2], std::ios::binary);
    file << largePlan();
    return file.good() ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
