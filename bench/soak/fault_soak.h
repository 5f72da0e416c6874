#pragma once

// The soak's tour with the faults of an ordinary day brought on in turn
// (faults.h), each for a few seconds to tens of seconds while the visitor
// goes on touching: per fault, how long after its end the next touch
// worked fully (its lamp byte arrived, its page settled with its data);
// the lamp line checked whole and in order, the commands an outage dropped
// counted; the resident size's trend. A lamp line absent when the kiosk
// starts needs a fresh start: it runs as short runs of this program of
// their own (runAbsentLampLineStart), counted apart.

#include <QString>
#include <QStringList>

namespace tovak::bench {

// Non-zero when a fault was not recovered within its limit, the line check
// failed or the resident size grew. `only`: the keys of the faults to bring
// on (faults.cpp); empty: every one, and the fresh starts with the lamp line
// absent.
int runFaultSoak(const QString& program, int touches, const QStringList& only = {});

// One fresh start with the lamp line absent for `absentSeconds`; prints the
// recovery line the fault soak reads.
int runAbsentLampLineStart(int absentSeconds);

}  // namespace tovak::bench
