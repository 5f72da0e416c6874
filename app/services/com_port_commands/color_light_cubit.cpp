/*
 * Each call passes through ColorLightInitial before ColorLightSave, so a repeated call changes the
 * state again.
 */
#include "services/com_port_commands/color_light_cubit.h"

#include "log/log.h"

namespace tovak {

ColorLightCubit::ColorLightCubit() : Cubit(ColorLightInitial{}) {}

void ColorLightCubit::changeColorLight(int code) {
  emit(ColorLightInitial{});
  qCInfo(lcApp).noquote() << QString::number(code);
  emit(ColorLightSave{});
}

}  // namespace tovak
