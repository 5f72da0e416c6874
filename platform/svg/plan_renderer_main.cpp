// tovak-plan-renderer: draws layout plans for the kiosk, one at a time, in a
// process of its own. librsvg cannot be interrupted once it draws, and a
// plan can hold it for minutes (a chain of large blurs) or bring it down; in
// its own process the kiosk can stop it after a time limit, or lose it, and
// simply start another.
//
//   tovak-plan-renderer [--fonts FOLDER]... [--memory-limit BYTES]
//
// Requests come on standard input, answers go to standard output (see
// plan_renderer_protocol.h); the program ends when its input ends. The fonts
// of each FOLDER are offered to the plans' text besides the system's. With a
// memory limit (BYTES resident at most), a drawing that needs more fails, or
// ends the program, and the program is the first one the system stops when
// memory runs short.

#include "native/own_memory.h"
#include "plan_renderer_protocol.h"
#include "rsvg_drawing.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace tovak;
using namespace tovak::plan_renderer;

// The program's code, libraries and fonts, mapped from files: a renderer
// that drew an empty document holds 17.7 MB (bench/plans/renderer_memory).
constexpr std::uint64_t kOwnFiles = 32u << 20;

bool readAll(void* into, std::size_t bytes) { return std::fread(into, 1, bytes, stdin) == bytes; }

bool writeAll(const void* from, std::size_t bytes) { return std::fwrite(from, 1, bytes, stdout) == bytes; }

bool answer(const SvgDrawing& drawing) {
  AnswerHeader header{};
  std::memcpy(header.magic, kAnswerMagic, 4);
  header.intrinsicWidth = drawing.intrinsicWidth;
  header.intrinsicHeight = drawing.intrinsicHeight;
  const bool failed = !drawing.error.empty();
  const std::string_view reason = std::string_view(drawing.error).substr(0, kMaxFailureBytes);
  header.status = failed ? AnswerStatus::Failed : AnswerStatus::Drawn;
  header.width = failed ? 0 : static_cast<std::uint32_t>(drawing.width);
  header.height = failed ? 0 : static_cast<std::uint32_t>(drawing.height);
  const void* payload = failed ? static_cast<const void*>(reason.data()) : drawing.pixels.data();
  header.payloadBytes =
      static_cast<std::uint32_t>(failed ? reason.size() : drawing.pixels.size() * sizeof(std::uint32_t));
  return writeAll(&header, sizeof header) && writeAll(payload, header.payloadBytes) && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  for (int index = 1; index < argc; ++index) {
    if (std::strcmp(argv[index], "--fonts") == 0 && index + 1 < argc) {
      // Before the first text is laid out, so every font map sees them.
      FcConfigAppFontAddDir(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(argv[++index]));
    } else if (std::strcmp(argv[index], "--memory-limit") == 0 && index + 1 < argc) {
      // Before the first request: nothing a plan asks for goes past it. The
      // cap counts what drawings allocate, not the program's code, libraries
      // and fonts mapped from files: those are taken off the limit first.
      const std::uint64_t limit = std::strtoull(argv[++index], nullptr, 10);
      const std::string refused = tovak::native::limitOwnMemory(limit > 2 * kOwnFiles ? limit - kOwnFiles : limit);
      if (!refused.empty()) std::fprintf(stderr, "tovak-plan-renderer: no memory limit: %s\n", refused.c_str());
    } else {
      std::fprintf(stderr, "usage: tovak-plan-renderer [--fonts FOLDER]... [--memory-limit BYTES]\n");
      return 2;
    }
  }
  std::string document;
  RequestHeader request{};
  while (readAll(&request, sizeof request)) {
    if (!hasMagic(request.magic, kRequestMagic) || request.documentBytes > kMaxDocumentBytes) {
      std::fprintf(stderr, "tovak-plan-renderer: a request it cannot read\n");
      return 2;
    }
    document.resize(request.documentBytes);
    if (!readAll(document.data(), document.size())) return 2;
    if (!answer(drawSvg(document, static_cast<int>(request.boxWidth), static_cast<int>(request.boxHeight)))) return 2;
  }
  return 0;
}
