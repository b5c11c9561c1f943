#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the screenshots need, then configures and builds.
# Idempotent: when everything is already installed and built it only runs an incremental build.
#   scripts/setup.sh [--sanitize] [--no-build]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sanitize=0
build=1
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    --no-build) build=0 ;;
    *) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

packages=(
  cmake ninja-build g++ pkg-config git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev libstb-dev
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core
  libbullet-dev librecast-dev libenet-dev libmsgpack-cxx-dev
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev postgresql nginx
  libsodium-dev libspdlog-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format ccache
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # PostgreSQL and nginx are only tools for the tests, which start their own instances on free ports: keep
  # their packages from starting system services (and failing where port 80 or an init system is missing).
  policy=/usr/sbin/policy-rc.d
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
    trap '$sudo rm -f "$policy"' EXIT
  fi
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  if [ "$(trap -p EXIT)" ]; then
    $sudo rm -f "$policy"
    trap - EXIT
  fi
fi

((build)) || exit 0

jobs=$(nproc)
if ((sanitize)); then
  dir="$root/build-asan"
  type=Debug
  extra=(-DARENA_SANITIZE=ON)
else
  dir="$root/build"
  type=RelWithDebInfo
  extra=()
fi
werror=OFF
[ -n "${CI:-}" ] && werror=ON
if [ ! -f "$dir/build.ninja" ]; then
  echo "setup: configuring $dir"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DARENA_WERROR="$werror" "${extra[@]}" >/dev/null
fi
# Progress lines are dropped so that a build with nothing to do stays quiet; errors still show.
cmake --build "$dir" --parallel "$jobs" | { grep -vE '^\[[0-9]+/[0-9]+\] |^ninja: no work to do' || true; }
