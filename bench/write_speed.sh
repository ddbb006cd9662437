#!/usr/bin/env bash
# Writer speed: bench/write_speed.sh [BUILD_DIR] [REPETITIONS]
# Opens and saves (with object streams) the example set
# (web/public/example/Bramholt-LotF.pdf) and the largest plan set of the shared
# corpus with the project's writer (pdf-rewrite), and rewrites the same files
# with `qpdf --object-streams=generate`, REPETITIONS times each (default 5),
# alternating the two so that both see the same machine load. Prints, per
# file and in total, the best wall time of each in milliseconds, the ratio
# writer / qpdf, and both output sizes.
set -euo pipefail
bench=write_speed
source "$(dirname "$0")/common.sh"
build=${1:-$root/build}
reps=${2:-5}
tool=$build/bin/pdf-rewrite
[[ -x $tool ]] || { echo "write_speed: no $tool (build the pdf-rewrite target first)" >&2; exit 1; }
command -v qpdf >/dev/null || { echo "write_speed: qpdf not installed" >&2; exit 1; }
[[ $reps =~ ^[1-9][0-9]*$ ]] || { echo "write_speed: REPETITIONS must be a whole number above 0" >&2; exit 2; }

files=()
example=$root/web/public/example/Bramholt-LotF.pdf
if [[ -f $example ]]; then
  files+=("$example")
else
  echo "write_speed: no $example (build the example_plan_set target); timing the corpus only" >&2
fi
largest=$(ls -S "$root/../shared/corpus/plansets/"*.pdf 2>/dev/null | head -1 || true)
[[ -n $largest ]] && files+=("$largest")
((${#files[@]})) || { echo "write_speed: no files" >&2; exit 1; }

kb() { echo $(($(stat -c %s "$1") / 1024)); }

printf '%-40s %10s %8s %7s %11s %9s\n' "file" "writer ms" "qpdf ms" "ratio" "writer KB" "qpdf KB"
total_engine=0
total_peer=0
for f in "${files[@]}"; do
  best_engine=
  best_peer=
  for ((r = 0; r < reps; r++)); do
    t=$(millis "$tool" "$f" "$scratch/writer.pdf")
    [[ -z $best_engine || $t -lt $best_engine ]] && best_engine=$t
    t=$(millis --ok 3 qpdf --object-streams=generate "$f" "$scratch/qpdf.pdf")
    [[ -z $best_peer || $t -lt $best_peer ]] && best_peer=$t
  done
  total_engine=$((total_engine + best_engine))
  total_peer=$((total_peer + best_peer))
  printf '%-40s %10d %8d %7s %11d %9d\n' "$(basename "$f")" "$best_engine" "$best_peer" \
    "$(ratio "$best_engine" "$best_peer")" "$(kb "$scratch/writer.pdf")" "$(kb "$scratch/qpdf.pdf")"
done
printf '%-40s %10d %8d %7s\n' "total (best of $reps each)" "$total_engine" "$total_peer" \
  "$(ratio "$total_engine" "$total_peer")"
