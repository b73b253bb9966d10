#!/bin/sh
# Installs, builds and runs every test: once as the machine is set, and once more under a German
# desktop in a far time zone, so that a number, date or word written in the desktop's form, or a day
# taken from the machine's clock, fails here before a user meets it.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
LC_ALL=de_DE.UTF-8 TZ=Pacific/Kiritimati QT_QPA_PLATFORM=offscreen \
  ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
