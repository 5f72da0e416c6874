#pragma once

// The host window's small rules, apart from the system calls that apply them.

#include <cstdint>
#include <optional>

struct ScaledFrame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScaledFrame&) const = default;
};

// Logical pixels (96 per inch) to the physical pixels of a monitor of `dpi`,
// each truncated as the system's window coordinates are integers.
inline ScaledFrame ScaleForDpi(unsigned x, unsigned y, unsigned width, unsigned height, std::uint32_t dpi) {
  const double scale = dpi / 96.0;
  return ScaledFrame{static_cast<int>(x * scale), static_cast<int>(y * scale), static_cast<int>(width * scale),
                     static_cast<int>(height * scale)};
}

// Whether the title bar is dark, from the system's "apps use the light
// theme" value: 0 means the dark app mode. None (the value could not be
// read) leaves the title bar as it is.
inline std::optional<bool> DarkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme) {
  if (!appsUseLightTheme) return std::nullopt;
  return *appsUseLightTheme == 0;
}
