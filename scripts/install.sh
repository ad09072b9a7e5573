#!/bin/bash
# Puts the built release into a user's own folders for Linux, and takes it
# away again. No root: everything goes under PREFIX.
#   install.sh install RELEASE_DIR PAGE_TOOL PACKAGING_DIR
#   install.sh uninstall
# Environment: PREFIX (default ~/.local), DESTDIR (a staging root put in front
# of every path written), VERSION, KEEP_PAGES (uninstall: 0 removes the pages).
#
# What goes where:
#   $PREFIX/bin/tintalo14, tintalo14-pages          launcher and page tool
#   $PREFIX/share/applications/tintalo14.desktop     the menu entry
#   $PREFIX/share/icons/hicolor/NxN/apps/tintalo14.png
#   $PREFIX/share/tintalo14/tintalo14-VERSION/       the release folder
#   $PREFIX/share/tintalo14/tintalo-pages            the native page tool
#   $PREFIX/share/tintalo14/install-manifest.txt     every file and folder above
#   $PREFIX/share/tintalo14/play/                    the child's play folder
#   $PREFIX/share/tintalo14/wine/                    the Wine prefix (first start)
# The play folder is seeded once and is not in the manifest: it is the
# child's, and uninstall treats it apart.
set -euo pipefail

PREFIX="${PREFIX:-$HOME/.local}"
DESTDIR="${DESTDIR:-}"
PREFIX="${PREFIX%/}"
case "$PREFIX" in
  /*) ;;
  *)
    echo "install: PREFIX must be an absolute path (it is '$PREFIX')" >&2
    exit 2
    ;;
esac
# The paths are written into shell scripts and the menu entry; refuse the
# few characters that would need quoting there rather than quote them wrong.
case "$PREFIX" in
  *[\'\"\`\$\\%]* | *$'\n'*)
    echo "install: PREFIX may not contain quotes, \$, \\ or %: '$PREFIX'" >&2
    exit 2
    ;;
esac

SHARE="$PREFIX/share/tintalo14"
PLAY="$SHARE/play"
WINEDIR="$SHARE/wine"
MANIFEST="$SHARE/install-manifest.txt"
BIN="$PREFIX/bin"
APPS="$PREFIX/share/applications"
ICONS="$PREFIX/share/icons/hicolor"

# The files the program writes or the launcher copies into the play folder,
# beside the pages.
PLAY_PROGRAM_FILES=(tintalo14.exe tintalo-pages.exe readme.txt printer.dta log.txt)

# Lines "dir PATH" (made by the install) and "file PATH", without DESTDIR.
manifest_lines=()
made_dir() { # made_dir PATH: mkdir -p, recording each folder it makes
  local d="$1" missing=()
  while [ ! -d "$DESTDIR$d" ]; do
    missing=("$d" "${missing[@]}")
    d="$(dirname "$d")"
  done
  for d in "${missing[@]}"; do
    mkdir "$DESTDIR$d"
    manifest_lines+=("dir $d")
  done
}
put() { # put MODE SOURCE DEST
  made_dir "$(dirname "$3")"
  install -m "$1" "$2" "$DESTDIR$3"
  manifest_lines+=("file $3")
}
put_filled() { # put_filled MODE TEMPLATE DEST: the template with this install's paths
  local tmp
  tmp="$(mktemp)"
  sed -e "s|@SHARE@|$SHARE|g" -e "s|@PLAY@|$PLAY|g" -e "s|@RELEASE@|$RELEASE|g" \
    -e "s|@BINDIR@|$BIN|g" "$2" >"$tmp"
  put "$1" "$tmp" "$3"
  rm -f "$tmp"
}

# Removes what a manifest names: files first, then the folders it made, the
# deepest first, each only when empty.
remove_listed() {
  local manifest="$DESTDIR$MANIFEST" kind path dirs=()
  [ -f "$manifest" ] || return 0
  while IFS=' ' read -r kind path; do
    case "$kind" in
      file) rm -f "$DESTDIR$path" ;;
      dir) dirs=("$path" "${dirs[@]}") ;;
    esac
  done <"$manifest"
  rm -f "$manifest"
  for path in "${dirs[@]}"; do
    rmdir "$DESTDIR$path" 2>/dev/null || true
  done
}

do_install() {
  local release_src="$1" pages_tool="$2" packaging="$3"
  local version="${VERSION:?VERSION is not set}"
  RELEASE="$SHARE/tintalo14-$version"
  [ -f "$release_src/tintalo14.exe" ] || { echo "install: no release in $release_src" >&2; exit 1; }
  [ -x "$pages_tool" ] || { echo "install: no page tool $pages_tool" >&2; exit 1; }
  # The menu's icon is the program's own, one PNG per size it holds.
  ICON_TMP="$(mktemp -d "${TMPDIR:-/tmp}/tintalo-icons-XXXXXX")"
  trap 'rm -rf "$ICON_TMP"' EXIT
  bash "$(dirname "$0")/exe-icons.sh" "$release_src/tintalo14.exe" "$ICON_TMP"

  # A new install replaces the last one (which may be of another version);
  # the play folder and the Wine prefix stay.
  remove_listed

  local f rel
  while IFS= read -r -d '' f; do
    rel="${f#"$release_src"/}"
    put 644 "$f" "$RELEASE/$rel"
  done < <(find "$release_src" -type f -print0 | LC_ALL=C sort -z)
  put 755 "$pages_tool" "$SHARE/tintalo-pages"
  put_filled 755 "$packaging/tintalo14.in" "$BIN/tintalo14"
  put_filled 755 "$packaging/tintalo14-pages.in" "$BIN/tintalo14-pages"
  put_filled 644 "$packaging/tintalo14.desktop.in" "$APPS/tintalo14.desktop"
  local png size
  for png in "$ICON_TMP"/*x*.png; do
    size="$(basename "$png" .png)"
    put 644 "$png" "$ICONS/$size/apps/tintalo14.png"
  done

  local seeded=""
  if [ ! -d "$DESTDIR$PLAY" ]; then
    made_dir "$SHARE"
    mkdir -p "$DESTDIR$PLAY"
    cp -R "$DESTDIR$RELEASE/." "$DESTDIR$PLAY/"
    seeded=1
  fi
  made_dir "$SHARE"
  printf '%s\n' "${manifest_lines[@]}" >"$DESTDIR$MANIFEST"
  echo "file $MANIFEST" >>"$DESTDIR$MANIFEST"

  echo "installed Tintalo 14 $version under $DESTDIR$PREFIX:"
  echo "  $BIN/tintalo14           starts it (also from the menu: Tintalo 14)"
  echo "  $BIN/tintalo14-pages     the page tool, on the child's pages"
  if [ -n "$seeded" ]; then
    echo "  the child's pages:  $PLAY/SaveTintalo14 (new)"
  else
    echo "  the child's pages:  $PLAY/SaveTintalo14 (kept as they were)"
  fi
  if ! command -v wine >/dev/null 2>&1; then
    echo "  Wine is not installed; the program needs it (see README.md)."
  fi
  case ":$PATH:" in
    *":$BIN:"*) ;;
    *) echo "  $BIN is not on your PATH; the menu entry works all the same." ;;
  esac
}

# Whether Wine's server runs for the prefix DIR: it listens in a folder named
# after the prefix's device and inode, under /tmp/.wine-UID or under the
# folder that DIR/wineserver names.
server_running() {
  local dev ino root
  dev=$(stat -c %D "$1")
  ino=$(printf %x "$(stat -c %i "$1")")
  for root in "/tmp/.wine-$(id -u)" "/tmp/$(cat "$1/wineserver" 2>/dev/null)"; do
    [ -S "$root/server-$dev-$ino/socket" ] && return 0
  done
  return 1
}

do_uninstall() {
  # Pages kept by an earlier uninstall can still be removed with KEEP_PAGES=0.
  if [ ! -f "$DESTDIR$MANIFEST" ] && [ ! -d "$DESTDIR$PLAY" ]; then
    echo "uninstall: Tintalo 14 is not installed under $DESTDIR$PREFIX (no $MANIFEST)" >&2
    exit 1
  fi
  # The tune in the play folder is the parent's if it differs from the
  # shipped one; read the shipped one before it goes.
  local shipped_tune="" kind path
  if [ -f "$DESTDIR$MANIFEST" ]; then
    while IFS=' ' read -r kind path; do
      case "$path" in */tintalo14-*/tintalo14.mid) shipped_tune="$DESTDIR$path" ;; esac
    done <"$DESTDIR$MANIFEST"
  fi
  local tune_kept=""
  if [ -f "$DESTDIR$PLAY/tintalo14.mid" ]; then
    if [ -n "$shipped_tune" ] && cmp -s "$shipped_tune" "$DESTDIR$PLAY/tintalo14.mid"; then
      rm -f "$DESTDIR$PLAY/tintalo14.mid"
    else
      tune_kept=1
    fi
  fi

  if [ -d "$DESTDIR$WINEDIR" ]; then
    # A program still running in the prefix is ended first.
    if server_running "$DESTDIR$WINEDIR" && command -v wineserver >/dev/null 2>&1; then
      WINEPREFIX="$DESTDIR$WINEDIR" wineserver -k 2>/dev/null || true
    fi
    rm -rf "$DESTDIR$WINEDIR"
  fi
  local f
  for f in "${PLAY_PROGRAM_FILES[@]}"; do rm -f "$DESTDIR$PLAY/$f"; done

  if [ "${KEEP_PAGES:-1}" = 0 ]; then
    local pages="$DESTDIR$PLAY/SaveTintalo14"
    if [ -d "$pages" ]; then
      find "$pages" -maxdepth 1 -type f \( -name 'p[0-9][0-9][0-9][0-9].t14' -o \
        -name 'p[0-9][0-9][0-9][0-9].t14.bak' \) -delete
      rmdir "$pages" 2>/dev/null || true
    fi
    if [ -n "$tune_kept" ]; then rm -f "$DESTDIR$PLAY/tintalo14.mid"; fi
    rmdir "$DESTDIR$PLAY" 2>/dev/null || true
  fi

  remove_listed
  # Left by an earlier install whose pages were kept.
  if [ "${KEEP_PAGES:-1}" = 0 ]; then rmdir "$DESTDIR$SHARE" 2>/dev/null || true; fi

  echo "removed Tintalo 14 from $DESTDIR$PREFIX"
  if [ -d "$DESTDIR$PLAY" ]; then
    if [ "${KEEP_PAGES:-1}" = 0 ]; then
      echo "  left in $PLAY: files that are not the program's:"
      (cd "$DESTDIR$PLAY" && find . -mindepth 1 | sed 's|^\./|    |')
    else
      echo "  the child's pages are kept in $PLAY/SaveTintalo14${tune_kept:+ (and your own tune, tintalo14.mid, beside it)}"
      echo "  make uninstall KEEP_PAGES=0 removes them too"
    fi
  fi
}

case "${1:-}" in
  install)
    [ $# -eq 4 ] || { echo "usage: $0 install RELEASE_DIR PAGE_TOOL PACKAGING_DIR" >&2; exit 2; }
    do_install "$2" "$3" "$4"
    ;;
  uninstall) do_uninstall ;;
  *)
    echo "usage: $0 install RELEASE_DIR PAGE_TOOL PACKAGING_DIR | $0 uninstall" >&2
    exit 2
    ;;
esac
