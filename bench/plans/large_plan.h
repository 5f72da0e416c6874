#pragma once

#include <string>

namespace tovak::bench {

// A plan of some 230 KB built from the demo server's apartment plans (a style
// element of tab-indented class rules, patterns, clip paths, symbols,
// markers, groups of classed shapes), laid side by side in one document, as
// a whole-floor plan from an editor would be.
const std::string& largePlan();

}  // namespace tovak::bench
