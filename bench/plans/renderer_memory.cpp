// The plan renderer's peak resident size for real plans: the demo's
// apartment and floor plans and the benchmark's large plan, each drawn by a
// renderer of its own at the card's and the full screen's sizes, the peak
// read from wait4 when the renderer has ended. Against a renderer that drew
// an empty document, side by side in the same run.
//
//   renderer_memory [--limit MB]   (the kiosk's limit when not given)

#include "large_plan.h"

#include "catalogue.h"
#include "plans.h"

#include "services/bundle_font_folders.h"
#include "services/converter_svg_to_png/converter_svg_to_png.h"
#include "services/converter_svg_to_png/plan_drawing_options.h"
#include "svg/plan_renderer_protocol.h"

#include <QCoreApplication>
#include <QDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; drawOnce passes it on so that the renderer
// inherits this process's environment.
extern char** environ;

namespace {

using namespace tovak::plan_renderer;

// The size stays 0 when no renderer could be started; the outcome then says why.
struct Peak {
  double megabytes = 0;
  std::string outcome;
};

// A pipe may take fewer bytes than offered, so the rest is offered again until all are gone; a
// size of zero succeeds without a call.
bool writeAll(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, at, size);
    if (written <= 0) return false;
    at += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Pipes deliver in pieces, so this reads on until `size` bytes are in. End of file before that
// gives false, with the bytes that did arrive left in `data`.
bool readAll(int fd, void* data, std::size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::read(fd, at, size);
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// One renderer, one drawing of `document` into `width` × `height`.
Peak drawOnce(const std::vector<std::string>& arguments, const std::string& document, int width, int height) {
  int toRenderer[2];
  int fromRenderer[2];
  if (::pipe(toRenderer) != 0 || ::pipe(fromRenderer) != 0) return {0, "no pipes"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order added: both ends must become its standard input and
  // output before the originals are closed below.
  posix_spawn_file_actions_adddup2(&actions, toRenderer[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromRenderer[1], 1);
  // A child that kept toRenderer[1] would hold its own input open and never see it end.
  for (const int fd : {toRenderer[0], toRenderer[1], fromRenderer[0], fromRenderer[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  // These pointers lead into the strings of `arguments`, which must stay unchanged until the
  // spawn; the null pointer ends the list.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn takes argv[0] as a path, without searching PATH, and returns the error number
  // itself, zero meaning success.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // The child's two ends are closed here as well: while this process held fromRenderer[1], a read
  // could not meet end of file when the renderer died.
  posix_spawn_file_actions_destroy(&actions);
  ::close(toRenderer[0]);
  ::close(fromRenderer[1]);
  if (spawned != 0) return {0, "the renderer did not start"};

  const RequestHeader request =
      makeRequest(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                  static_cast<std::uint32_t>(document.size()));
  AnswerHeader answer{};
  // This stands unless a whole answer header comes back.
  std::string outcome = "the renderer stopped";
  if (writeAll(toRenderer[1], &request, sizeof request) && writeAll(toRenderer[1], document.data(), document.size()) &&
      readAll(fromRenderer[0], &answer, sizeof answer)) {
    // The payload is read even for a drawn picture, whose pixels go unused, because a renderer
    // still writing into a full pipe would block. For a failure it is the message.
    std::string payload(answer.payloadBytes, '\0');
    readAll(fromRenderer[0], payload.data(), payload.size());
    outcome = answer.status == AnswerStatus::Drawn
                  ? "drawn " + std::to_string(answer.width) + " x " + std::to_string(answer.height)
                  : "failed: " + payload;
  }
  ::close(toRenderer[1]);
  ::close(fromRenderer[0]);
  // Both pipes are closed before the wait, so a renderer still reading sees its input end. wait4
  // gives the usage of this one child, where getrusage would give the largest of all children
  // waited for.
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  // Linux counts ru_maxrss in kilobytes: 51200 becomes 50 MB.
  return {static_cast<double>(usage.ru_maxrss) / 1024.0, outcome};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QString bundle = QStringLiteral(TOVAK_BUNDLE_DIR);
  const tovak::PlanDrawing::Options options = tovak::planDrawingOptions(bundle);
  qint64 limit = options.renderer.memoryLimitBytes;
  const QStringList args = application.arguments();
  // Megabytes become bytes by the shift: 64 gives 67108864. A missing or unreadable number gives
  // 0, which means no limit below.
  if (const qsizetype at = args.indexOf(QStringLiteral("--limit")); at >= 0) limit = args.value(at + 1).toLongLong() << 20;

  std::vector<std::string> renderer{options.renderer.program.toStdString()};
  for (const QString& folder : options.renderer.fontFolders) {
    renderer.push_back("--fonts");
    renderer.push_back(folder.toStdString());
  }
  if (limit > 0) {
    renderer.push_back("--memory-limit");
    renderer.push_back(std::to_string(limit));
  }

  const tovak::demo::Catalogue catalogue;
  std::vector<std::pair<std::string, std::string>> plans;
  for (const tovak::demo::Apartment& apartment : catalogue.apartments()) {
    if (apartment.sold || plans.size() >= 3) continue;
    plans.emplace_back("apartment plan " + std::to_string(apartment.id), tovak::demo::apartmentPlan(apartment));
  }
  plans.emplace_back("floor plan", tovak::demo::floorPlan(catalogue, *catalogue.floors(1086).at(6)));
  plans.emplace_back("large plan (230 KB)", tovak::bench::largePlan());

  const QSize card = tovak::cardPlanBox();
  // The baseline runs with the same program, fonts and limit, so the ratios show what the document
  // and its size add.
  const Peak empty = drawOnce(renderer, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>", 1, 1);
  std::printf("renderer limit: %.0f MB; a renderer drawing an empty document: %.1f MB\n",
              static_cast<double>(limit) / (1 << 20), empty.megabytes);
  double largest = 0;
  for (const auto& [name, plan] : plans) {
    // The plans are drawn as the kiosk draws them: restyled first.
    const std::string restyled = tovak::ConverterSvgToPng::restyle(QByteArray::fromStdString(plan)).svg.toStdString();
    for (const QSize box : {card, QSize(1920, 1080)}) {
      const Peak peak = drawOnce(renderer, restyled, box.width(), box.height());
      largest = std::max(largest, peak.megabytes);
      std::printf("ratio renderer_peak %s at %dx%d = %.2f (%.1f MB against %.1f MB; %s)\n", name.c_str(), box.width(),
                  box.height(), peak.megabytes / empty.megabytes, peak.megabytes, empty.megabytes, peak.outcome.c_str());
    }
  }
  // The peak goes back to bytes to be set against the limit: 48 MB under a limit of 64 MB prints
  // 75 %.
  std::printf("largest peak: %.1f MB, %.0f %% of the limit\n", largest,
              limit > 0 ? largest * (1 << 20) / static_cast<double>(limit) * 100 : 0.0);
  return 0;
}
