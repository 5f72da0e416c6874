#pragma once

#include "support/bundle_writer.h"

namespace tovak::assets {

// The two galleries of the carousel (architecture, landscaping) and their covers.
void drawGalleryPictures(BundleWriter& bundle);

}  // namespace tovak::assets
