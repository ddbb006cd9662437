#!/usr/bin/env bash
# Large sets: bench/big_set.sh [BUILD_DIR] [SHEETS...]
# Writes synthetic plan sets of about 6 MB of drawing content per sheet
# (bench/big_set.py; 10, 50 and 200 sheets unless given) and times
# `varnolt-cli takeoff` and `varnolt-cli text` on each against pdftotext on
# the same file, under /usr/bin/time -v. Prints per set: file size, sheets
# read, wall and CPU seconds of each, the ratio takeoff / pdftotext, and the
# takeoff's peak resident memory (also over the file's size). Fails when a
# sheet is left unread or a run fails.
set -euo pipefail
bench=big_set
source "$(dirname "$0")/common.sh"
build=${1:-$root/build-release}
shift || true
counts=("$@")
((${#counts[@]})) || counts=(10 50 200)
cli=$build/bin/varnolt-cli
[[ -x $cli ]] || { echo "big_set: no $cli (build varnolt-cli first)" >&2; exit 1; }
command -v pdftotext >/dev/null || { echo "big_set: pdftotext not installed" >&2; exit 1; }

# Runs a command under time -v; sets wall, cpu (user + system) and peak_mb.
measure() {
  if ! /usr/bin/time -v -o "$scratch/time" "$@" >/dev/null 2>"$scratch/err"; then
    echo "big_set: failed: $*" >&2
    tail -5 "$scratch/err" >&2
    exit 1
  fi
  wall=$(wall_seconds "$scratch/time")
  cpu=$(cpu_seconds "$scratch/time")
  peak_mb=$(($(peak_kb "$scratch/time") / 1024))
}

printf '%6s %9s %7s | %8s %8s | %8s %8s | %8s %8s | %7s %7s | %8s %8s\n' \
  sheets "file MB" read "pdftotxt" "cpu s" "text" "cpu s" takeoff "cpu s" "wall x" "cpu x" "peak MB" "x file"
for n in "${counts[@]}"; do
  f=$scratch/set-$n.pdf
  python3 "$root/bench/big_set.py" "$n" "$f" >/dev/null
  file_mb=$(awk -v b="$(stat -c %s "$f")" 'BEGIN { printf "%.1f", b / 1048576 }')
  measure pdftotext "$f" "$scratch/out.txt"
  p_wall=$wall p_cpu=$cpu
  measure "$cli" text "$f"
  t_wall=$wall t_cpu=$cpu
  rm -rf "$scratch/out"
  measure "$cli" takeoff "$f" --out "$scratch/out"
  read_sheets=$(python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print(sum(1 for s in r["sheets"] if s["number"]))' "$scratch/out/result.json")
  unread=$(python3 -c 'import json,sys; print(sum(" was not read: " in x for x in json.load(open(sys.argv[1]))["notes"]))' "$scratch/out/result.json")
  printf '%6d %9s %7s | %8.2f %8.2f | %8.2f %8.2f | %8.2f %8.2f | %7s %7s | %8d %8s\n' \
    "$n" "$file_mb" "$read_sheets" "$p_wall" "$p_cpu" "$t_wall" "$t_cpu" "$wall" "$cpu" \
    "$(ratio "$wall" "$p_wall")" "$(ratio "$cpu" "$p_cpu")" "$peak_mb" "$(ratio "$peak_mb" "$file_mb")"
  if ((unread > 0 || read_sheets != n)); then
    echo "big_set: $n sheets: $read_sheets read, $unread left unread" >&2
    exit 1
  fi
  rm -f "$f"
done
