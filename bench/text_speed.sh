#!/usr/bin/env bash
# Text extraction speed: bench/text_speed.sh [BUILD_DIR] [REPETITIONS]
# Runs `varnolt-cli text` over every PDF of the shared corpus, and pdftotext
# over the same files, in one go each, REPETITIONS times (default 5); prints
# the best wall time of each and the ratio (below 1: faster than pdftotext).
# When the engine module was built (web/engine/wasm/varnolt-engine.mjs, or
# $VARNOLT_ENGINE_MJS), the same for it under Node.js, all files in one process.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-5}
cli=$build/bin/varnolt-cli
[[ -x $cli ]] || { echo "text_speed: no $cli (build varnolt-cli first)" >&2; exit 1; }
command -v pdftotext >/dev/null || { echo "text_speed: pdftotext not installed" >&2; exit 1; }
mapfile -t files < <(find "$root/../shared/corpus" -name '*.pdf' | sort)
((${#files[@]})) || { echo "text_speed: no corpus PDFs" >&2; exit 1; }

now() { date +%s.%N; }
# Best wall time in seconds of REPS runs of the given command over all files.
best() {
  local min="" t0 t1 f
  for ((i = 0; i < reps; i++)); do
    t0=$(now)
    for f in "${files[@]}"; do "$@" "$f" >/dev/null 2>&1 || true; done
    t1=$(now)
    min=$(awk -v a="$t0" -v b="$t1" -v m="$min" 'BEGIN { d = b - a; print (m == "" || d < m) ? d : m }')
  done
  echo "$min"
}

ours_one() { "$cli" text "$1"; }
poppler_one() { pdftotext -q -enc UTF-8 "$1" -; }
ours=$(best ours_one)
theirs=$(best poppler_one)
printf 'files: %d, best of %d\n' "${#files[@]}" "$reps"
printf 'varnolt-cli text  %8.3f s\n' "$ours"
printf 'pdftotext         %8.3f s\n' "$theirs"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio native/pdftotext  %.2f\n", a / b }'

wasm=${VARNOLT_ENGINE_MJS:-$root/web/engine/wasm/varnolt-engine.mjs}
if [[ -f $wasm ]] && command -v node >/dev/null; then
  if w=$(node "$root/bench/text_speed_wasm.mjs" "$wasm" "$reps" "${files[@]}"); then
    printf 'wasm (node)       %8.3f s\n' "$w"
    awk -v a="$w" -v b="$theirs" 'BEGIN { printf "ratio wasm/pdftotext    %.2f\n", a / b }'
  else
    echo "wasm: $wasm could not be timed; skipped"
  fi
else
  echo "wasm: $wasm not built; skipped"
fi
