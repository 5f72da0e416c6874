#include "services/visit_log/visit_row.h"

#include <array>
#include <utility>

namespace tovak {
namespace {

const std::array<std::pair<VisitKind, QString>, 9>& kindNames() {
  static const std::array<std::pair<VisitKind, QString>, 9> names = {{
      {VisitKind::sectionChosen, QStringLiteral("section_chosen")},
      {VisitKind::floorTileTouched, QStringLiteral("floor_tile")},
      {VisitKind::floorPlanOpened, QStringLiteral("floor_plan")},
      {VisitKind::cardOpened, QStringLiteral("card_opened")},
      {VisitKind::listOpened, QStringLiteral("list_opened")},
      {VisitKind::filterApplied, QStringLiteral("filter_applied")},
      {VisitKind::aboutPageOpened, QStringLiteral("about_page")},
      {VisitKind::videoPageTouched, QStringLiteral("video_page")},
      {VisitKind::attractLoopStarted, QStringLiteral("attract_loop")},
  }};
  return names;
}

}  // namespace

QString visitKindName(VisitKind kind) {
  for (const auto& [each, name] : kindNames())
    if (each == kind) return name;
  return {};
}

std::optional<VisitKind> visitKindFromName(const QString& name) {
  for (const auto& [kind, each] : kindNames())
    if (each == name) return kind;
  return std::nullopt;
}

bool isTouch(VisitKind kind) { return kind != VisitKind::attractLoopStarted; }

std::int64_t sectionNumber(Sections section) { return section == Sections::first ? 1 : 2; }

}  // namespace tovak
