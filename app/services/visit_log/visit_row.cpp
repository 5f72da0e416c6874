/*
 * Maps the visit log's enums to the texts stored in the database and back, the reverse lookups
 * comparing against what the forward functions return, so that each stored text is spelled in one
 * place.
 */
#include "services/visit_log/visit_row.h"

namespace tovak {

std::vector<VisitKind> allVisitKinds() {
  std::vector<VisitKind> kinds;
  // Relies on the kinds having no gaps and on kLastVisitKind being the last: a kind past it is
  // missed here, and its stored name is then unknown to visitKindFromName.
  for (int kind = 0; kind <= static_cast<int>(kLastVisitKind); ++kind) kinds.push_back(static_cast<VisitKind>(kind));
  return kinds;
}

QString visitKindName(VisitKind kind) {
  switch (kind) {
    case VisitKind::sectionChosen: return QStringLiteral("section_chosen");
    case VisitKind::floorTileTouched: return QStringLiteral("floor_tile");
    case VisitKind::floorPlanOpened: return QStringLiteral("floor_plan");
    case VisitKind::cardOpened: return QStringLiteral("card_opened");
    case VisitKind::listOpened: return QStringLiteral("list_opened");
    case VisitKind::filterApplied: return QStringLiteral("filter_applied");
    case VisitKind::aboutPageOpened: return QStringLiteral("about_page");
    case VisitKind::videoPageTouched: return QStringLiteral("video_page");
    case VisitKind::galleryPage: return QStringLiteral("gallery_page");
    case VisitKind::attractLoopStarted: return QStringLiteral("attract_loop");
  }
  return {};
}

std::optional<VisitKind> visitKindFromName(const QString& name) {
  for (const VisitKind kind : allVisitKinds())
    if (visitKindName(kind) == name) return kind;
  return std::nullopt;
}

bool isTouch(VisitKind kind) { return kind != VisitKind::attractLoopStarted; }

QString cardOriginName(CardOrigin origin) {
  switch (origin) {
    case CardOrigin::plan: return QStringLiteral("plan");
    case CardOrigin::list: return QStringLiteral("list");
  }
  return {};
}

std::optional<CardOrigin> cardOriginFromName(const QString& name) {
  // A new origin has to be listed here too. An empty name matches neither, which is how rows
  // without an origin come back.
  for (const CardOrigin origin : {CardOrigin::plan, CardOrigin::list})
    if (cardOriginName(origin) == name) return origin;
  return std::nullopt;
}

std::int64_t sectionNumber(Sections section) { return section == Sections::first ? 1 : 2; }

}  // namespace tovak
