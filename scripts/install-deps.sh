#!/bin/bash
# Installs the Debian packages the build and the tests need. Safe to run again:
# it only asks apt for what is missing.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build pkg-config
  mingw-w64 g++-mingw-w64-i686 binutils-mingw-w64-i686
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev fonts-dejavu-core
  libx11-dev libxtst-dev libxfixes-dev
  xvfb xdotool x11-utils
  imagemagick poppler-utils
  midicsv mma openttd-openmsx
  cups printer-driver-cups-pdf cups-client cups-bsd libcups2:i386 ghostscript
  zip libstb-dev libxml2-dev
  wine wine32:i386
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  NEED_UPDATE=1
fi

missing=()
for p in "${PKGS[@]}"; do
  name="${p%%:*}"
  arch="${p#*:}"
  if [ "$arch" = "$p" ]; then
    st=$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null || true)
  else
    st=$(dpkg-query -W -f='${Status}' "$name:$arch" 2>/dev/null || true)
  fi
  case "$st" in *"install ok installed"*) ;; *) missing+=("$p") ;; esac
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
