#!/usr/bin/env bash
# Pattern speed on pathological lines: bench/regex_long_lines.sh [BUILD_DIR] [WASM_BUILD_DIR]
# Runs every engine pattern (engine/text/testdata/patterns.txt) over a 1 MB
# line of digits, one of letters and one of mixed drawing text, natively and
# in the WebAssembly build under Node.js, and grep -P (PCRE) on the same three
# lines. Prints, per pattern, the milliseconds of each and the ratios engine /
# grep; then the whole takeoff of a sheet holding such lines, natively and in
# WebAssembly, against pdftotext. A crash or a failing run stops the script.
set -euo pipefail
bench=regex_long_lines
source "$(dirname "$0")/common.sh"
build=${1:-$root/build-release}
wasm=${2:-$root/build-wasm}
patterns=$root/engine/text/testdata/patterns.txt
native=$build/bin/regex_long_lines
[[ -x $native ]] || { echo "regex_long_lines: no $native (build the regex_long_lines target)" >&2; exit 1; }
wasm_js=$wasm/bin/regex_long_lines.js
[[ -f $wasm_js ]] || { echo "regex_long_lines: no $wasm_js (build regex_long_lines in the WebAssembly build)" >&2; exit 1; }
python3 - "$scratch/lines.txt" <<'PY'
import sys
n = 1 << 20
unit = "CB-12 88 LF 15\" RCP @ 0.50% 1'-6\" x 2'-0\" ±"
mixed = ""
while len(mixed.encode()) < n: mixed += unit
with open(sys.argv[1], "w") as f: f.write("7" * n + "\n" + "A" * n + "\n" + mixed + "\n")
PY

"$native" "$patterns" >"$scratch/native.tsv"
node "$wasm_js" "$patterns" >"$scratch/wasm.tsv"

printf '%10s %10s %10s %8s %8s  %s\n' "native ms" "wasm ms" "grep ms" "n/grep" "w/grep" "pattern"
i=0
tn=0 tw=0 tg=0
while IFS=$'\t' read -r flags pattern _; do
  [[ -z $flags || $flags == \#* ]] && continue
  i=$((i + 1))
  n=$(sed -n "${i}p" "$scratch/native.tsv" | cut -f1)
  w=$(sed -n "${i}p" "$scratch/wasm.tsv" | cut -f1)
  opt=(-P -o)
  [[ $flags == i ]] && opt+=(-i)
  start=$(date +%s%N)
  grep "${opt[@]}" -e "$pattern" "$scratch/lines.txt" >/dev/null 2>&1 || true
  g=$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
  tn=$(awk -v a="$tn" -v b="$n" 'BEGIN { print a + b }')
  tw=$(awk -v a="$tw" -v b="$w" 'BEGIN { print a + b }')
  tg=$(awk -v a="$tg" -v b="$g" 'BEGIN { print a + b }')
  printf '%10s %10s %10s %8s %8s  %.60s\n' "$n" "$w" "$g" "$(awk -v a="$n" -v b="$g" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v a="$w" -v b="$g" 'BEGIN { printf "%.2f", a / b }')" "$pattern"
done <"$patterns"
printf '%10s %10s %10s %8s %8s  %s\n' "$tn" "$tw" "$tg" "$(awk -v a="$tn" -v b="$tg" 'BEGIN { printf "%.2f", a / b }')" \
  "$(awk -v a="$tw" -v b="$tg" 'BEGIN { printf "%.2f", a / b }')" "total"

# The whole takeoff on a sheet holding such lines, natively, in WebAssembly
# and against pdftotext on the same file.
engine_js=$root/web/engine/wasm/varnolt-engine.mjs
cli=$build/bin/varnolt-cli
if [[ -x $cli && -f $engine_js ]]; then
  python3 "$root/bench/long_lines_pdf.py" "$scratch/long.pdf"
  start=$(date +%s%N)
  "$cli" takeoff "$scratch/long.pdf" --out "$scratch/out" >/dev/null
  n=$((($(date +%s%N) - start) / 1000000))
  w=$(node "$root/bench/takeoff_wasm.mjs" "$engine_js" "$scratch/long.pdf" | cut -f1)
  start=$(date +%s%N)
  pdftotext -layout "$scratch/long.pdf" "$scratch/long.txt"
  g=$((($(date +%s%N) - start) / 1000000))
  echo
  printf 'takeoff of a sheet with 1 MB lines: native %d ms, WebAssembly %d ms, pdftotext %d ms (ratios %s, %s)\n' \
    "$n" "$w" "$g" "$(awk -v a="$n" -v b="$g" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v a="$w" -v b="$g" 'BEGIN { printf "%.2f", a / b }')"
else
  echo "regex_long_lines: no varnolt-cli or WebAssembly engine module; takeoff timing skipped" >&2
fi
