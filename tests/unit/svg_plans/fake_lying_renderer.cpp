// A fake plan renderer, named so: it speaks the renderer's protocol but
// answers what it was not asked for, as TOVAK_FAKE_RENDERER_ANSWER says:
// "larger" a picture 100 pixels wider than the box, "endless-failure" a
// failure whose text is a megabyte long. The real renderer never does.

#include "svg/plan_renderer_protocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tovak::plan_renderer;

int main() {
  RequestHeader request{};
  if (std::fread(&request, sizeof request, 1, stdin) != 1) return 2;
  std::vector<char> document(request.documentBytes);
  if (!document.empty() && std::fread(document.data(), document.size(), 1, stdin) != 1) return 2;
  const char* mode = std::getenv("TOVAK_FAKE_RENDERER_ANSWER");
  AnswerHeader answer{};
  std::memcpy(answer.magic, kAnswerMagic, 4);
  std::string payload;
  if (mode && std::strcmp(mode, "endless-failure") == 0) {
    answer.status = AnswerStatus::Failed;
    payload.assign(1 << 20, 'x');
  } else {
    answer.status = AnswerStatus::Drawn;
    answer.width = request.boxWidth + 100;
    answer.height = request.boxHeight;
    payload.assign(std::size_t(answer.width) * answer.height * 4, '\0');
  }
  answer.payloadBytes = static_cast<std::uint32_t>(payload.size());
  std::fwrite(&answer, sizeof answer, 1, stdout);
  std::fwrite(payload.data(), payload.size(), 1, stdout);
  std::fflush(stdout);
  return 0;
}
