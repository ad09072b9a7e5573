#!/bin/bash
# Installs the Debian 12 packages that the named jobs need, after saying which
# and why. Safe to run again: it asks apt only for what is missing.
#   install-deps.sh [build] [wine] [install] [test]
#     build    compile the program, its tools and the tests (every target that builds)
#     wine     run the program on Linux (make run, make install, make bench)
#     install  make install: the icon taken out of the program
#     test     make test, make unit, make e2e, make bench, make screenshots
# SKIP_DEPS=1 skips all of it (for a machine set up by hand).
set -euo pipefail

if [ "${SKIP_DEPS:-0}" = 1 ]; then exit 0; fi
if [ $# -eq 0 ]; then set -- build; fi

# package|why, by group. A package with :i386 needs the i386 architecture.
group_build=(
  "build-essential|the native compiler, for the tools and the tests"
  "cmake|the build"
  "ninja-build|the build"
  "pkg-config|the build"
  "mingw-w64|the Windows cross compiler (32-bit)"
  "g++-mingw-w64-i686|the Windows cross compiler (32-bit)"
  "binutils-mingw-w64-i686|the Windows cross compiler (32-bit)"
  "libcairo2-dev|drawing the pictures at build time"
  "fonts-dejavu-core|the font of the pictures"
  "libstb-dev|stb_image, the picture reader of the page tool"
  "zip|the release zip"
  "libgtest-dev|the unit and end-to-end tests (googletest)"
  "libgmock-dev|the unit and end-to-end tests (googletest)"
  "libbenchmark-dev|the benchmarks (Google Benchmark)"
  "libx11-dev|the end-to-end driver (X input and screen reading)"
  "libxtst-dev|the end-to-end driver (X input and screen reading)"
  "libxfixes-dev|the end-to-end driver (X input and screen reading)"
  "libxml2-dev|the check of the program's manifest"
)
group_wine=(
  "wine|runs the Windows program on Linux"
  "wine32:i386|32-bit Wine, for this 32-bit program (needs the i386 architecture)"
)
group_install=(
  "icoutils|takes the program's icon out of the exe for the menu"
)
group_test=(
  "clang|the sanitizer build and the fuzzers"
  "libclang-rt-14-dev|the sanitizer build and the fuzzers"
  "xvfb|a private X display for the end-to-end tests"
  "xdotool|X input for the end-to-end tests"
  "x11-utils|X tools for the end-to-end tests"
  "imagemagick|screenshots of the end-to-end tests"
  "poppler-utils|reading printed PDFs (pdftoppm)"
  "cups|a private print server for the print tests"
  "printer-driver-cups-pdf|the PDF printer of the print tests"
  "cups-client|the print tests"
  "cups-bsd|the print tests"
  "libcups2:i386|printing from 32-bit Wine"
  "ghostscript|the PDF printer's PostScript"
  "midicsv|an independent MIDI reader for the music tests"
  "mma|real MIDI files for the music tests"
  "openttd-openmsx|real MIDI files for the music tests"
  "desktop-file-utils|checking the menu entry"
  "icoutils|checking the installed icons"
  "unzip|checking the release zip"
)

wanted=()
declare -A seen=()
for g in "$@"; do
  case "$g" in
    build | wine | install | test) ;;
    *)
      echo "install-deps: unknown group '$g' (build, wine, install, test)" >&2
      exit 2
      ;;
  esac
  declare -n list="group_$g"
  for entry in "${list[@]}"; do
    if [ -z "${seen[${entry%%|*}]:-}" ]; then
      seen[${entry%%|*}]=1
      wanted+=("$entry")
    fi
  done
  unset -n list
done

names() { for e in "$@"; do printf ' %s' "${e%%|*}"; done; }

# Only Debian 12 is known to give what this needs under these names.
os_id="" os_version=""
if [ -r /etc/os-release ]; then
  os_id=$(. /etc/os-release && echo "${ID:-}")
  os_version=$(. /etc/os-release && echo "${VERSION_ID:-}")
fi
if [ "$os_id" != debian ] || [ "$os_version" != 12 ] || ! command -v apt-get >/dev/null; then
  found=$( (. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-}") || true)
  {
    echo "install-deps: this step installs packages on Debian 12 only; this system is ${found:-unknown}."
    echo "Install these (Debian 12 names; 32-bit ones need the i386 architecture) by hand:"
    echo " $(names "${wanted[@]}")"
    echo "then run make again with SKIP_DEPS=1."
  } >&2
  exit 1
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

need_i386=0
missing=()
for e in "${wanted[@]}"; do
  p="${e%%|*}"
  case "$p" in *:i386) need_i386=1 ;; esac
  st=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$st" in *"install ok installed"*) ;; *) missing+=("$e") ;; esac
done

add_i386=0
if [ $need_i386 = 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  add_i386=1
fi
if [ ${#missing[@]} -eq 0 ] && [ $add_i386 = 0 ]; then
  exit 0
fi

echo "install-deps: for $*, these Debian packages are missing and will be installed${SUDO:+ (with sudo)}:"
for e in "${missing[@]}"; do printf '  %-26s %s\n' "${e%%|*}" "${e#*|}"; done
if [ $add_i386 = 1 ]; then
  echo "  and the i386 architecture is added to dpkg (dpkg --add-architecture i386), for 32-bit Wine."
fi
echo "install-deps: SKIP_DEPS=1 skips this step."

if [ $add_i386 = 1 ]; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends $(names "${missing[@]}")
