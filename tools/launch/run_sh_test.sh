#!/usr/bin/env bash
# run.sh's commands as a newcomer types them, against stand-ins for set-up,
# the builds and the two programs (each prints what it was started with):
# options before any command go to the server, a command to varnolt-cli.
# usage: run_sh_test.sh PATH/TO/run.sh
set -euo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

root=$tmp/root
mkdir -p "$root/web" "$root/build-release/bin" "$tmp/path"
cp "$script" "$root/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$root/setup.sh"
for tool in cmake emcmake npx; do
  printf '#!/bin/sh\nexit 0\n' >"$tmp/path/$tool"
done
printf '#!/bin/sh\necho "server $*"\n' >"$root/build-release/bin/varnolt-server"
printf '#!/bin/sh\necho "cli $*"\n' >"$root/build-release/bin/varnolt-cli"
chmod +x "$tmp/path/"* "$root/build-release/bin/"*

failed=0
check() {
  local want=$1
  shift
  local got
  got=$(PATH=$tmp/path:$PATH bash "$root/run.sh" "$@" 2>/dev/null)
  if [[ $got != "$want" ]]; then
    echo "FAIL: ./run.sh $*: got '$got', want '$want'"
    failed=1
  fi
}

check "server --web $root/web/dist"
check "server --web $root/web/dist --port 8080" --port 8080
check "server --web $root/web/dist --host 0.0.0.0 --port 0" --host 0.0.0.0 --port 0
check "server --web $root/web/dist --port 8080" serve --port 8080
check "cli takeoff plan.pdf --out out/" takeoff plan.pdf --out out/
check "cli info plan.pdf" info plan.pdf
exit $failed
