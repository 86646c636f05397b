# Sourced by the console tests once bin is set: the shared checks and scratch
# folder, a profile of its own under $work (nothing of the user's is read or
# written), and run, which scripts one console run.
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
use_scratch_profile
export VORPA_UI=console

run() {  # answers, args... -> sets out, status
  local answers="$1"
  shift
  out="$(printf '%b' "$answers" | "$bin" "$@" 2>"$work/err")"
  status=$?
}
