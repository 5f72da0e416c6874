#pragma once

// Every page is laid out on one design canvas of logical pixels, scaled as a
// whole to the window (Start.qml); the places of the screens are given on it.

namespace tovak {

inline constexpr double kDesignCanvasWidth = 1920;
inline constexpr double kDesignCanvasHeight = 1080;

}  // namespace tovak
