#!/usr/bin/env bash
# Lists the tests a CTest run skipped, one line each ("skipped: <test>: <why>"), from the JUnit
# file `ctest --output-junit` wrote, and fails (exit 1) when a skip is not allowed. A test may
# skip only where its test bed is missing; on CI's machine that is only the ALSA sequencer (the
# workplace has no kernel sequencer), so a skip is allowed when its line matches
# ORVANTE_ALLOWED_SKIPS (an extended regular expression, default "ALSA sequencer").
#   scripts/skipped-tests.sh build/ctest-results.xml [more results ...]
set -euo pipefail
allowed=${ORVANTE_ALLOWED_SKIPS:-ALSA sequencer}
status=0
count=0
for results in "$@"; do
  if [ ! -f "$results" ]; then
    echo "skipped-tests: no test results in $results" >&2
    status=1
    continue
  fi
  # A skipped test has status "notrun" (or "disabled"); GoogleTest prints why between the line
  # "<file>:<line>: Skipped" and the line "[  SKIPPED ] <test>". Every test is one testcase.
  lines=$(awk '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
      gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
      return s
    }
    function field(line, key,    m) {
      if (match(line, key "=\"[^\"]*\"")) {
        m = substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3)
        return unescape(m)
      }
      return ""
    }
    /<testcase / { name = field($0, "name"); state = field($0, "status"); why = ""; note = "";
                   inOut = 0; inWhy = 0; last = "" }
    /<skipped / { note = field($0, "message") }
    /<system-out>/ { inOut = 1; sub(/.*<system-out>/, "") }
    inOut {
      line = $0
      if (line ~ /<\/system-out>/) { sub(/<\/system-out>.*/, "", line); inOut = 0 }
      line = unescape(line)
      if (line != "") last = line
      if (line ~ /^\[  SKIPPED \]/) { inWhy = 0 }
      else if (inWhy && line != "") { why = why (why == "" ? "" : " ") line }
      else if (line ~ /: Skipped$/) { inWhy = 1 }
    }
    /<\/testcase>/ {
      if (state == "notrun" || state == "disabled") {
        # Not a GoogleTest skip: the last line the test wrote, and how CTest saw the skip.
        if (why == "") why = (last == "" ? "" : last " ") "(" (note == "" ? "no reason given" : note) ")"
        print "skipped: " name ": " why
      }
    }' "$results")
  [ -n "$lines" ] || continue
  while IFS= read -r line; do
    count=$((count + 1))
    if [[ "$line" =~ $allowed ]]; then
      echo "$line"
    else
      echo "$line   <- not allowed: only a missing test bed may skip"
      status=1
    fi
  done <<<"$lines"
done
[ "$count" -gt 0 ] || echo "skipped: none"
exit "$status"
