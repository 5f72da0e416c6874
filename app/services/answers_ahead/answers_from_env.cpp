#include "services/answers_ahead/answers_from_env.h"

#include "env/env.h"
#include "http/answer_store.h"
#include "http/kept_answers.h"
#include "scope/service_scope.h"
#include "services/answers_ahead/answers_ahead.h"
#include "services/converter_svg_to_png/plan_drawing_options.h"

#include <QDir>
#include <QFileInfo>

namespace tovak {
namespace {

// Every answer of the demo's 256 apartments takes 1.4 MB (measured: the cards
// 525 KB, 2 KB each; the 32 floors' apartments 193 KB; the first page of the
// list 100 KB; the list filtered by nothing, all 256, 525 KB), and each other
// filtered list up to that. A project of 2,000 apartments: some 6 MB of
// cards and floors, 4 MB for a list of them all. 32 MB holds such a project
// with half a dozen of its largest lists; a visitor's other lists come and go.
constexpr qint64 kStoreBytes = 32ll << 20;
// Decoding takes some 30 ms a megabyte here: from 64 KB on, a worker's.
constexpr qint64 kDecodeOnWorkerFrom = 64 << 10;

}  // namespace

bool answersAheadOn() { return Env::instance().isOn(QStringLiteral("ANSWERS_AHEAD")); }

HttpOptions withAnswersAhead(HttpOptions options) {
  options.decodeOnWorkerFrom = kDecodeOnWorkerFrom;
  options.resumeTlsSessions = true;
  return options;
}

QString answerStoreFolder() {
  return QFileInfo(planStoreFolder()).dir().filePath(QStringLiteral("answers"));
}

void registerAnswersAhead(ServiceScope& scope, HttpClient& client) {
  if (!answersAheadOn()) return;
  auto store = std::make_shared<AnswerStore>(answerStoreFolder(), kStoreBytes);
  store->load();
  auto kept = std::make_shared<KeptAnswers>(client, store, KeptAnswers::Options{});
  AnswersAhead::Options options;
  options.sales = client.options();
  scope.provideValue(std::make_shared<AnswersAhead>(std::move(options), store, kept));
  scope.provideValue(std::move(kept));
}

}  // namespace tovak
