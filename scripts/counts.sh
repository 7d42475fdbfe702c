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

# A TAP report from node --test. Node's own summary counts neither a suite
# that failed by itself (in a hook) nor a suite skipped whole, so failures and
# skips are read from the result lines: a failure once, at the deepest level
# that shows it; every test or suite marked skip or todo, at any depth.
tap_counts() {
  local tap="$1" pass
  pass="$(grep -E '^# pass [0-9]+' "$tap" 2>/dev/null | tail -1 | awk '{print $3}' || true)"
  [ -n "$pass" ] || return 0
  awk -v pass="$pass" '
    /^ *(not )?ok [0-9]+ - / {
      depth = int((match($0, /[^ ]/) - 1) / 4)
      if ($0 ~ / # (SKIP|TODO)/) skipped++
      else if ($0 ~ /^ *not ok /) {
        if (!failed_below[depth + 1]) failed++
        failed_below[depth] = 1
      }
      failed_below[depth + 1] = 0
    }
    END { print pass, failed + 0, skipped + 0 }' "$tap"
}
