# Step timings for the scripts that print how long each part took.

timings=()

# timed NAME COMMAND...: runs COMMAND and notes how long it took under NAME.
timed() {
  local name="$1" started=$SECONDS
  shift
  "$@"
  timings+=("$name: $((SECONDS - started)) s")
}
