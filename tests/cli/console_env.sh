# Sourced by the console tests once bin and work are set: a profile of its
# own under $work (nothing of the user's is read or written), and the helpers
# that script a run and count what failed.
mkdir -p "$work/home"
export VORPA_UI=console HOME="$work/home" XDG_CONFIG_HOME="$work/cfg" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache"
failures=0

check() {  # description, then a command that must succeed
  local what="$1"
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

run() {  # answers, args... -> sets out, status
  local answers="$1"
  shift
  out="$(printf '%b' "$answers" | "$bin" "$@" 2>"$work/err")"
  status=$?
}
