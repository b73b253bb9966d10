#!/bin/sh
# Installs what Dictalyne needs to build, run and test on Debian 12 (as root):
# the packages, and the desktop regions the tests run under (scripts/test.sh).
set -e
# The fonts are named, DejaVu too, because lines are counted and screens laid
# out by the fonts a machine has: a system that came with others counts otherwise.
PACKAGES="cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-svg-dev libqt6sql6-sqlite libgl-dev
  libsqlite3-dev zlib1g-dev libwpd-dev librevenge-dev libfontconfig-dev libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea fonts-urw-base35
  xdg-utils poppler-utils unzip python3 locales tzdata"
LOCALES="de_DE.UTF-8 en_US.UTF-8 fr_FR.UTF-8"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $missing
fi
# A region is generated once: its line in /etc/locale.gen is switched on and
# locale-gen builds every region switched on there.
generate=""
for l in $LOCALES; do
  name=$(echo "$l" | sed 's/UTF-8/utf8/')
  locale -a 2>/dev/null | grep -qx "$name" || generate="$generate $l"
done
if [ -n "$generate" ]; then
  for l in $generate; do
    if grep -q "^# *$l UTF-8" /etc/locale.gen; then
      sed -i "s/^# *$l UTF-8/$l UTF-8/" /etc/locale.gen
    elif ! grep -q "^$l UTF-8" /etc/locale.gen; then
      echo "$l UTF-8" >> /etc/locale.gen
    fi
  done
  locale-gen
fi
