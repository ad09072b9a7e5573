#!/bin/bash
# make install and make uninstall into a PREFIX of their own (with a space in
# it), with HOME pointing elsewhere too, so the real ~/.local is never seen.
# The launcher runs against a stand-in wine that records how it was called;
# Wine itself is never started.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src="$(realpath "$1")"
build="$(realpath "$2")"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
die() {
  echo "install_test: $*" >&2
  exit 1
}
for tool in desktop-file-validate wrestool icotool make; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/install-deps.sh test)"
done
[ -f "$build/dist/tintalo14.exe" ] || die "no release folder in $build/dist (run make first)"
[ -x "$build/bin/tintalo-pages" ] || die "no page tool in $build/bin (run make first)"

work="$(mktemp -d "${TMPDIR:-/tmp}/tintalo-install-XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix="$work/a folder/prefix"
export HOME="$work/home"
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY XDG_DATA_HOME DESTDIR KEEP_PAGES
unset MAKEFLAGS MFLAGS MAKELEVEL
share="$prefix/share/tintalo14"
play="$share/play"
version="$(head -n 1 "$src/VERSION")"
release="$share/tintalo14-$version"

mk() { make -C "$src" --no-print-directory B="$build" PREFIX="$prefix" "$@"; }

# --- install -----------------------------------------------------------------
mk install-built >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; die "make install-built failed"; }

diff -r "$build/dist" "$release" >/dev/null || fail "the installed release differs from $build/dist"
diff -r "$build/dist/SaveTintalo14" "$play/SaveTintalo14" >/dev/null || fail "the play folder was not seeded with the pages"
cmp -s "$build/bin/tintalo-pages" "$share/tintalo-pages" || fail "the page tool is not installed in $share"
for f in tintalo14 tintalo14-pages; do
  [ -x "$prefix/bin/$f" ] || fail "no launcher $prefix/bin/$f"
  grep -q "$src" "$prefix/bin/$f" && fail "$f refers to the source tree"
  grep -q "$build" "$prefix/bin/$f" && fail "$f refers to the build tree"
done

desktop="$prefix/share/applications/tintalo14.desktop"
if ! out=$(desktop-file-validate "$desktop" 2>&1) || grep -q 'error:' <<<"$out"; then
  fail "desktop-file-validate: $out"
fi
exec_line=$(grep '^Exec=' "$desktop")
[ "$exec_line" = "Exec=\"$prefix/bin/tintalo14\"" ] || fail "desktop entry: $exec_line"
grep -qx 'Icon=tintalo14' "$desktop" || fail "desktop entry names no icon tintalo14"
grep -qx 'Categories=.*Education;.*' "$desktop" || fail "desktop entry is not in Education"
grep -qx 'Categories=.*KidsGame;.*' "$desktop" || fail "desktop entry is not in KidsGame"

# The icons: PNGs whose header gives the size of their folder, one per size
# of the exe's own icon.
sizes=$(wrestool -x -t 14 "$build/dist/tintalo14.exe" | icotool -l - 2>/dev/null |
  sed -nE 's/.*--width=([0-9]+) --height=([0-9]+).*/\1x\2/p' | sort -u | tr '\n' ' ')
[ -n "$sizes" ] || fail "the exe holds no icon"
for size in $sizes; do
  png="$prefix/share/icons/hicolor/$size/apps/tintalo14.png"
  if [ ! -f "$png" ]; then
    fail "no icon $png"
    continue
  fi
  magic=$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')
  [ "$magic" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  w=$((16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n')))
  h=$((16#$(od -An -tx1 -j20 -N4 "$png" | tr -d ' \n')))
  [ "${w}x${h}" = "$size" ] || fail "$png is ${w}x${h}"
done

# Installing again keeps the child's pages as they are.
printf 'coloured' >>"$play/SaveTintalo14/p0003.t14"
coloured="$work/p0003.coloured"
cp "$play/SaveTintalo14/p0003.t14" "$coloured"
mk install-built >"$work/install2.log" 2>&1 || { cat "$work/install2.log" >&2; fail "a second install failed"; }
cmp -s "$coloured" "$play/SaveTintalo14/p0003.t14" || fail "a second install overwrote a page"
grep -q 'kept as they were' "$work/install2.log" || fail "a second install does not say the pages were kept"

# --- the launcher --------------------------------------------------------------
# A PATH with what the launcher uses from the system, and no wine.
nowine="$work/nowine"
mkdir -p "$nowine"
for t in sh cmp cp mv mkdir mkfifo rm cat; do
  p=$(command -v "$t") || die "$t is missing"
  ln -s "$p" "$nowine/$t"
done
out=$(env -i HOME="$HOME" PATH="$nowine" "$prefix/bin/tintalo14" 2>&1 </dev/null)
status=$?
[ $status -ne 0 ] || fail "the launcher without Wine exits 0"
grep -q 'needs Wine' <<<"$out" || fail "the launcher without Wine does not say it needs Wine: $out"
grep -q 'apt install wine wine32:i386' <<<"$out" || fail "the launcher without Wine does not say how to get it: $out"

# A stand-in wine: records where and how it runs; wineboot makes a registry.
fake="$work/fakewine"
mkdir -p "$fake"
cp -P "$nowine"/* "$fake/"
cat >"$fake/wine" <<EOF
#!/bin/sh
printf '%s|%s|%s\n' "\$PWD" "\$WINEPREFIX" "\$*" >>"$work/wine-calls"
[ "\$1" = wineboot ] && : >"\$WINEPREFIX/system.reg"
[ -f "$work/wine-fails" ] && { echo "wine: the program failed" >&2; exit 3; }
exit 0
EOF
printf '#!/bin/sh\nexit 0\n' >"$fake/wineserver"
chmod +x "$fake/wine" "$fake/wineserver"
launch() { env -i HOME="$HOME" PATH="$fake" DISPLAY=:99 "$prefix/bin/tintalo14" </dev/null; }

launch >"$work/launch1.log" 2>&1 || fail "the launcher failed: $(cat "$work/launch1.log")"
grep -q 'first start' "$work/launch1.log" || fail "the first start says nothing while the prefix is made"
expected="$play|$share/wine|wineboot -i
$play|$share/wine|tintalo14.exe"
[ "$(cat "$work/wine-calls" 2>/dev/null)" = "$expected" ] || fail "first start ran wine as:
$(cat "$work/wine-calls" 2>/dev/null)
expected:
$expected"

# Later starts: no new prefix; the program copies come from the release,
# while the pages and a tune the parent put there stay theirs.
: >"$work/wine-calls"
printf 'old program' >"$play/tintalo14.exe"
printf 'old tool' >"$play/tintalo-pages.exe"
printf 'our own tune' >"$play/tintalo14.mid"
launch >"$work/launch2.log" 2>&1 || fail "the second start failed: $(cat "$work/launch2.log")"
[ "$(cat "$work/wine-calls")" = "$play|$share/wine|tintalo14.exe" ] ||
  fail "second start ran wine as: $(cat "$work/wine-calls")"
grep -q 'first start' "$work/launch2.log" && fail "the second start makes the prefix again"
cmp -s "$release/tintalo14.exe" "$play/tintalo14.exe" || fail "the program in the play folder was not refreshed"
cmp -s "$release/tintalo-pages.exe" "$play/tintalo-pages.exe" || fail "the page tool in the play folder was not refreshed"
[ "$(cat "$play/tintalo14.mid")" = "our own tune" ] || fail "the start overwrote the parent's tune"
cmp -s "$coloured" "$play/SaveTintalo14/p0003.t14" || fail "the start overwrote a page"
ls -A "$play" | grep -q '^\.' && fail "the start left a hidden file in the play folder: $(ls -A "$play")"

# A program that ends with an error is said to have, and where Wine's words are.
: >"$work/wine-fails"
launch >"$work/launch-fails.log" 2>&1 && fail "the launcher exits 0 when the program failed"
grep -q 'ended with an error (3)' "$work/launch-fails.log" || fail "a failed start says: $(cat "$work/launch-fails.log")"
grep -q 'the program failed' "$share/wine/last-start.log" || fail "Wine's words of a failed start are not kept"
rm -f "$work/wine-fails"

# A play folder that is gone is seeded again.
mv "$play" "$work/play-aside"
: >"$work/wine-calls"
launch >"$work/launch3.log" 2>&1 || fail "the start without a play folder failed"
diff -r "$build/dist/SaveTintalo14" "$play/SaveTintalo14" >/dev/null || fail "a lost play folder is not seeded again"
rm -rf "$play"
mv "$work/play-aside" "$play"

# --- the page tool wrapper -------------------------------------------------------
# It runs the installed tool on the play folder, from where it was started.
# (The tool itself is put aside for a stand-in that shows its arguments.)
cp "$share/tintalo-pages" "$work/tintalo-pages.real"
printf '#!/bin/sh\nprintf "%%s\\n" "$PWD" "$@"\n' >"$share/tintalo-pages"
mkdir -p "$work/pictures"
out=$(cd "$work/pictures" && "$prefix/bin/tintalo14-pages" import 'my drawing.png' 3)
expected="$work/pictures
--play
$play
import
my drawing.png
3"
[ "$out" = "$expected" ] || fail "tintalo14-pages ran the tool as:
$out
expected:
$expected"
cp "$work/tintalo-pages.real" "$share/tintalo-pages"
# The real tool, through the wrapper, works on the play folder's pages and
# names itself as the parent called it.
out=$(cd "$work/pictures" && "$prefix/bin/tintalo14-pages" restore 1 </dev/null) ||
  fail "tintalo14-pages restore 1 failed: $out"
case "$out" in *"page 1 (Fish)"*) ;; *) fail "tintalo14-pages restore 1 said: $out" ;; esac
"$prefix/bin/tintalo14-pages" --help | head -n 1 | grep -q '^usage: tintalo14-pages ' ||
  fail "tintalo14-pages --help does not name itself as called"

# --- uninstall -----------------------------------------------------------------
cp "$release/tintalo14.mid" "$play/tintalo14.mid" # the shipped tune again
mk uninstall >"$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log" >&2; fail "make uninstall failed"; }
grep -q "$play/SaveTintalo14" "$work/uninstall.log" || fail "uninstall does not say where the pages are"
left=$(cd "$prefix" && find . -type f | LC_ALL=C sort)
pages=$(cd "$prefix" && find ./share/tintalo14/play/SaveTintalo14 -type f 2>/dev/null | LC_ALL=C sort)
[ -n "$pages" ] || fail "uninstall removed the pages"
[ "$left" = "$pages" ] || fail "uninstall left more than the pages:
$(comm -23 <(echo "$left") <(echo "$pages"))"
cmp -s "$coloured" "$play/SaveTintalo14/p0003.t14" || fail "uninstall changed a page"
[ -e "$share/wine" ] && fail "uninstall left the Wine prefix"
[ -e "$prefix/bin" ] && fail "uninstall left $prefix/bin, which the install made"

# A tune of the parent's own is theirs too; KEEP_PAGES=0 takes everything.
mk install-built >/dev/null 2>&1 || fail "installing again failed"
printf 'our own tune' >"$play/tintalo14.mid"
mk uninstall >/dev/null 2>&1 || fail "make uninstall failed"
[ -f "$play/tintalo14.mid" ] || fail "uninstall removed the parent's own tune"
mk install-built >/dev/null 2>&1 || fail "installing again failed"
mk uninstall KEEP_PAGES=0 >"$work/uninstall0.log" 2>&1 || fail "make uninstall KEEP_PAGES=0 failed"
left=$(cd "$prefix" 2>/dev/null && find . -mindepth 1 -not -type d)
[ -z "$left" ] || fail "uninstall KEEP_PAGES=0 left: $left"
[ -e "$share" ] && fail "uninstall KEEP_PAGES=0 left $share"
[ -d "$HOME" ] && [ -z "$(ls -A "$HOME")" ] || fail "the install wrote into HOME: $(ls -A "$HOME")"

if [ $failures -ne 0 ]; then
  echo "install_test: $failures failure(s)" >&2
  exit 1
fi
echo "install_test: install, launcher, page tool and uninstall as expected"
