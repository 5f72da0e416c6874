#pragma once

#include "svg/plan_drawing.h"

#include <QSize>
#include <QString>

#include <memory>

namespace tovak {

// How a kiosk whose asset bundle is `bundleFolder` draws its plans: with the
// renderer program installed beside the application (the bundle's parent
// folder), the bundle's fonts offered to plan text, a time limit, and a
// bound on the drawings kept.
PlanDrawing::Options planDrawingOptions(const QString& bundleFolder);

// The drawings kept on disk when the .env's PLANS_AHEAD is on, in
// planStoreFolder(); null when it is off.
std::shared_ptr<PlanStore> planStoreFromEnv();
// PLAN_STORE, else the user's cache folder ($XDG_CACHE_HOME, else ~/.cache)
// + "/tovak/plans".
QString planStoreFolder();

// The pixels of the apartment card's plan on the kiosk's 1920 × 1080 screen:
// the size a plan is checked at and measured at outside the kiosk.
QSize cardPlanBox();

}  // namespace tovak
