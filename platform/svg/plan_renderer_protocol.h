#pragma once

// What the kiosk and its plan renderer program say to each other over the
// renderer's standard input and output, one drawing at a time: a request
// (a box of pixels and an SVG document), then an answer (the document's own
// size, and the picture's pixels or the reason there is none). Both ends run
// on one machine, so numbers travel in its own byte order.

#include <cstdint>
#include <cstring>

namespace tovak::plan_renderer {

inline constexpr char kRequestMagic[4] = {'T', 'V', 'P', 'Q'};
inline constexpr char kAnswerMagic[4] = {'T', 'V', 'P', 'A'};

// The largest document sent to be drawn.
inline constexpr std::uint32_t kMaxDocumentBytes = 64u << 20;
// The longest reason for a failure an answer carries.
inline constexpr std::uint32_t kMaxFailureBytes = 4096;

struct RequestHeader {
  char magic[4];
  std::uint32_t boxWidth;
  std::uint32_t boxHeight;
  std::uint32_t documentBytes;  // the UTF-8 document follows
};

enum class AnswerStatus : std::uint32_t { Drawn = 0, Failed = 1 };

struct AnswerHeader {
  char magic[4];
  AnswerStatus status;
  double intrinsicWidth;
  double intrinsicHeight;
  std::uint32_t width;         // pixels of the picture; 0 with no picture
  std::uint32_t height;
  std::uint32_t payloadBytes;  // width × height × 4 bytes of pixels, or the failure's text
  std::uint32_t reserved;
};

static_assert(sizeof(RequestHeader) == 16);
static_assert(sizeof(AnswerHeader) == 40);

inline RequestHeader makeRequest(std::uint32_t boxWidth, std::uint32_t boxHeight, std::uint32_t documentBytes) {
  RequestHeader header{};
  std::memcpy(header.magic, kRequestMagic, 4);
  header.boxWidth = boxWidth;
  header.boxHeight = boxHeight;
  header.documentBytes = documentBytes;
  return header;
}

inline bool hasMagic(const char (&magic)[4], const char (&expected)[4]) { return std::memcmp(magic, expected, 4) == 0; }

}  // namespace tovak::plan_renderer
