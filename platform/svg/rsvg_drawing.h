#pragma once

// Draws an SVG document with librsvg onto a cairo image surface, fitted into
// a box of pixels with its aspect ratio kept. The document is read from
// memory with no base address, so librsvg resolves nothing outside it: no
// file, no network. Plain C++ with no Qt, so that the plan renderer program
// stays small.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovak {

struct SvgDrawing {
  // The document's own size in pixels (its width and height, else its
  // viewBox); zero when it has neither.
  double intrinsicWidth = 0;
  double intrinsicHeight = 0;
  // The picture: `width` × `height` premultiplied ARGB pixels, row by row.
  // None when only the size was asked for, or on an error.
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  // Why nothing could be drawn; empty on success.
  std::string error;
};

// The largest side of a picture drawn, in pixels.
inline constexpr int kMaxPictureSide = 16384;

// Draws `svg` at the largest size that fits `boxWidth` × `boxHeight` with
// the document's aspect ratio (the whole box when the document has no size
// of its own). A box of no area asks for the document's size only.
SvgDrawing drawSvg(std::string_view svg, int boxWidth, int boxHeight);

}  // namespace tovak
