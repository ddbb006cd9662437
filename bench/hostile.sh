#!/usr/bin/env bash
# Hostile files: bench/hostile.sh [BUILD_DIR]
# Writes the crafted files of bench/hostile_files.py and runs `varnolt-cli
# info`, `text` and `takeoff` on each under /usr/bin/time -v. Every run must
# end (a result, or a clear message and a non-zero exit) within 30 s and
# 1 GB of peak resident memory. Prints, per file and command, the wall time,
# the CPU time (which a loaded machine does not stretch), the peak memory and
# how it ended; exits non-zero when a run went past a bound or crashed.
set -euo pipefail
bench=hostile
source "$(dirname "$0")/common.sh"
build=${1:-$root/build-release}
cli=$build/bin/varnolt-cli
[[ -x $cli ]] || { echo "hostile: no $cli (build varnolt-cli first)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "hostile: /usr/bin/time not installed" >&2; exit 1; }
limit_s=30
limit_kb=$((1024 * 1024))
python3 "$root/bench/hostile_files.py" "$scratch/files" >"$scratch/list"

printf '%-22s %8s %-8s %8s %8s %8s  %s\n' "file" "bytes" "command" "seconds" "cpu s" "peak MB" "ended"
failed=0
while IFS=$'\t' read -r name size intent; do
  f=$scratch/files/$name
  for cmd in info text takeoff; do
    args=("$cmd" "$f")
    [[ $cmd == takeoff ]] && args+=(--out "$scratch/out")
    rm -rf "$scratch/out"
    set +e
    # The guard ends a run far past the bound, so that one fault cannot stall the bench.
    timeout -s KILL $((limit_s * 4)) /usr/bin/time -v -o "$scratch/time" "$cli" "${args[@]}" \
      >"$scratch/stdout" 2>"$scratch/stderr"
    rc=$?
    set -e
    secs=$(wall_seconds "$scratch/time" 2>/dev/null || true)
    kb=$(peak_kb "$scratch/time" 2>/dev/null || true)
    cpu=$(cpu_seconds "$scratch/time" 2>/dev/null || true)
    secs=${secs:-$((limit_s * 4))}
    kb=${kb:-0}
    if ((rc == 0)); then
      ended="result"
      if [[ $cmd == takeoff && -f $scratch/out/result.json ]]; then
        note=$(python3 -c 'import json,sys; n=[x for x in json.load(open(sys.argv[1]))["notes"] if " was not read: " in x]; print(n[0] if n else "")' "$scratch/out/result.json")
        [[ -n $note ]] && ended="result; $note"
      elif [[ $cmd == text && -s $scratch/stderr ]]; then
        ended="result; $(head -1 "$scratch/stderr")"
      fi
    elif ((rc == 1 || rc == 2)) && [[ -s $scratch/stderr ]]; then
      ended="message: $(tail -1 "$scratch/stderr")"
    else
      ended="FAILED (exit $rc) $(tail -1 "$scratch/stderr" 2>/dev/null)"
      failed=1
    fi
    over=""
    if awk -v s="$secs" -v l="$limit_s" 'BEGIN { exit !(s > l) }'; then over=" OVER ${limit_s}s"; failed=1; fi
    if ((kb > limit_kb)); then over="$over OVER 1GB"; failed=1; fi
    printf '%-22s %8s %-8s %8.2f %8.2f %8d  %s%s\n' "$name" "$size" "$cmd" "$secs" "${cpu:-0}" $((kb / 1024)) "$ended" "$over"
  done
done <"$scratch/list"
if ((failed)); then
  echo "hostile: a command went past ${limit_s} s or 1 GB, or crashed"
else
  echo "hostile: every command ended within ${limit_s} s and 1 GB with a result or a clear message"
fi
exit "$failed"
