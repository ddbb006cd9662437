#!/usr/bin/env bash
# Walk speed: bench/walk_speed.sh [--no-cuts]
# The 3D walk of the example set in headless Chromium on this machine's
# software renderer: the dialog's frames per second at 1280 x 720, and how
# fast each saved cut is made, as a multiple of real time.
# The walk is opened as a user opens it: the real server, the example set run
# by the page, "Walk it" on its version. Needs the native build
# (varnolt-server, the example set), the WebAssembly module and the web
# project's packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ -x $root/build-release/bin/varnolt-server ]] || { echo "walk_speed: build the native targets first" >&2; exit 1; }
[[ -f $root/web/engine/wasm/varnolt-engine.wasm ]] || { echo "walk_speed: build the WebAssembly module first" >&2; exit 1; }
[[ -f $root/web/public/example/Bramholt-LotF.pdf ]] || { echo "walk_speed: build the example_plan_set target first" >&2; exit 1; }
cd "$root/web"
exec npx vite-node "$root/bench/walk_speed.ts" "$@"
