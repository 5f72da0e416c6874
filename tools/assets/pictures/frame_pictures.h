#pragma once

#include "support/bundle_writer.h"

namespace tovak::assets {

// The kiosk's frame: the logo (one colour, tinted by the screens), the menu
// and metro icons, the gallery arrows and the about page's picture.
void drawFramePictures(BundleWriter& bundle);

}  // namespace tovak::assets
