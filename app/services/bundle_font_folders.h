#pragma once

#include <QString>

namespace tovak {

// Where the asset bundle keeps its fonts: the family "Ofont" and the icon font.
inline QString ofontFolder() { return QStringLiteral("assets/fonts/ofont"); }
inline QString iconFontFolder() { return QStringLiteral("assets/fonts/icons"); }

}  // namespace tovak
