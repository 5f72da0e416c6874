#pragma once

// The kiosk's resident size sampled as the touches go on, and its trend
// after the warm-up: the first sample against the last, and the straight
// line through all of them, since single samples swing by a few megabytes
// with the allocator's arenas.

#include "resident.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tovak::bench {

// Samples before this many touches are the warm-up: caches fill, and the
// soak's rounds, which vary floors, outlines, filters and cards, have met
// every floor plan of both sections and every list choice (some 45 rounds).
constexpr int kWarmUpTouches = 2000;

class ResidentSamples {
 public:
  explicit ResidentSamples(int warmUpTouches) : warmUpTouches_(warmUpTouches) {}

  // Takes a sample; gives its megabytes.
  double take(int touches) {
    samples_.emplace_back(touches, residentMegabytes());
    return samples_.back().second;
  }

  // The growth after the warm-up along the trend line, in per cent of the
  // first warm sample; nothing to say before two warm samples.
  std::optional<double> trendPercent() const {
    const std::vector<std::pair<double, double>> warm = warmSamples();
    if (warm.size() < 2) return std::nullopt;
    return slope(warm) * (warm.back().first - warm.front().first) / warm.front().second * 100;
  }

  // One line of the report about the trend; empty before two warm samples.
  QString summary() const {
    const std::vector<std::pair<double, double>> warm = warmSamples();
    if (warm.size() < 2) return {};
    const double span = warm.back().first - warm.front().first;
    return QStringLiteral("resident after warm-up (%1 touches): %2 MB, at the end %3 MB (%4 %); "
                          "trend %5 MB per 1000 touches, %6 % over the %7 touches after warm-up")
        .arg(warmUpTouches_)
        .arg(warm.front().second, 0, 'f', 1)
        .arg(warm.back().second, 0, 'f', 1)
        .arg((warm.back().second - warm.front().second) / warm.front().second * 100, 0, 'f', 2)
        .arg(slope(warm) * 1000, 0, 'f', 2)
        .arg(*trendPercent(), 0, 'f', 2)
        .arg(span, 0, 'f', 0);
  }

 private:
  std::vector<std::pair<double, double>> warmSamples() const {
    std::vector<std::pair<double, double>> warm;
    for (const auto& [touches, megabytes] : samples_)
      if (touches >= warmUpTouches_) warm.emplace_back(touches, megabytes);
    return warm;
  }

  // Megabytes per touch, least squares.
  static double slope(const std::vector<std::pair<double, double>>& points) {
    double meanX = 0, meanY = 0;
    for (const auto& [x, y] : points) meanX += x / points.size(), meanY += y / points.size();
    double covariance = 0, variance = 0;
    for (const auto& [x, y] : points) covariance += (x - meanX) * (y - meanY), variance += (x - meanX) * (x - meanX);
    return covariance / variance;
  }

  int warmUpTouches_;
  std::vector<std::pair<int, double>> samples_;  // touches, megabytes
};

}  // namespace tovak::bench
