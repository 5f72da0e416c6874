# Shared by the tests of the repository's checks: a work folder that goes
# when the test ends, and the verdict on one planted fault.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Runs CHECK on the planted tree in $work/tree: it must fail and name itself
# (NAME) in what it says; WHAT describes the fault for the report.
expect_fails() {
  local check=$1 name=$2 what=$3
  if "$check" "$work/tree" 2>"$work/said"; then
    echo "FAIL: passed with $what"
    failed=1
  elif ! grep -q "$name" "$work/said"; then
    echo "FAIL: no line names the fault for $what"
    failed=1
  fi
}
