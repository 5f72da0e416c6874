#pragma once

namespace tovak {

// Prepares the process for libmpv, which refuses to create a player unless
// numbers are formatted the C way (LC_NUMERIC "C"). libmpv itself is opened
// only when the video page is first shown.
void initializeVideoBackend();

}  // namespace tovak
