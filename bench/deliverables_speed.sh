#!/usr/bin/env bash
# Deliverable speed: bench/deliverables_speed.sh [REPETITIONS]
# Times the main thread's deliverable writers for the example plan set against
# the takeoff of the same set in the same run (best of REPETITIONS, default 3).
# Needs the native build (the example set), the WebAssembly module and the web
# project's packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ -f $root/web/public/example/Bramholt-LotF.pdf ]] ||
  { echo "deliverables_speed: build the example_plan_set target first" >&2; exit 1; }
[[ -f $root/web/engine/wasm/varnolt-engine.wasm ]] ||
  { echo "deliverables_speed: build the varnolt-engine WebAssembly target first" >&2; exit 1; }
cd "$root/web"
exec npx vite-node "$root/bench/deliverables_speed.ts" "$@"
