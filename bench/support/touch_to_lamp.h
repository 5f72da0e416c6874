#pragma once

// Touch to lamp on the kiosk's main screen, with the first section open:
// floor tiles touched one after another, and for each how long after the
// touch its lamp's command reached the line beyond the lighting's deliberate
// delay.

#include "kiosk_session.h"
#include "lamp_line.h"

#include <QString>

#include <vector>

namespace tovak::bench {

// Milliseconds beyond the delay, one per touch; empty with `failure` set when
// a tile or its lamp did not come.
std::vector<double> touchToLampBeyondDelay(KioskSession& session, LampLine& line, int touches, QString& failure);

double median(std::vector<double> values);

}  // namespace tovak::bench
