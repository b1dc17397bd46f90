#!/usr/bin/env bash
# Starts the real emulator under Xvfb on the open firmware, waits for its
# window, takes a screenshot of it with ImageMagick's import and checks that
# the emulated screen shows the firmware's output (light text on black).
# Usage: smoke.sh EMULATOR OUTDIR   (the screenshot is left in OUTDIR/window.png)
set -euo pipefail
unset QT_QPA_PLATFORM  # a real X display, even when the caller runs the others offscreen
emulator=$(realpath "$1")
out=$2
bin=$(dirname "$emulator")
rm -rf "$out"
mkdir -p "$out/home"
cp -r "$bin/roms" "$bin"/CharSet*.chr "$bin"/Keymap*.txt "$out/home/"
printf '[OPTIONS]\r\nShowInst=0\r\n' > "$out/home/Config.Ini"

cat > "$out/run.sh" <<'INNER'
set -euo pipefail
emulator=$1; out=$2
"$emulator" --home "$out/home" --start > "$out/emulator.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
# The caption gets its suffix when emulation has started.
id=""
for _ in $(seq 1 100); do
  id=$(xwininfo -root -tree | awk '/"OZMIRA Pro By Quendel ~/ {print $1; exit}')
  [ -n "$id" ] && break
  kill -0 $pid 2>/dev/null || { echo "emulator ended early:"; cat "$out/emulator.log"; exit 1; }
  sleep 0.3
done
[ -n "$id" ] || { echo "no emulator window appeared"; exit 1; }
# The firmware writes its banner within a second or two of emulated time.
for _ in $(seq 1 30); do
  sleep 0.5
  import -window "$id" "$out/window.png"
  read -r width height < <(identify -format '%w %h\n' "$out/window.png")
  # The emulated screen: the window's middle, below the tool bar and the VF display.
  lit=$(convert "$out/window.png" -crop "${width}x$((height - 200))+0+130" +repage \
          -colorspace Gray -threshold 50% -format '%[fx:mean]' info:)
  if awk -v lit="$lit" 'BEGIN { exit !(lit > 0.003) }'; then
    echo "screen shows output: lit fraction $lit of the screen area"
    exit 0
  fi
done
echo "the screen stayed dark (lit fraction $lit)"
exit 1
INNER
xvfb-run -a -s "-screen 0 1024x768x24" bash "$out/run.sh" "$emulator" "$out"
