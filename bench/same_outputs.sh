#!/usr/bin/env bash
# Same outputs: bench/same_outputs.sh BEFORE_CLI AFTER_CLI [PDF...]
# Runs `varnolt-cli takeoff` of two builds on the example set and every plan
# set of the shared corpus (or the PDFs given) and compares what each writes
# byte for byte: result.json, Discrepancies.md, Overlay.pdf, Summary.pdf and
# site.json (when either run writes one). The
# wall clock is held at one instant for both runs (a preloaded clock_gettime),
# so that the run's times and dates agree too. Prints one line per set and
# fails when any file differs. For a change meant to keep every output.
set -euo pipefail
bench=same_outputs
source "$(dirname "$0")/common.sh"
(($# >= 2)) || { echo "usage: bench/same_outputs.sh BEFORE_CLI AFTER_CLI [PDF...]" >&2; exit 2; }
before=$1 after=$2
shift 2
for cli in "$before" "$after"; do
  [[ -x $cli ]] || { echo "same_outputs: no $cli" >&2; exit 1; }
done
files=("$@")
if ((${#files[@]} == 0)); then
  files=("$root/web/public/example/Bramholt-LotF.pdf")
  mapfile -t -O 1 files < <(find "$root/../shared/corpus/plansets" -name '*.pdf' | sort)
fi

# The real-time clock stands still at 2026-03-02T14:05:09.250Z; the other
# clocks run as usual.
cat >"$scratch/clock.c" <<'EOF'
#define _GNU_SOURCE
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
int clock_gettime(clockid_t id, struct timespec* ts) {
  if (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE) {
    ts->tv_sec = 1772460309;
    ts->tv_nsec = 250000000;
    return 0;
  }
  return (int)syscall(SYS_clock_gettime, id, ts);
}
EOF
cc -shared -fPIC -O2 -o "$scratch/clock.so" "$scratch/clock.c"

outputs=(result.json Discrepancies.md Overlay.pdf Summary.pdf site.json)
differ=0
for f in "${files[@]}"; do
  [[ -f $f ]] || { echo "same_outputs: no $f" >&2; exit 1; }
  for side in before after; do
    cli=$before
    [[ $side == after ]] && cli=$after
    rm -rf "${scratch:?}/$side"
    if ! LD_PRELOAD=$scratch/clock.so TZ=UTC "$cli" takeoff "$f" --out "$scratch/$side" >/dev/null 2>"$scratch/err"; then
      echo "same_outputs: $side failed on $f" >&2
      cat "$scratch/err" >&2
      exit 1
    fi
  done
  verdict=same
  for o in "${outputs[@]}"; do
    [[ -e $scratch/before/$o || -e $scratch/after/$o ]] || continue
    if ! cmp -s "$scratch/before/$o" "$scratch/after/$o"; then
      verdict="DIFFERS"
      differ=1
      echo "  $(basename "$f"): $o differs" >&2
    fi
  done
  printf '%-58s %10s %s\n' "$(basename "$f")" "$(stat -c %s "$scratch/after/result.json")" "$verdict"
done
((differ == 0)) || { echo "same_outputs: outputs differ" >&2; exit 1; }
echo "same_outputs: every output is the same"
