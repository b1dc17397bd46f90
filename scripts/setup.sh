#!/usr/bin/env bash
# Installs the Debian packages the suite needs; quiet and quick when all are there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev qt6-multimedia-dev
  libgtest-dev zlib1g-dev
  python3 pasmo sdcc z80dasm cpmtools sox socat xvfb xauth x11-utils imagemagick desktop-file-utils poppler-utils
  libz80ex-dev simh
  libcli11-dev man-db groff-base
  clang libclang-rt-14-dev clang-format
)

# One query for all packages; a package dpkg has never seen is missing too.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null | awk '/install ok installed/ {print $1}' || true)
missing=()
for p in "${PACKAGES[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
