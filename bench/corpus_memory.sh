#!/usr/bin/env bash
# Takeoff memory over the corpus: bench/corpus_memory.sh [BUILD_DIR] [BASE_MB]
# Runs `varnolt-cli takeoff` on every PDF of the shared corpus and on the
# example set under /usr/bin/time -v and prints its peak resident memory
# against the file's size. The bound is 3 x the file's size plus a fixed base
# (BASE_MB, 64 unless given: the engine, its fonts and the bounds of one
# page); exits non-zero when a file passes it.
set -euo pipefail
bench=corpus_memory
source "$(dirname "$0")/common.sh"
build=${1:-$root/build-release}
base_mb=${2:-64}
cli=$build/bin/varnolt-cli
[[ -x $cli ]] || { echo "corpus_memory: no $cli (build varnolt-cli first)" >&2; exit 1; }
mapfile -t files < <(find "$root/../shared/corpus" -name '*.pdf' | sort)
[[ -f $root/web/public/example/Bramholt-LotF.pdf ]] && files+=("$root/web/public/example/Bramholt-LotF.pdf")
printf '%-52s %9s %8s %8s %s\n' file "file MB" "peak MB" "bound MB" ""
over=0
for f in "${files[@]}"; do
  rm -rf "$scratch/out"
  /usr/bin/time -v -o "$scratch/time" "$cli" takeoff "$f" --out "$scratch/out" >/dev/null 2>&1 || true
  kb=$(peak_kb "$scratch/time")
  bytes=$(stat -c %s "$f")
  read -r file_mb peak_mb bound_mb <<<"$(awk -v b="$bytes" -v k="$kb" -v m="$base_mb" \
    'BEGIN { printf "%.1f %.1f %.1f", b / 1048576, k / 1024, 3 * b / 1048576 + m }')"
  flag=""
  if awk -v p="$peak_mb" -v l="$bound_mb" 'BEGIN { exit !(p > l) }'; then flag="OVER"; over=1; fi
  printf '%-52s %9s %8s %8s %s\n' "$(basename "$f")" "$file_mb" "$peak_mb" "$bound_mb" "$flag"
done
exit "$over"
