#!/usr/bin/env bash
# Walk speed: bench/walk_speed.sh [--no-cuts]
# The 3D walk of the example set in headless Chromium on this machine's
# software renderer: the dialog's frames per second at 1280 x 720, and how
# fast each saved cut is made, as a multiple of real time.
# Needs the native build (varnolt-cli, the example set), the WebAssembly
# module and the web project's packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ -x $root/build-release/bin/varnolt-cli ]] || { echo "walk_speed: build the native targets first" >&2; exit 1; }
[[ -f $root/web/public/example/Bramholt-LotF.pdf ]] || { echo "walk_speed: build the example_plan_set target first" >&2; exit 1; }
cd "$root/web"
exec npx vite-node "$root/bench/walk_speed.ts" "$@"
