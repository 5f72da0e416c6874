#pragma once

#include "support/bundle_writer.h"

namespace tovak::assets {

// The building pictures of the main screen, the sections' shading and the
// fifteen floor overlays of each section.
void drawMainScreenPictures(BundleWriter& bundle);

}  // namespace tovak::assets
