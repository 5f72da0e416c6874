#pragma once

// Records that the menu reset the model's colour light.

#include "state/state_holder.h"

#include <variant>

namespace tovak {

struct ColorLightInitial {
  bool operator==(const ColorLightInitial&) const = default;
};
struct ColorLightSave {
  bool operator==(const ColorLightSave&) const = default;
};
using ColorLightState = std::variant<ColorLightInitial, ColorLightSave>;

class ColorLightCubit : public Cubit<ColorLightState> {
 public:
  ColorLightCubit();

  // Goes back to ColorLightInitial, logs `code`, then saves.
  void changeColorLight(int code);
};

}  // namespace tovak
