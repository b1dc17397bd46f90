#!/usr/bin/env bash
# install.sh BUILD WORK: installs BUILD into WORK/prefix and packs it with cpack, then
# uses both as a user would.
set -euo pipefail
build=$1
work=$2
seeds=$(realpath "$(dirname "$0")/../../fuzz/seeds/recording")
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The installed emulator, run by a user whose files go to a folder of their own.
run_installed() {  # PREFIX USERHOME ARGS...
  local prefix=$1 user=$2
  shift 2
  env -i PATH=/usr/bin:/bin HOME="$user" "$prefix/bin/newbrain" --headless "$@"
}
programs='newbrain nbasm nbdis nbdisk tapescribe edgescribe runscribe padwright chipaudit'
windowed='tapescribe edgescribe runscribe padwright chipaudit'

check_installation() {  # PREFIX USERHOME
  local prefix=$1 user=$2
  for program in $programs; do
    [ -x "$prefix/bin/$program" ] || fail "$prefix/bin/$program is not installed"
    page="$prefix/share/man/man1/$program.1"
    [ -f "$page" ] || fail "no manual page $page"
    man -l "$page" 2>/dev/null | grep -q "$program" || fail "the manual page of $program does not name it"
  done
  for program in $windowed; do
    entry="$prefix/share/applications/newbrain-$program.desktop"
    [ -f "$entry" ] || fail "no menu entry for $program"
    desktop-file-validate "$entry"
    grep -qx "Exec=$program" "$entry" || fail "the menu entry of $program does not start it"
  done
  grep -qx 'Exec=newbrain' "$prefix/share/applications/newbrain-emulator.desktop" || fail "the menu entry does not start newbrain"
  man -l "$prefix/share/man/man1/newbrain.1" 2>/dev/null | grep -q 'newbrain --start' || fail "newbrain.1 does not use its name"
  "$prefix/bin/newbrain" --help | grep -q 'usage: newbrain' || fail "newbrain --help does not use its name"
  for f in share/newbrain/roms/ef1x.rom share/newbrain/roms/cd.rom share/newbrain/roms/Aben191.rom \
           share/newbrain/roms/ZRT20AB.rom share/newbrain/roms/31#5#83.CPM share/newbrain/Discs/System.Dsk \
           share/newbrain/Keymap.txt share/newbrain/Keymap1.txt \
           share/newbrain/CharSet2.chr share/newbrain/CharSet4.chr share/newbrain/manual.html \
           share/applications/newbrain-emulator.desktop share/icons/hicolor/scalable/apps/newbrain-emulator.svg \
           share/doc/newbrain/README.md; do
    [ -f "$prefix/$f" ] || fail "$prefix/$f is not installed"
  done
  # Nothing but the suite's programs in bin: no tests, no benchmarks.
  extra=$(ls "$prefix/bin" | grep -vxE "$(tr ' ' '|' <<<"$programs")" || true)
  [ -z "$extra" ] || fail "unexpected programs in bin: $extra"
  desktop-file-validate "$prefix/share/applications/newbrain-emulator.desktop"

  screen=$(run_installed "$prefix" "$user" --seconds 3 --print-screen)
  grep -q 'NEWBRAIN MONITOR' <<<"$screen" || fail "the installed emulator did not boot: $screen"
  local home=$user/.local/share/newbrain
  [ -f "$home/roms/ef1x.rom" ] && [ -f "$home/Keymap.txt" ] || fail "no user's folder at $home"

  # The disk configuration boots the disk system from the empty disk in drive A.
  screen=$(run_installed "$prefix" "$user" --cpm --seconds 3 --type 'DIR\r' --print-screen)
  grep -q 'CP/M 2.2 compatible' <<<"$screen" && grep -q 'No file' <<<"$screen" \
    || fail "the installed disk system did not boot: $screen"

  # The user's files go there; a changed key map stays at the next start.
  run_installed "$prefix" "$user" --type 'POKE 3000 41 42\rSAVE MINE 3000 2\r' --print-screen >/dev/null
  [ -f "$home/Basic/MINE.bas" ] || fail "SAVE did not reach $home/Basic"
  echo 'K#65=27' >"$home/Keymap.txt"
  run_installed "$prefix" "$user" --cycles 1000 >/dev/null
  [ "$(cat "$home/Keymap.txt")" = 'K#65=27' ] || fail "the user's key map was replaced"
  [ ! -e "$prefix/share/newbrain/Basic" ] || fail "the emulator wrote into the installation"

  # The digitizer works in the user's tools folder, not in the installation's bin.
  env -i PATH=/usr/bin:/bin HOME="$user" "$prefix/bin/tapescribe" --headless "$seeds/square22k.wav" -o "$user/rec.bas" \
    >"$user/tapescribe.log" 2>&1 || true
  grep -q 'blocks=' "$user/tapescribe.log" || fail "the installed tapescribe did not run: $(cat "$user/tapescribe.log")"
  [ -d "$home/tools" ] || fail "the installed tapescribe has no tools folder in $home"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_installation "$work/prefix" "$work/user"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log"; fail "cpack could not make the package"; }
deb=$(ls "$work"/pkg/newbrain_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "the package does not depend on Qt's widgets: $depends"
dpkg-deb -c "$deb" >"$work/contents"
grep -q ' \./usr/bin/newbrain$' "$work/contents" || fail "the package has no /usr/bin/newbrain"
! grep -q ' \./usr/bin/emulator$' "$work/contents" || fail "the package installs the name emulator"
dpkg-deb -x "$deb" "$work/root"
check_installation "$work/root/usr" "$work/user2"
echo "install and package: OK ($(basename "$deb"), Depends: $depends)"
