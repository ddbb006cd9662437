#!/usr/bin/env bash
# Overlay writing speed: bench/overlay_speed.sh [BUILD_DIR] [REPETITIONS]
# For the example set (web/public/example/Bramholt-LotF.pdf) and the largest
# plan set of the shared corpus: runs the takeoff once for its result, then
# REPETITIONS times each (default 5, alternating so both see the same load)
# `varnolt-cli overlay` (open, mark up every sheet, index pages, save with
# object streams) and `qpdf --object-streams=generate` rewriting the same file.
# Prints the best wall time of each in milliseconds and the ratio overlay / qpdf.
set -euo pipefail
bench=overlay_speed
source "$(dirname "$0")/common.sh"
build=${1:-$root/build-release}
reps=${2:-5}
cli=$build/bin/varnolt-cli
[[ -x $cli ]] || { echo "overlay_speed: no $cli (build varnolt-cli first)" >&2; exit 1; }
command -v qpdf >/dev/null || { echo "overlay_speed: qpdf not installed" >&2; exit 1; }
[[ $reps =~ ^[1-9][0-9]*$ ]] || { echo "overlay_speed: REPETITIONS must be a whole number above 0" >&2; exit 2; }

files=()
example=$root/web/public/example/Bramholt-LotF.pdf
[[ -f $example ]] && files+=("$example") || echo "overlay_speed: no $example (build example_plan_set)" >&2
largest=$(find "$root/../shared/corpus/plansets" -name '*.pdf' -printf '%s %p\n' | sort -n | tail -1 | cut -d' ' -f2-)
[[ -n $largest ]] && files+=("$largest")
((${#files[@]})) || { echo "overlay_speed: no plan sets" >&2; exit 1; }


printf '%-46s %7s %11s %9s %7s\n' "file" "pages" "overlay ms" "qpdf ms" "ratio"
for f in "${files[@]}"; do
  rm -rf "$scratch/run"
  "$cli" takeoff "$f" --out "$scratch/run" >/dev/null
  pages=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["planSet"]["pages"])' "$scratch/run/result.json")
  best_engine=
  best_peer=
  for ((r = 0; r < reps; r++)); do
    t=$(millis "$cli" overlay "$f" "$scratch/run/result.json" "$scratch/overlay.pdf")
    [[ -z $best_engine || $t -lt $best_engine ]] && best_engine=$t
    t=$(millis qpdf --warning-exit-0 --object-streams=generate "$f" "$scratch/qpdf.pdf")
    [[ -z $best_peer || $t -lt $best_peer ]] && best_peer=$t
  done
  printf '%-46s %7d %11d %9d %7s\n' "$(basename "$f")" "$pages" "$best_engine" "$best_peer" "$(ratio "$best_engine" "$best_peer")"
done
