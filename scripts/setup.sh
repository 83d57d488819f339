#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds into build/, then
#   setup.sh run   starts the program from the repository root;
#   setup.sh test  runs the whole test suite, then again in a sanitizer build
#                  (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev zlib1g-dev
          libbenchmark-dev libexpat1-dev famfamfam-silk fonts-dejavu-core gerbv poppler-utils)
# The suite also checks that the code follows its style file.
if [ "$mode" = test ]; then
  packages+=(clang-format)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

case "$mode" in
  run)
    # Only the program: the tests and benchmarks are for "test".
    cmake --build build -j"$jobs" --target tarnix
    exec ./build/tarnix ;;
  test)
    cmake --build build -j"$jobs"
    ctest --test-dir build --output-on-failure -j"$jobs"
    # The whole suite once more under AddressSanitizer and
    # UndefinedBehaviorSanitizer: damaged input, and records freed while a
    # list or an undo command still points at them.  The benchmarks are left
    # out of that build, and it compiles the library and the tests file by
    # file (no unity build), so that both ways are kept building.
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARNIX_SANITIZE=ON \
          -DTARNIX_UNITY_BUILD=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
    cmake --build build-asan -j"$jobs"
    ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j"$jobs"
    ;;
  *)    echo "usage: $0 run|test" >&2; exit 2 ;;
esac
