#pragma once

// One row of the visit log: what a visitor did, or the attract loop starting,
// and when. The kiosk writes rows; `tovakctl stats` reads them back.

#include "src/domain/models/sections.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tovak {

enum class VisitKind {
  sectionChosen,
  floorTileTouched,
  floorPlanOpened,
  cardOpened,
  listOpened,
  filterApplied,
  aboutPageOpened,
  videoPageTouched,
  galleryPage,  // the gallery's covers, or a picture of a series (GALLERY)
  attractLoopStarted,
};
// The last kind: the kinds run from 0 to it.
inline constexpr VisitKind kLastVisitKind = VisitKind::attractLoopStarted;

// Every kind, in their order.
std::vector<VisitKind> allVisitKinds();
// The kind's name in the database ("section_chosen", …); none for an unknown name.
QString visitKindName(VisitKind kind);
std::optional<VisitKind> visitKindFromName(const QString& name);
// Every kind but the attract loop comes from a visitor's touch.
bool isTouch(VisitKind kind);

// Where an apartment card was opened from.
enum class CardOrigin { plan, list };
// The origin's name in the database ("plan", "list"); none for an unknown name.
QString cardOriginName(CardOrigin origin);
std::optional<CardOrigin> cardOriginFromName(const QString& name);

// The detail of a card's row whose card showed the apartment's QR code.
inline const QString kCodeShown = QStringLiteral("code");

// The number in the section's title: 1 for the first, 2 for the second.
std::int64_t sectionNumber(Sections section);

struct VisitRow {
  std::int64_t atMs = 0;  // milliseconds since the epoch, UTC
  QString localTime;      // the kiosk's local time then, "yyyy-MM-dd HH:mm:ss"
  VisitKind kind = VisitKind::sectionChosen;
  std::optional<std::int64_t> section;
  std::optional<std::int64_t> floor;  // the floor's number
  QString floorId;
  QString flatId;
  std::optional<std::int64_t> flatNumber;
  std::optional<CardOrigin> openedFrom;  // a card's only
  QString detail;      // the filter's choices as JSON; the video page's control; a gallery picture's
                       // "<series>/<number>" (empty for the covers)

  bool operator==(const VisitRow&) const = default;
};

}  // namespace tovak

namespace tovak {

// A row written before, named by when it was recorded and its apartment.
struct CardRowKey {
  std::int64_t atMs = 0;
  QString localTime;
  QString flatId;

  bool operator==(const CardRowKey&) const = default;
};

// What the worker writes in one transaction: new rows, then the card rows
// (new or written before) whose card showed its code; then, when asked, the
// database's upkeep.
struct VisitBatch {
  std::vector<VisitRow> rows;
  std::vector<CardRowKey> codesShown;
  bool upkeep = false;

  bool empty() const { return rows.empty() && codesShown.empty() && !upkeep; }
};

}  // namespace tovak
