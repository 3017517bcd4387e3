# Shared by the vdrx shell tests: arguments, a temporary work folder removed on exit, and the
# expect/check helpers that count failures. Sourced with the test's own arguments:
# the vdrx binary, the build's driver folder.
set -u
vdrx=$1
built_driver=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME CODE COMMAND...: runs COMMAND, keeps stdout/stderr in $out/$err, checks the code.
expect() {
  local name=$1 code=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  if [ "$got" -ne "$code" ]; then
    echo "FAIL $name: exit $got, expected $code"; echo "  stdout: $out"; echo "  stderr: $err"
    failures=$((failures + 1))
    return 1
  fi
  return 0
}
check() {  # check NAME CONDITION-COMMAND...
  local name=$1
  shift
  if ! "$@"; then
    echo "FAIL $name"; echo "  stdout: $out"; echo "  stderr: $err"
    failures=$((failures + 1))
  fi
}
one_error_line() { [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] && [[ "$err" == vdrx:* ]]; }
has() { [[ "$1" == *"$2"* ]]; }
