#!/usr/bin/env bash
# Installs everything the builds and tests need on Debian 12 (run as root),
# then the web project's npm packages from its lock file. Safe to re-run: apt
# is skipped when every package is already there.
set -euo pipefail

# One package a line, grouped by what needs it.
APT_PACKAGES="
  g++ cmake make ccache git rsync python3 clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libgmock-dev
  emscripten nodejs npm
  nlohmann-json3-dev libstb-dev libfmt-dev libboost1.81-dev
  unicode-data python3-fonttools fonts-urw-base35 poppler-data
  qpdf poppler-utils
  chromium
  libsqlite3-dev sqlite3 libcpp-httplib-dev libssl-dev
  pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev xvfb xauth x11-utils xdotool imagemagick dbus-daemon python3-gi
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  ffmpeg libreoffice-calc-nogui python3-openpyxl libxml2-utils
  unzip
  libbrotli-dev
"

cd "$(dirname "$0")"

# Installed, or provided by an installed package (NodeSource's nodejs provides
# npm and conflicts with Debian's npm package).
read_provided() {
  provided=$(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null |
    sed -n 's/^install ok installed|//p' | tr ',' '\n' | sed -E 's/^ +//; s/ .*//')
}
installed() {
  [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) == "install ok installed" ]] ||
    grep -qxF "$1" <<<"$provided"
}

read_provided
missing=()
for p in $APT_PACKAGES; do
  installed "$p" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
  read_provided
  for p in "${missing[@]}"; do
    installed "$p" || { echo "setup: package $p did not install" >&2; exit 1; }
  done
fi

# Vite 7 needs Node.js 20.19 or newer.
node -e 'const [a,b]=process.versions.node.split(".").map(Number);
  if (a < 20 || (a === 20 && b < 19)) { console.error("setup: Node.js >= 20.19 needed, found " + process.version); process.exit(1); }'

# Reinstall only when the lock changed since the last install.
if [[ ! -f web/node_modules/.package-lock.json || web/package-lock.json -nt web/node_modules/.package-lock.json ]]; then
  (cd web && npm ci --no-audit --no-fund)
fi
