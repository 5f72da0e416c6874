#pragma once

namespace tovak {

// Prepares the process for libmpv: it refuses to create a player unless
// numbers are formatted the C way (LC_NUMERIC "C").
void initializeVideoBackend();

}  // namespace tovak
