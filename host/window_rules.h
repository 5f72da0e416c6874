#pragma once

// The host window's small rules, apart from the system calls that apply them.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The host's own switch: borderless, covering the screen, the pointer hidden
// while nobody uses it. The installed kiosk is started with it; the
// application ignores it like every other argument.
inline constexpr std::string_view kFullScreenSwitch = "--fullscreen";

inline bool HasSwitch(const std::vector<std::string>& arguments, std::string_view name) {
  return std::find(arguments.begin(), arguments.end(), name) != arguments.end();
}

// Whether a full-screen kiosk's pointer is hidden, from where it is seen at
// each look: hidden once it has stayed in one place for `hideAfterMs`, shown
// again as soon as it moves (a mouse, or a touch that moves it).
class PointerIdleWatch {
 public:
  // The kiosk's own: looked at twice a second, hidden after 3 s still.
  static constexpr int kLookEveryMs = 500;
  static constexpr int kHideAfterMs = 3000;

  explicit PointerIdleWatch(int hideAfterMs = kHideAfterMs) : hide_after_ms_(hideAfterMs) {}

  // One look at the pointer at (`x`, `y`), `sinceLastMs` after the previous
  // one; true when the pointer is to be hidden now.
  bool Observe(int x, int y, int sinceLastMs) {
    if (!last_ || last_->first != x || last_->second != y) {
      last_ = std::pair{x, y};
      still_ms_ = 0;
    } else {
      still_ms_ += sinceLastMs;
    }
    return still_ms_ >= hide_after_ms_;
  }

 private:
  int hide_after_ms_;
  std::optional<std::pair<int, int>> last_;
  int still_ms_ = 0;
};
