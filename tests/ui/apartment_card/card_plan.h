#pragma once

// The plan the card tests' sales server serves: a small architect's export,
// one rectangle styled by two class rules.

#include <string>

namespace tovak::test {

inline const std::string kCardPlan =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 200\">\n"
    "<style type=\"text/css\">\n\t.st0{fill:#DCEBF5;}\n\t.st1{fill:none;stroke:#3C3C3B;stroke-width:8;}\n</style>\n"
    "<g>\n\t<rect class=\"st0 st1\" x=\"10\" y=\"10\" width=\"280\" height=\"180\"/>\n</g>\n</svg>\n";

}  // namespace tovak::test
