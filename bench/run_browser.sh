#!/usr/bin/env bash
# The example run in headless Chromium through the page's own run, with the
# walkthrough on the main thread and in workers: bench/run_browser.sh [REPETITIONS]
# Needs the native build (varnolt-server, the example set), the WebAssembly
# module and the web project's packages; VARNOLT_BIN names another bin folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ -f $root/web/public/example/Bramholt-LotF.pdf ]] ||
  { echo "run_browser: build the example_plan_set target first" >&2; exit 1; }
[[ -f $root/web/engine/wasm/varnolt-engine.wasm ]] ||
  { echo "run_browser: build the varnolt-engine WebAssembly target first" >&2; exit 1; }
export VARNOLT_BIN=${VARNOLT_BIN:-$root/build-release/bin}
cd "$root/web"
exec npx vite-node "$root/bench/run_browser.ts" "$@"
