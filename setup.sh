#!/usr/bin/env bash
# Sets Parquo2D up on a Debian machine: installs the Debian packages it builds on when
# any is missing, then configures and builds into build/. Safe to run again; with
# everything in place it only brings the build up to date.
#
#   bash setup.sh            set up only, tests and benchmarks included
#   bash setup.sh run        set up, then start the window
#   bash setup.sh run ARGS   set up, then run the headless runner with ARGS
#   bash setup.sh test       set up, then run every test
set -euo pipefail
cd "$(dirname "$0")"

# What the programs build on, and what only the tests, the sanitizer builds and the
# benchmarks need besides.
packages=(g++ cmake ninja-build qtbase5-dev libqt5charts5-dev libqt5svg5-dev qttools5-dev-tools
          libpugixml-dev libcli11-dev libopenmpi-dev openmpi-bin)
test_packages=(libgtest-dev libbenchmark-dev clang libclang-rt-dev)
testing=OFF
if [[ "${1:-}" == test || -z "${1:-}" ]]; then
  packages+=("${test_packages[@]}")
  testing=ON
fi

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
# A compiler cache, where the machine has one, keeps rebuilds of the three builds short.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARQUO_WERROR="$werror" \
  -DBUILD_TESTING="$testing" -DPARQUO_BENCH="$testing" "${launcher[@]}" >/dev/null
cmake --build build --parallel

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer, with a short run
# of every fuzz target (clang, build-sanitize/), and the window's tests, which run batches
# on a worker thread, under ThreadSanitizer (build-tsan/).
sanitizers() {
  local flags="-fno-omit-frame-pointer -fno-sanitize-recover=undefined"
  CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPARQUO_WERROR="$werror" -DPARQUO_FUZZ=ON -DPARQUO_BENCH=OFF "${launcher[@]}" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined,fuzzer-no-link $flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
  cmake --build build-sanitize --parallel
  LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure --parallel 2 -E OverMpi
  # NOTE: Open MPI unloads its plugins as it ends, leaving memory whose allocation stacks
  # point into code that is gone, which no suppression can name; the tests that start
  # islands over MPI are checked for everything but leaks.
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -R OverMpi

  CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPARQUO_WERROR="$werror" -DPARQUO_BENCH=OFF "${launcher[@]}" "-DCMAKE_CXX_FLAGS=-fsanitize=thread" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" >/dev/null
  cmake --build build-tsan --parallel --target app_tests
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/sanitizers/tsan.supp" \
    ctest --test-dir build-tsan --output-on-failure -R '^app_tests\.'
}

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
    sanitizers
    ;;
  *)
    echo "usage: bash setup.sh [run [ARGS] | test]" >&2
    exit 2
    ;;
esac
