#!/usr/bin/env bash
# The emulator's window at 1x under Xvfb: the process's share of one core, from
# /proc, over SECONDS (20 by default) idle at the monitor's prompt, first at the
# window's own size, then maximised to the whole screen.
# Usage: bench/window-cpu.sh [BUILD_DIR] [SECONDS] [DISPLAY_NUMBER]
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-20}
display=:${3:-96}
bin=$build/bin
work=$(mktemp -d)
trap 'kill $emu $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
emu=""; xvfb=""

mkdir -p "$work/home"
cp -r "$bin/roms" "$bin"/CharSet*.chr "$bin"/Keymap*.txt "$work/home/"
printf '[OPTIONS]\r\nShowInst=0\r\n' > "$work/home/Config.Ini"

unset QT_QPA_PLATFORM
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$bin/emulator" --home "$work/home" --start >"$work/emulator.log" 2>&1 &
emu=$!
id=""
for _ in $(seq 1 100); do
  id=$(xdotool search --pid "$emu" --name 'OZMIRA Pro By Quendel ~' 2>/dev/null | head -1 || true)
  [ -n "$id" ] && break
  sleep 0.2
done
[ -n "$id" ] || { echo "no emulator window"; cat "$work/emulator.log"; exit 1; }

ticks_per_s=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$emu/stat"; }
# The share of one core the emulator used over the measuring time.
measure() {  # LABEL
  sleep 3  # the boot, and the window settling at its size
  local t0 c0 t1 c1
  t0=$(date +%s.%N); c0=$(cpu_ticks)
  sleep "$seconds"
  t1=$(date +%s.%N); c1=$(cpu_ticks)
  awk -v c="$((c1 - c0))" -v hz="$ticks_per_s" -v t0="$t0" -v t1="$t1" -v label="$1" \
    'BEGIN { printf "%-10s cpu=%.2f%% of one core over %.1f s\n", label, 100 * c / hz / (t1 - t0), t1 - t0 }'
}

geometry=$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}')
measure "idle"
xdotool windowsize "$id" 1920 1080
xdotool windowmove "$id" 0 0
measure "maximised"
echo "window $geometry, then 1920x1080; display $display; $(nproc) cores"
