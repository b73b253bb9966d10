#!/bin/sh
# Configures and builds Dictalyne into build/ (program folder: build/bin).
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
