#!/usr/bin/env bash
# Installs every Debian 12 package the project needs. Idempotent: when all are
# present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git lld
  clang llvm libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libglm-dev
  libbullet-dev libbullet-extras-dev
  nlohmann-json3-dev libsqlite3-dev libssl-dev
  libpq-dev postgresql
  libboost-dev libboost-system-dev
  libstb-dev libimgui-dev
  libfontconfig-dev fonts-dejavu-core fonts-droid-fallback
  libsecret-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
  nodejs
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Debian's nodejs ships npm separately; other node builds bundle it.
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
