#!/usr/bin/env bash
# ./run.sh [serve] [SERVER-OPTIONS]  sets up, builds the engine's WebAssembly
#                                    module, the page, varnolt-server and the
#                                    desktop program (Release) and starts the
#                                    server, which prints the address to open;
#                                    e.g. ./run.sh --port 8080. Options before
#                                    any command are the server's.
# ./run.sh COMMAND ARGS...           builds varnolt-cli and runs it, e.g.
#                                    ./run.sh takeoff plan.pdf --out out/
# Set-up and build output go to stderr.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
dir=$root/build-release
log=$dir/run-build.log
mkdir -p "$dir"

targets=(varnolt-cli)
serve=0
if [[ $# -eq 0 || $1 == serve || $1 == -* ]]; then
  # The page needs its fonts, brand mark, example set and guide, made at build.
  targets=(varnolt-server varnolt page_assets example_plan_set quick_start_pdf)
  serve=1
  [[ $# -gt 0 && $1 == serve ]] && shift
fi

bash "$root/setup.sh" >&2
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$root  # hits across clones in other folders
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if ! { cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" &&
       cmake --build "$dir" --target "${targets[@]}" -j"${JOBS:-$(nproc)}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed" >&2
  exit 1
fi
if ((serve)); then
  # The page runs the takeoff in the engine's WebAssembly module, which the
  # build copies into web/engine/wasm/. Debian's Emscripten finds acorn
  # through NODE_PATH.
  wasm_log=$root/build-wasm/run-build.log
  mkdir -p "$root/build-wasm"
  if ! { NODE_PATH=/usr/share/nodejs emcmake cmake -S "$root" -B "$root/build-wasm" -DCMAKE_BUILD_TYPE=Release &&
         NODE_PATH=/usr/share/nodejs cmake --build "$root/build-wasm" --target varnolt-engine -j"${JOBS:-$(nproc)}"; } >"$wasm_log" 2>&1; then
    cat "$wasm_log" >&2
    echo "run.sh: building the engine's WebAssembly module failed" >&2
    exit 1
  fi
  if ! (cd "$root/web" && npx vite build --outDir dist --emptyOutDir) >"$dir/run-page.log" 2>&1; then
    cat "$dir/run-page.log" >&2
    echo "run.sh: building the page failed" >&2
    exit 1
  fi
  exec "$dir/bin/varnolt-server" --web "$root/web/dist" "$@"
fi
exec "$dir/bin/varnolt-cli" "$@"
