#!/usr/bin/env bash
# Fuzzes the reader: bench/fuzz.sh MINUTES [TARGET]
# Builds every *_fuzz.cpp as a libFuzzer binary (clang, ASan+UBSan) in
# build-fuzz and runs each (or only TARGET) for MINUTES, starting from its
# committed seeds (<target>_seeds/ beside its source, which the test command
# replays) and the PDFs of the shared corpus. The working corpus stays in
# bench/fuzz-corpus/<target> between runs; crashes are written to
# bench/out/fuzz/. Prints one line per target and exits non-zero when any
# target crashed.
set -euo pipefail
usage() { echo "usage: bench/fuzz.sh MINUTES [TARGET]" >&2; exit 2; }
[[ $# -ge 1 && $# -le 2 && $1 =~ ^[0-9]+([.][0-9]+)?$ ]] || usage
seconds=$(awk -v m="$1" 'BEGIN { s = int(m * 60); print (s < 1 ? 1 : s) }')
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=$root/../shared/corpus
build=$root/build-fuzz
out=$root/bench/out/fuzz
mkdir -p "$out"

mapfile -t targets < <(find "$root/pdf" "$root/engine" -name '*_fuzz.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
((${#targets[@]})) || { echo "fuzz: no *_fuzz.cpp targets in pdf/ or engine/" >&2; exit 1; }
if [[ $# -eq 2 ]]; then
  [[ " ${targets[*]} " == *" $2 "* ]] || { echo "fuzz: no target $2 (have: ${targets[*]})" >&2; exit 2; }
  targets=("$2")
fi

echo "fuzz: building ${targets[*]} in $build"
if ! { CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVARNOLT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" --target "${targets[@]}" -j"${JOBS:-4}"; } >"$out/build.log" 2>&1; then
  tail -40 "$out/build.log" >&2
  echo "fuzz: build failed (log: $out/build.log)" >&2
  exit 1
fi

crashed=0
for t in "${targets[@]}"; do
  corpus=$root/bench/fuzz-corpus/$t
  if [[ ! -d $corpus ]]; then
    mkdir -p "$corpus"
    find "$seeds" -name '*.pdf' -exec cp {} "$corpus/" \;
  fi
  log=$out/$t.log
  committed=$(find "$root/pdf" "$root/engine" -name "$t.cpp" -printf '%h')/${t}_seeds
  set +e
  "$build/bin/$t" "$corpus" "$committed" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$out/$t-" -print_final_stats=1 >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || true)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || true)
  if ((rc == 0)); then
    echo "$t: ok, ${runs:-?} runs in ${seconds}s, coverage ${cov:-?}, corpus $(ls "$corpus" | wc -l) files"
  else
    crashed=1
    artifact=$(grep -oE "Test unit written to [^ ]+" "$log" | tail -1 | sed 's/Test unit written to //' || true)
    reason=$(grep -m1 -oE 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer): [^ ]+( [^ ]+)?|runtime error: .*' "$log" || true)
    echo "$t: CRASH (exit $rc) ${reason:-see log} — input ${artifact:-none}, log $log"
  fi
done
exit "$crashed"
