#!/usr/bin/env bash
# Runs every check: set-up, the C++ format, the native Release build and its
# tests, the AddressSanitizer+UBSan build and its tests, the WebAssembly
# build, then the web project's type check, lint, format check and Vitest.
# Exits non-zero when anything fails.
# JOBS=n limits the build's parallelism (default: all cores).
set -uo pipefail
cd "$(dirname "$0")"
root=$PWD
jobs=${JOBS:-$(nproc)}
logs=$root/build-logs
rm -rf "$logs"
mkdir -p "$logs"

failed=()
passed_tests=0
failed_tests=0

banner() { printf '\n==== %s\n' "$*"; }
fail() { echo "FAILED: $*"; failed+=("$1"); }

# Adds the counts from ctest's closing line; a run without it counts as failed.
count_ctest() {
  local line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1)
  [[ -n $line ]] || return 1
  local f n
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  n=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  passed_tests=$((passed_tests + n - f))
  failed_tests=$((failed_tests + f))
}

banner "set-up"
if ! bash ./setup.sh; then
  echo "FAILED: set-up (see above)"
  exit 1
fi
if [[ ! -d $root/../shared/corpus ]]; then
  echo "FAILED: the test corpus $root/../shared/corpus is missing"
  exit 1
fi

banner "C++ format"
# Every tracked C++ file as .clang-format lays it out; `clang-format -i FILE`
# rewrites one.
mapfile -t cxx_files < <(git ls-files '*.cpp' '*.h')
if ((${#cxx_files[@]} == 0)); then
  fail "C++ format (no tracked C++ files found: not a git checkout?)"
elif ! clang-format --dry-run --Werror "${cxx_files[@]}" >"$logs/format.log" 2>&1; then
  grep -E '^[^ ].*: error:' "$logs/format.log" | sed -E 's/:[0-9]+:[0-9]+: error:.*//' | sort -u | sed 's/^/not formatted: /'
  fail "C++ format (clang-format -i FILE rewrites a file)"
fi

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$root  # hits across clones in other folders
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# native NAME BUILD-TYPE [CMAKE-ARGS...]: configure, build and run ctest.
native() {
  local name=$1 type=$2
  shift 2
  local dir=$root/build-$name
  banner "$name build"
  if ! cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@" >"$logs/$name-configure.log" 2>&1; then
    cat "$logs/$name-configure.log"
    fail "$name configure"
    return
  fi
  if ! cmake --build "$dir" -j"$jobs" >"$logs/$name-build.log" 2>&1; then
    grep -E -B2 -A12 'error|Error [0-9]' "$logs/$name-build.log" | head -150
    fail "$name build (log: $logs/$name-build.log)"
    return
  fi
  banner "$name tests"
  ctest --test-dir "$dir" -j"$jobs" --timeout 600 --output-on-failure --no-tests=error 2>&1 | tee "$logs/$name-ctest.log"
  local rc=${PIPESTATUS[0]}
  count_ctest "$logs/$name-ctest.log" || fail "$name tests (no summary)"
  ((rc == 0)) || fail "$name tests"
}

# First, because building the page (the shell's window test does) needs the
# engine module.
banner "WebAssembly build"
# Debian's Emscripten finds acorn through NODE_PATH; its cache is read-only.
# The engine module comes first so that the web tests run even when another
# module does not build for WebAssembly yet; every module must, though.
export NODE_PATH=/usr/share/nodejs
wasm_ok=0
if ! emcmake cmake -S "$root" -B "$root/build-wasm" -DCMAKE_BUILD_TYPE=Release >"$logs/wasm-configure.log" 2>&1; then
  cat "$logs/wasm-configure.log"
  fail "wasm configure"
else
  if cmake --build "$root/build-wasm" --target varnolt-engine -j"$jobs" >"$logs/wasm-build.log" 2>&1; then
    wasm_ok=1
    ls -l "$root/web/engine/wasm/"
  else
    grep -E -B2 -A12 'error|Error [0-9]' "$logs/wasm-build.log" | head -150
    fail "wasm build of varnolt-engine (log: $logs/wasm-build.log)"
  fi
  if ! cmake --build "$root/build-wasm" -j"$jobs" >"$logs/wasm-build-all.log" 2>&1; then
    grep -E -B2 -A12 'error|Error [0-9]' "$logs/wasm-build-all.log" | head -150
    fail "wasm build of all modules (log: $logs/wasm-build-all.log)"
  fi
fi

native release Release
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  native sanitize RelWithDebInfo -DVARNOLT_SANITIZE=ON

banner "web tests"
# Lint and format need no engine module.
(cd web && npx eslint --max-warnings 0 .) || fail "web lint (npm run lint in web/)"
(cd web && npx prettier --check .) || fail "web format (npm run format in web/ rewrites the files)"
if ((wasm_ok)); then
  (cd web && npx tsc --noEmit) || fail "web type check"
  # The sign-in tests start the server binary of the Release build.
  (cd web && VARNOLT_BIN=$root/build-release/bin NO_COLOR=1 npx vitest run --reporter=default --reporter=json --outputFile.json="$logs/vitest.json") ||
    fail "web tests"
  if [[ -f $logs/vitest.json ]]; then
    read -r p f < <(node -e 'const r = require(process.argv[1]); console.log(r.numPassedTests, r.numFailedTests)' "$logs/vitest.json")
    passed_tests=$((passed_tests + p))
    failed_tests=$((failed_tests + f))
  else
    fail "web tests (no report)"
  fi
else
  fail "web tests (not run: no WebAssembly module)"
fi

banner "summary"
grep -hE '^[0-9]+% tests passed' "$logs"/*-ctest.log 2>/dev/null | sed 's/^/ctest: /'
[[ -f $logs/vitest.json ]] && node -e 'const r = require(process.argv[1]); console.log(`vitest: ${r.numPassedTests} of ${r.numTotalTests} tests passed`)' "$logs/vitest.json"
for f in "${failed[@]}"; do echo "failed step: $f"; done
echo "tests: $passed_tests passed, $failed_tests failed"
((${#failed[@]} == 0))
