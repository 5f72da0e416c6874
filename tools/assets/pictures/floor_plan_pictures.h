#pragma once

#include "support/bundle_writer.h"

namespace tovak::assets {

// The plan of every floor of both sections and one outline picture per
// apartment, drawn so that the outlines, laid out as the floor-plan screen
// lays them, cover their own apartments on the plan.
void drawFloorPlanPictures(BundleWriter& bundle);

}  // namespace tovak::assets
