#pragma once

#include "support/bundle_writer.h"

namespace tovak::assets {

// The bundle's name of the clip the video page plays.
inline constexpr char kDemoClipName[] = "assets/video/demo.mp4";

// A short clip for the video page: dusk falls on the building, its windows
// light up floor by floor while the view closes in, then the title appears.
// The frames are drawn here and encoded by ffmpeg (H.264 in MP4).
void writeDemoClip(BundleWriter& bundle, const QString& ffmpeg);

}  // namespace tovak::assets
