#!/usr/bin/env bash
# Sets up, builds varnolt-cli (Release) and runs it with the given arguments,
# e.g. ./run.sh info plan.pdf. Set-up and build output go to stderr.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
dir=$root/build-release
log=$dir/run-build.log
mkdir -p "$dir"

bash "$root/setup.sh" >&2
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$root  # hits across clones in other folders
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if ! { cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" &&
       cmake --build "$dir" --target varnolt-cli -j"${JOBS:-$(nproc)}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed" >&2
  exit 1
fi
exec "$dir/bin/varnolt-cli" "$@"
