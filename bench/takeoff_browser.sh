#!/usr/bin/env bash
# The takeoff job's times in headless Chromium against the native CLI:
# bench/takeoff_browser.sh [FILE...] (see takeoff_browser.ts). Needs the native
# build (varnolt-cli, the example set), the WebAssembly module and the web
# project's packages; VARNOLT_BIN names another bin folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ -f $root/web/engine/wasm/varnolt-engine.wasm ]] ||
  { echo "takeoff_browser: build the varnolt-engine WebAssembly target first" >&2; exit 1; }
files=()
for f in "$@"; do files+=("$(realpath "$f")"); done
cd "$root/web"
exec npx vite-node "$root/bench/takeoff_browser.ts" "${files[@]}"
