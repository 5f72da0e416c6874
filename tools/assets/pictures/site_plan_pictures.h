#pragma once

#include "support/bundle_writer.h"

namespace tovak::assets {

// The site plan with each of the three houses picked out ("gp_16" ...), and
// the outlines of the houses and of their sections.
void drawSitePlanPictures(BundleWriter& bundle);

}  // namespace tovak::assets
