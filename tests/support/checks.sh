# Sourced by the shell tests. Gives a scratch folder $work (removed at exit),
# `check DESCRIPTION COMMAND...`, which runs the command and counts a failure
# when it fails, and `finish`, which prints the count and is the test's status.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

check() {
  local what="$1"
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

finish() {
  echo "$failures failure(s)"
  test "$failures" = 0
}

# Nothing of the user's own profile is read or written: home and XDG folders
# under $work.
use_scratch_profile() {
  mkdir -p "$work/home"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/cfg" XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="$work/cache"
}
