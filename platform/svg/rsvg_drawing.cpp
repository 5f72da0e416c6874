/*
 * Parses a document, reads its own size, fits that into the box, renders onto a cairo surface and
 * copies the rows out into a plain vector. Each failure returns early with `error` filled in and
 * no pixels, though a size already read is kept.
 */
#include "rsvg_drawing.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace tovak {
namespace {

// These deleters let unique_ptr release the C objects on every early return; it does not call them
// for null.
struct HandleFree {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Takes over `error` and frees it, so the text is copied first; the fallback serves when there is
// no error or no message.
std::string takeMessage(GError* error, const char* fallback) {
  std::string message = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return message;
}

// The document's own size: its width and height in absolute units, else its viewBox.
void readIntrinsicSize(RsvgHandle* handle, SvgDrawing& drawing) {
  gdouble width = 0;
  gdouble height = 0;
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) {
    drawing.intrinsicWidth = width;
    drawing.intrinsicHeight = height;
    return;
  }
  gboolean hasWidth = FALSE;
  gboolean hasHeight = FALSE;
  gboolean hasViewBox = FALSE;
  RsvgLength lengthWidth{};
  RsvgLength lengthHeight{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthWidth, &hasHeight, &lengthHeight, &hasViewBox,
                                       &viewBox);
  // With width="100%" and a viewBox of 300 by 200, this gives 300 x 200. With no usable viewBox
  // both sizes stay zero, and drawSvg fills the whole box.
  if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
    drawing.intrinsicWidth = viewBox.width;
    drawing.intrinsicHeight = viewBox.height;
  }
}

// Never zero: a 1000 x 1 document in a 100 x 100 box scales to a height of 0.1, which rounds to 0
// and becomes 1.
int side(double value) { return std::clamp(static_cast<int>(std::lround(value)), 1, kMaxPictureSide); }

}  // namespace

SvgDrawing drawSvg(std::string_view svg, int boxWidth, int boxHeight) {
  SvgDrawing drawing;
  GError* error = nullptr;
  // From memory and without a base address: references to files or other
  // documents have nothing to resolve against and are not loaded.
  std::unique_ptr<RsvgHandle, HandleFree> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
  if (!handle) {
    drawing.error = takeMessage(error, "the document cannot be read");
    return drawing;
  }
  // Must come before the size is read, since physical units depend on it: 1in becomes 96 pixels.
  rsvg_handle_set_dpi(handle.get(), 96);
  readIntrinsicSize(handle.get(), drawing);
  // Not a failure: `error` stays empty and only the size is filled in.
  if (boxWidth <= 0 || boxHeight <= 0) return drawing;

  int width = side(boxWidth);
  int height = side(boxHeight);
  if (drawing.intrinsicWidth > 0 && drawing.intrinsicHeight > 0) {
    // The tighter side decides: 400 x 200 in a 100 x 100 box gives min(0.25, 0.5), so 100 x 50.
    // Small documents are scaled up the same way.
    const double scale = std::min(boxWidth / drawing.intrinsicWidth, boxHeight / drawing.intrinsicHeight);
    width = side(drawing.intrinsicWidth * scale);
    height = side(drawing.intrinsicHeight * scale);
  }

  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // cairo reports failure through the surface's status, not by returning null.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    drawing.error = std::string("no picture of ") + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels: " + cairo_status_to_string(cairo_surface_status(surface.get()));
    return drawing;
  }
  {
    // The inner scope destroys the context before the pixels are read.
    std::unique_ptr<cairo_t, ContextFree> context(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
      drawing.error = takeMessage(error, "the document cannot be drawn");
      return drawing;
    }
  }
  // cairo requires a flush before its pixel memory is read directly.
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  // cairo chooses the stride, so rows are copied one by one into a vector that has no gaps between
  // them.
  const int stride = cairo_image_surface_get_stride(surface.get());
  drawing.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row)
    std::memcpy(drawing.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                data + static_cast<std::ptrdiff_t>(row) * stride, static_cast<std::size_t>(width) * 4);
  // Set last, so that a failed drawing keeps 0 x 0.
  drawing.width = width;
  drawing.height = height;
  return drawing;
}

}  // namespace tovak
