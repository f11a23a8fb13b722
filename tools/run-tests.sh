#!/usr/bin/env bash
# Configures, builds and runs the tests. Usage: tools/run-tests.sh [build dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"

# This compiler's AddressSanitizer cannot map its shadow memory under the wider address-space
# randomisation of newer kernels (vm.mmap_rnd_bits above 28) and dies at random: a sanitizer build's
# tests run without the randomisation where the system lets a process ask for that.
run=()
if grep -q '^MKB10_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" && setarch "$(uname -m)" -R true 2>/dev/null; then
    run=(setarch "$(uname -m)" -R)
fi
"${run[@]}" ctest --test-dir "$build" --output-on-failure --timeout 600 --parallel "$(nproc)"
