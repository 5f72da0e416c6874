#!/usr/bin/env bash
# The .env key check passes the tree as it is, and fails when the code reads
# a key the README's table and the packaged .env do not name, when either
# leaves out a key the code reads, and when a key is read other than as a
# literal.
set -euo pipefail
root=$1
check="$root/scripts/check-env-keys"
source "$(dirname "${BASH_SOURCE[0]}")/planted.sh"

copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/packaging/linux"
  for folder in app platform tools host engine; do cp -r "$root/$folder" "$work/tree/"; done
  cp "$root/README.md" "$work/tree/"
  cp "$root/packaging/linux/tovak.env" "$work/tree/packaging/linux/"
}

copy
"$check" "$work/tree" || { echo "FAIL: the tree as it is does not pass"; exit 1; }

while IFS='|' read -r what file change; do
  copy
  case $change in
    append:*) echo "${change#append:}" >>"$work/tree/$file" ;;
    drop:*) sed -i "/${change#drop:}/d" "$work/tree/$file" ;;
  esac
  expect_fails "$check" check-env-keys "$what"
done <<'PLANTED'
a new switch in the code|app/tovak_app.cpp|append:static bool planted() { return Env::instance().isOn(QStringLiteral("PLANTED_SWITCH")); }
a key the README's table leaves out|README.md|drop:^| `VISIT_LOG` |
a key the packaged .env leaves out|packaging/linux/tovak.env|drop:VISIT_LOG=
a key read from a variable|app/tovak_app.cpp|append:static QString planted(const QString& key) { return Env::instance().get(key); }
PLANTED
exit $failed
