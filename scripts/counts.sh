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

# The tests a TAP report from node --test shows failed, one a line as
# "file:line: suite › test", at the same level tap_counts counts them; the
# file is given relative to the folder in the second argument.
tap_failures() {
  local tap="$1" root="${2:-}"
  [ -f "$tap" ] || return 0
  awk -v root="${root%/}/" '
    function depth_of(line) { return int((match(line, /[^ ]/) - 1) / 4) }
    function flush() {
      if (pending != "") print (where != "" ? where ": " : "") pending
      pending = ""
      where = ""
    }
    /^ *# Subtest: / {
      name[depth_of($0)] = substr($0, index($0, "# Subtest: ") + 11)
      next
    }
    /^ *(not )?ok [0-9]+ - / {
      flush()
      depth = depth_of($0)
      if ($0 !~ / # (SKIP|TODO)/ && $0 ~ /^ *not ok /) {
        if (!failed_below[depth + 1]) {
          pending = name[0]
          for (i = 1; i <= depth; i++) pending = pending " › " name[i]
        }
        failed_below[depth] = 1
      }
      failed_below[depth + 1] = 0
      next
    }
    pending != "" && /^ *location: / {
      where = $0
      sub(/^ *location: '"'"'/, "", where)
      sub(/'"'"'$/, "", where)
      sub(/:[0-9]+$/, "", where)
      if (root != "/" && index(where, root) == 1) where = substr(where, length(root) + 1)
      next
    }
    pending != "" && /^ *\.\.\.$/ { flush() }
    END { flush() }' "$tap"
}

# The tests a CTest log shows failed, one a line as "name (how)".
ctest_failures() {
  local log="$1"
  [ -f "$log" ] || return 0
  awk '
    /^The following tests FAILED:/ { listing = 1; next }
    listing && /^[ \t]+[0-9]+ - / { sub(/^[ \t]+[0-9]+ - /, ""); print; next }
    listing { listing = 0 }' "$log"
}

# The window starts the test kit made again or gave up, from its record (one
# a line as "<made-again|given-up> <refusal> <program>"), as "window starts
# made again: N (refusal N, …); given up: N (refusal N, …)". A missing
# record is a run that made none.
window_starts() {
  local log="$1"
  [ -f "$log" ] || log=/dev/null
  awk '
    $1 == "made-again" || $1 == "given-up" {
      n[$1]++
      if (!by[$1, $2]++) names[$1] = names[$1] (names[$1] == "" ? "" : " ") $2
    }
    function reasons(kind,   list, count, i, out) {
      count = split(names[kind], list, " ")
      for (i = 1; i <= count; i++) out = out (i > 1 ? ", " : "") list[i] " " by[kind, list[i]]
      return count ? " (" out ")" : ""
    }
    END {
      printf "window starts made again: %d%s; given up: %d%s\n",
        n["made-again"], reasons("made-again"), n["given-up"], reasons("given-up")
    }' "$log"
}
