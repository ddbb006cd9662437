#!/usr/bin/env bash
# The site step against the whole takeoff: bench/site_model.sh [BUILD_DIR] [--big]
# Prints, for the example set and every corpus PDF, the takeoff's time and
# peak memory and the site step's share of each, the path segments it read
# and the stored model's size (bench/site_model_bench.cpp). Then sets of one
# grading sheet of 250,000, 500,000 and 1,000,000 segments (bench/site_sheet.py)
# to show the step stays linear in segments, and with --big the 200-sheet set
# of bench/big_set.py.
set -euo pipefail
bench=site_model
source "$(dirname "$0")/common.sh"
build=${1:-$root/build-release}
big=0
[[ ${2:-} == --big ]] && big=1
tool=$build/bin/site-model-bench
[[ -x $tool ]] || tool=$build/bench/site-model-bench
[[ -x $tool ]] || { echo "site_model: no site-model-bench in $build (build it first)" >&2; exit 1; }

# One process per file, so that each peak is its own.
each() { for f in "$@"; do "$tool" "$f"; done; }

mapfile -t files < <(find "$root/../shared/corpus" -name '*.pdf' | sort)
echo "== example set and corpus"
"$tool" --header
each "$root/web/public/example/Bramholt-LotF.pdf" "${files[@]}"

echo "== one dense grading sheet"
for n in 250000 500000 1000000; do
  python3 "$root/bench/site_sheet.py" "$n" "$scratch/site-$n.pdf" >/dev/null
done
each "$scratch/site-250000.pdf" "$scratch/site-500000.pdf" "$scratch/site-1000000.pdf"

if ((big)); then
  echo "== 200-sheet set"
  python3 "$root/bench/big_set.py" 200 "$scratch/big-200.pdf" >/dev/null
  each "$scratch/big-200.pdf"
fi
