# Shared by the scripts: installing what is missing and building.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TOVAK_BUILD_DIR:-$ROOT/build}"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
  local wanted missing=()
  wanted=$(grep -v '^#' "$ROOT/scripts/packages" | grep -v '^$')
  for package in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# Extra configure arguments of the build directory (use_sanitizers adds its option).
CMAKE_EXTRA_ARGS=()

configure() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_EXTRA_ARGS[@]+"${CMAKE_EXTRA_ARGS[@]}"}
  fi
}

build_all() {
  configure
  cmake --build "$BUILD_DIR" -- -j"$(nproc)"
}

# Only the given targets (and what they need), in the same build directory.
build_targets() {
  configure
  cmake --build "$BUILD_DIR" --target "$@" -- -j"$(nproc)"
}

# What ./scripts/demo runs: the kiosk, the demo sales server, the virtual
# scale model and the asset bundle with its .env.
demo_targets() {
  echo tovak tovak_engine app tovak-plan-renderer tovak-demo-server tovak-model bundle_env bundle_assets
}

# The targets whose files the Debian package holds: the demo's and the staff's tool.
package_targets() {
  echo "$(demo_targets) tovakctl"
}

# The sanitized build (./scripts/test --sanitize): a build directory of its
# own, every target with AddressSanitizer and UndefinedBehaviorSanitizer, and
# the sanitizers' settings exported for the build's own runs (asset
# generator, test discovery), ctest and every child a test starts.
# AddressSanitizer's and LeakSanitizer's reports go to files under
# $SANITIZER_LOG_DIR, so one from a child process that the test stops or
# whose exit code it does not look at is still seen. An undefined-behaviour
# report stops its program with a non-zero code (GCC's runtime writes it to
# standard error whatever log_path says).
SANITIZER_LOG_DIR=""
use_sanitizers() {
  BUILD_DIR="${TOVAK_BUILD_DIR:-$ROOT/build-sanitize}"
  CMAKE_EXTRA_ARGS+=(-DTOVAK_SANITIZE=ON)
  if [ -f "$BUILD_DIR/CMakeCache.txt" ] && ! grep -q '^TOVAK_SANITIZE:BOOL=ON$' "$BUILD_DIR/CMakeCache.txt"; then
    echo "$BUILD_DIR is a build without sanitizers; choose another TOVAK_BUILD_DIR" >&2
    exit 2
  fi
  SANITIZER_LOG_DIR="$BUILD_DIR/sanitizer-reports"
  rm -rf "$SANITIZER_LOG_DIR"
  mkdir -p "$SANITIZER_LOG_DIR"
  local supp="$ROOT/scripts/sanitize"
  # Qt and the other libraries keep no frame pointers: only the slow unwinder
  # gives a leak's whole stack, which the suppressions by function need.
  export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:log_path=$SANITIZER_LOG_DIR/asan:suppressions=$supp/asan.supp"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
}

# Prints every sanitizer report written since use_sanitizers; non-zero when there is one.
check_sanitizer_reports() {
  local reports
  reports=$(find "$SANITIZER_LOG_DIR" -type f | sort)
  [ -z "$reports" ] && return 0
  for report in $reports; do
    echo "=== sanitizer report $report" >&2
    cat "$report" >&2
  done
  echo "$(echo "$reports" | wc -l) sanitizer report(s) in $SANITIZER_LOG_DIR" >&2
  return 1
}
