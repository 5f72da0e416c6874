#pragma once

#include <QString>

namespace tovak {

// The main screen's choice of section.
enum class DefaultState {
  nofing,  // no section chosen; the starting value
  left,    // the second section, drawn on the left
  right,   // the first section, drawn on the right
};

inline QString toString(DefaultState state) {
  switch (state) {
    case DefaultState::nofing: return QStringLiteral("DefaultState.nofing");
    case DefaultState::left: return QStringLiteral("DefaultState.left");
    case DefaultState::right: return QStringLiteral("DefaultState.right");
  }
  return {};
}

}  // namespace tovak
