/*
 * Joins the plans of the unsold apartments into one document: everything before the first group
 * comes from the first plan alone, and each plan's groups go into a grid eight wide.
 */
#include "large_plan.h"

#include "catalogue.h"
#include "plans.h"

namespace tovak::bench {

const std::string& largePlan() {
  static const std::string plan = [] {
    const demo::Catalogue catalogue;
    std::string head;
    std::string body;
    int placed = 0;
    for (const demo::Apartment& apartment : catalogue.apartments()) {
      if (apartment.sold) continue;
      const std::string one = demo::apartmentPlan(apartment);
      const std::size_t groups = one.find("<g id=");
      const std::size_t end = one.rfind("</svg>");
      if (head.empty()) head = one.substr(0, groups);
      // With placed = 9, the tenth plan moves to 9 % 8 * 700 = 700 and 9 / 8 * 600 = 600.
      body += "<g transform=\"translate(" + std::to_string(placed % 8 * 700) + "," + std::to_string(placed / 8 * 600) +
              ")\">\n" + one.substr(groups, end - groups) + "</g>\n";
      ++placed;
      if (head.size() + body.size() > 220 * 1024) break;
    }
    return head + body + "</svg>\n";
  }();
  return plan;
}

}  // namespace tovak::bench
