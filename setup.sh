#!/usr/bin/env bash
# Sets Parquo2D up on a Debian machine: installs the Debian packages it builds on when
# any is missing, then configures and builds into build/. Safe to run again; with
# everything in place it only brings the build up to date.
#
#   bash setup.sh            set up only
#   bash setup.sh run        set up, then start the window
#   bash setup.sh run ARGS   set up, then run the headless runner with ARGS
#   bash setup.sh test       set up, then run every test
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake ninja-build qtbase5-dev libpugixml-dev libgtest-dev libgmock-dev libbenchmark-dev)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "Installing ${missing[*]}"
  sudo=()
  if ((EUID != 0)); then sudo=(sudo); fi
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

werror=OFF
if [[ "${CI:-}" == true ]]; then werror=ON; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARQUO_WERROR="$werror" >/dev/null
cmake --build build --parallel

case "${1:-}" in
  "") ;;
  run)
    shift
    if (($#)); then
      exec build/cli/parquo2d-cli "$@"
    fi
    exec build/app/parquo2d
    ;;
  test)
    ctest --test-dir build --output-on-failure --parallel 2
    ;;
  *)
    echo "usage: bash setup.sh [run [ARGS] | test]" >&2
    exit 2
    ;;
esac
