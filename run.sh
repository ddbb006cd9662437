#!/usr/bin/env bash
# ./run.sh [serve [SERVER-OPTIONS]]  sets up, builds the page and varnolt-server
#                                    (Release) and starts the server, which
#                                    prints the address to open.
# ./run.sh COMMAND ARGS...           builds varnolt-cli and runs it, e.g.
#                                    ./run.sh takeoff plan.pdf --out out/
# Set-up and build output go to stderr.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
dir=$root/build-release
log=$dir/run-build.log
mkdir -p "$dir"

target=varnolt-cli
targets=(varnolt-cli)
if [[ $# -eq 0 || $1 == serve ]]; then
  target=varnolt-server
  # The page's files (fonts, marks, icons, the example set) go to web/public first.
  targets=(varnolt-server page_assets example_plan_set)
  [[ $# -gt 0 ]] && shift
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
if [[ $target == varnolt-server ]]; then
  if ! (cd "$root/web" && npx vite build --outDir dist --emptyOutDir) >"$dir/run-page.log" 2>&1; then
    cat "$dir/run-page.log" >&2
    echo "run.sh: building the page failed" >&2
    exit 1
  fi
  exec "$dir/bin/varnolt-server" --web "$root/web/dist" "$@"
fi
exec "$dir/bin/varnolt-cli" "$@"
