#!/bin/sh
# Installs, builds and starts the program.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
exec ./build/bin/Dictalyne
