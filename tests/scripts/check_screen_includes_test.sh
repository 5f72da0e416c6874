#!/usr/bin/env bash
# The screen include check passes the tree as it is, and fails each include
# planted from one screen folder into another (by path, by bare file name)
# and one from the shared folder into a screen folder.
set -euo pipefail
root=$1
check="$root/scripts/check-screen-includes"
source "$(dirname "${BASH_SOURCE[0]}")/planted.sh"

copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/app/src"
  cp -r "$root/app/src/presintation" "$work/tree/app/src/"
}

copy
"$check" "$work/tree" || { echo "FAIL: the tree as it is does not pass"; exit 1; }

while IFS='|' read -r into planted; do
  copy
  echo "$planted" >>"$work/tree/app/src/presintation/$into"
  expect_fails "$check" check-screen-includes "$into: $planted"
done <<'PLANTED'
pages/select_flat/select_flat_state.cpp|#include "src/presintation/pages/main_page/main_screen_places.h"
pages/select_flat/select_flat_state.cpp|#include "main_screen_places.h"
pages/main_page/card_info_state.cpp|#include "src/presintation/pages/select_flat/poligon_tables.h"
pages/apartment_selection_page/apartment_list_model.cpp|#include "apartment_info_screen_state.h"
shared/apartment_card_texts.cpp|#include "src/presintation/pages/main_page/main_screen_places.h"
PLANTED
exit $failed
