// What reading an answer costs beside decoding its JSON text, which every
// parse stands on: a result page of fifty apartments and the sixteen floors
// of a section, each decoded alone, read from the decoded value (as the data
// sources do with the HTTP client's value), and both together.

#include "src/domain/models/floorinfo.h"
#include "src/domain/models/json_reader.h"
#include "src/domain/models/newflatinfo.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using nlohmann::json;

json sample(const std::string& name) {
  std::ifstream file(std::string(TOVAK_RECORD_SAMPLES) + "/" + name);
  return json::parse(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

// Fifty different apartments, as the unfiltered list request (limit 50) gets.
const std::string& resultPageText() {
  static const std::string text = [] {
    const json flat = sample("flat.json");
    json page = {
        {"count", 256}, {"next", "https://sales.example.ru/api/flats?limit=50&offset=50"}, {"previous", nullptr}};
    json& results = page["results"] = json::array();
    for (int i = 0; i < 50; ++i) {
      json apartment = flat;
      apartment["id"] = 51000 + i;
      apartment["article"] = "A-2-" + std::to_string(i + 1);
      apartment["area"] = 30.5 + i;
      apartment["actual_price"] = 6000000 + i * 125000;
      if (i % 3 == 0) apartment["window_view"] = nullptr;
      results.push_back(std::move(apartment));
    }
    return page.dump();
  }();
  return text;
}

const std::string& floorsText() {
  static const std::string text = sample("floors.json").dump();
  return text;
}

void decodeOnly(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(json::parse(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_ResultPage_JsonParse(benchmark::State& state) { decodeOnly(state, resultPageText()); }

// The decoder the text parsers use: the depth check, then the same decoding.
void BM_ResultPage_DecodeJsonText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tovak::decodeJsonText(resultPageText()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(resultPageText().size()));
}

void BM_ResultPage_FromDecoded(benchmark::State& state) {
  const json decoded = json::parse(resultPageText());
  for (auto _ : state) benchmark::DoNotOptimize(tovak::Newflatinfo::fromJson(decoded));
}

void BM_ResultPage_FromText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tovak::Newflatinfo::fromJson(json::parse(resultPageText())));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(resultPageText().size()));
}

void BM_Floors_JsonParse(benchmark::State& state) { decodeOnly(state, floorsText()); }

void BM_Floors_FromDecoded(benchmark::State& state) {
  const json decoded = json::parse(floorsText());
  for (auto _ : state) benchmark::DoNotOptimize(tovak::infolistFloorsJson(decoded));
}

void BM_Floors_FromText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tovak::infolistFloorsJson(json::parse(floorsText())));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(floorsText().size()));
}

}  // namespace

BENCHMARK(BM_ResultPage_JsonParse);
BENCHMARK(BM_ResultPage_DecodeJsonText);
BENCHMARK(BM_ResultPage_FromDecoded);
BENCHMARK(BM_ResultPage_FromText);
BENCHMARK(BM_Floors_JsonParse);
BENCHMARK(BM_Floors_FromDecoded);
BENCHMARK(BM_Floors_FromText);

BENCHMARK_MAIN();
