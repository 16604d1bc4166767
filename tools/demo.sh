#!/usr/bin/env bash
# Builds the three programs and shows them at work.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-build-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target kestrin morvelt tulvan
build/bin/kestrin
