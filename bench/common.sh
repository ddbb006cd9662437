# Shared by the bench scripts: source it after setting `bench` to the
# script's name (for messages). Gives `root` (the checkout), `scratch` (a
# temporary folder removed on exit) and the helpers below.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# millis [--ok CODE] COMMAND...: wall time of one command in milliseconds.
# A failing command stops the run; --ok names one more exit status that
# counts as success (qpdf's 3: warnings, the file is written).
millis() {
  local ok=0 start end rc=0
  if [[ $1 == --ok ]]; then
    ok=$2
    shift 2
  fi
  start=$(date +%s%N)
  "$@" >/dev/null 2>"$scratch/err" || rc=$?
  end=$(date +%s%N)
  if ((rc != 0 && rc != ok)); then
    echo "$bench: failed: $*" >&2
    cat "$scratch/err" >&2
    exit 1
  fi
  echo $(((end - start) / 1000000))
}

# ratio A B: A / B to two decimals, "-" when B is 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# The figures of a `/usr/bin/time -v -o FILE` report.
wall_seconds() { awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$1"; }
peak_kb() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }
cpu_seconds() { awk -F': ' '/User time/ { u = $2 } /System time/ { s = $2 } END { print u + s }' "$1"; }
