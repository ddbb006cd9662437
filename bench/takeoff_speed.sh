#!/usr/bin/env bash
# Takeoff speed: bench/takeoff_speed.sh [BUILD_DIR] [REPETITIONS]
# Runs `varnolt-cli takeoff` on every plan set of the shared corpus and on the
# example set (web/public/example/Bramholt-LotF.pdf), and pdftotext on the same
# files, REPETITIONS times each (default 5), alternating the two so that both
# see the same machine load. Prints, per file and in total, the best wall time
# of each in milliseconds and the ratio takeoff / pdftotext: what the whole
# takeoff costs against plain text extraction of the same file.
set -euo pipefail
bench=takeoff_speed
source "$(dirname "$0")/common.sh"
build=${1:-$root/build}
reps=${2:-5}
cli=$build/bin/varnolt-cli
[[ -x $cli ]] || { echo "takeoff_speed: no $cli (build varnolt-cli first)" >&2; exit 1; }
command -v pdftotext >/dev/null || { echo "takeoff_speed: pdftotext not installed" >&2; exit 1; }
[[ $reps =~ ^[1-9][0-9]*$ ]] || { echo "takeoff_speed: REPETITIONS must be a whole number above 0" >&2; exit 2; }

mapfile -t files < <(find "$root/../shared/corpus/plansets" -name '*.pdf' | sort)
example=$root/web/public/example/Bramholt-LotF.pdf
if [[ -f $example ]]; then
  files+=("$example")
else
  echo "takeoff_speed: no $example (build the example_plan_set target); timing the corpus only" >&2
fi
((${#files[@]})) || { echo "takeoff_speed: no plan sets" >&2; exit 1; }


printf '%-46s %12s %14s %7s\n' "file" "takeoff ms" "pdftotext ms" "ratio"
total_engine=0
total_peer=0
for f in "${files[@]}"; do
  best_engine=
  best_peer=
  for ((r = 0; r < reps; r++)); do
    rm -rf "$scratch/out"
    t=$(millis "$cli" takeoff "$f" --out "$scratch/out")
    [[ -z $best_engine || $t -lt $best_engine ]] && best_engine=$t
    t=$(millis pdftotext -layout "$f" "$scratch/out.txt")
    [[ -z $best_peer || $t -lt $best_peer ]] && best_peer=$t
  done
  total_engine=$((total_engine + best_engine))
  total_peer=$((total_peer + best_peer))
  printf '%-46s %12d %14d %7s\n' "$(basename "$f")" "$best_engine" "$best_peer" "$(ratio "$best_engine" "$best_peer")"
done
printf '%-46s %12d %14d %7s\n' "total (best of $reps each)" "$total_engine" "$total_peer" \
  "$(ratio "$total_engine" "$total_peer")"
