# Reads the test runners' reports into "passed failed skipped". A skipped test
# (CTest's skipped or disabled, GoogleTest's GTEST_SKIP, a Node test or suite
# marked skip or todo) counts as skipped, never as passed. Prints nothing when
# the report holds no summary, i.e. the tests did not run. Sourced, not run.

# A CTest log (ctest's standard output).
ctest_counts() {
  local log="$1" line total bad in_total disabled
  line="$(grep -E 'tests passed, [0-9]+ tests? failed out of' "$log" 2>/dev/null | tail -1 || true)"
  [ -n "$line" ] || return 0
  total="$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")"
  bad="$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")"
  # CTest counts a skipped test among those passed and leaves disabled ones
  # out of the total; both are listed under "did not run". A program that
  # cannot be found is a failure ("Not Run" among the failed).
  in_total="$(grep -cE '^\s+[0-9]+ - .* \(Skipped\)$' "$log" || true)"
  disabled="$(grep -cE '^\s+[0-9]+ - .* \(Disabled\)$' "$log" || true)"
  echo "$((total - bad - in_total)) $bad $((in_total + disabled))"
}

# A TAP report from node --test.
tap_counts() {
  local tap="$1" pass fail cancelled skipped
  pass="$(grep -E '^# pass [0-9]+' "$tap" 2>/dev/null | tail -1 | awk '{print $3}' || true)"
  [ -n "$pass" ] || return 0
  fail="$(grep -E '^# fail [0-9]+' "$tap" | tail -1 | awk '{print $3}' || true)"
  cancelled="$(grep -E '^# cancelled [0-9]+' "$tap" | tail -1 | awk '{print $3}' || true)"
  # Every test or suite marked skip or todo, at any depth: a skipped suite is
  # one line (its tests never run, and Node's own summary leaves it out).
  skipped="$(grep -cE '^\s*(not )?ok [0-9]+ - .* # (SKIP|TODO)\b' "$tap" || true)"
  echo "$pass $((${fail:-0} + ${cancelled:-0})) $skipped"
}
