#!/usr/bin/env python3
"""Recordings made the way a cassette chain makes them, independently of the
C++ recording maker, and played to the three digitizers' command lines.

Each kind is a list of half cycles in microseconds (from the measured cell
timings of real recordings), laid on a continuous time line, warped by the
player's speed, wow and flutter, sampled with area-weighted edges and then
degraded by the chain: hiss, hum, DC offset, clipping, low-pass and
resampling (the last two by sox), written as the WAV a user's recorder gives.

  player_chain.py DIR TAPESCRIBE EDGESCRIBE RUNSCRIBE [KIND...]

exits 1 when a program that should read a kind does not give its blocks
byte for byte with exit status 0, when a program known not to read a kind
('unread') writes anything but whole blocks or exits 0, or when a broken
recording ('broken') is not reported with exit status 1 and a problem line,
with nothing but whole blocks written."""
import math
import random
import shutil
import struct
import subprocess
import sys
import wave
from pathlib import Path


def block(data, flag):
    body = bytes([len(data) & 255, len(data) >> 8]) + bytes(data) + bytes([flag])
    check = (0x3B + sum(body)) & 0xFFFF
    return bytes([0]) + body + bytes([check & 255, check >> 8]) + bytes(9)


def program(name, data_blocks):
    blocks = [block(name.encode(), 0x81 if data_blocks else 0xC1)]
    for i, data in enumerate(data_blocks):
        blocks.append(block(data, 0x41 if i == len(data_blocks) - 1 else 0x01))
    return blocks


# Half-cycle lengths in microseconds, high half first.
US = 1e6 / 22050
DIRECT = dict(one=[5 * US, 4 * US, 5 * US, 4 * US], zeros=[[9 * US, 10 * US]],
              leader=[12 * US, 6 * US, 6 * US, 12 * US])
STEP = 1e6 / 7350
STEP7350 = dict(one=[2 * STEP] * 4, zeros=[[3 * STEP, 3 * STEP], [3 * STEP, 4 * STEP], [4 * STEP, 3 * STEP]],
                leader=[4 * STEP, 2 * STEP, 2 * STEP, 4 * STEP])


def halves(blocks, timing, lead_in=0.1, gaps=(0.039, 0.37, 0.12), hold_high=False, cut=False, click=None):
    """(duration in s, level +1/-1/0) for the whole tape. Cut ends it in the
    middle of the last block; click puts a burst of the given cells ('1' and
    '0') in the middle of the first gap."""
    out = [(lead_in, 0)]
    zero_turn = 0

    def cell(hs):
        level = 1
        for h in hs:
            out.append((h / 1e6, level))
            level = -level

    for n, blk in enumerate(blocks):
        for _ in range(2048):
            cell(timing['leader'])
        for at, byte in enumerate(blk):
            if cut and n == len(blocks) - 1 and at == len(blk) // 2:
                return out
            bits = [1] + [(byte >> b) & 1 for b in range(7, -1, -1)] + [0]
            for bit in bits:
                if bit:
                    cell(timing['one'])
                else:
                    cell(timing['zeros'][zero_turn % len(timing['zeros'])])
                    zero_turn += 1
        out.append((600e-6, 1))
        gap = gaps[n % len(gaps)]
        if click and n == 0:
            out.append((gap / 2, 0))
            for bit in click:
                cell(timing['one'] if bit == '1' else timing['zeros'][0])
            gap /= 2
        out.append((gap, 0))
    if hold_high:
        out.append((0.2, 1))
    return out


def render(hs, rate, speed=1.0, wow=0.0, flutter=0.0, level=110.0):
    """Samples in -level..level: the fraction of each sample period spent
    high or low, on the player's warped time line."""
    # Edges in playback time: integrate 1/speed(t) along tape time.
    samples = []
    t_play = 0.0
    t_tape = 0.0
    dt = 1.0 / rate
    acc = 0.0      # area of the current sample so far
    filled = 0.0   # playback time of the current sample covered so far
    for dur, lv in hs:
        # Speed varies slowly: take it at the half's start.
        s = speed * (1 + wow * math.sin(2 * math.pi * 0.5 * t_tape) + flutter * math.sin(2 * math.pi * 10 * t_tape))
        left = dur / s
        t_tape += dur
        while left > 0:
            take = min(left, dt - filled)
            acc += lv * take
            filled += take
            left -= take
            if filled >= dt - 1e-12:
                samples.append(level * acc / dt)
                acc = 0.0
                filled = 0.0
    return samples


def degrade(samples, rate, hiss=0.0, offset=0.0, hum=0.0, gain=1.0, invert=False, noise_start=1):
    rnd = random.Random(noise_start)
    out = []
    for i, v in enumerate(samples):
        v = -v if invert else v
        v = v * gain + offset + rnd.gauss(0, hiss) if hiss else v * gain + offset
        if hum:
            v += hum * math.sin(2 * math.pi * 50 * i / rate)
        out.append(v)
    return out


def write_wav(path, samples, rate, bits=8, channels=1):
    with wave.open(str(path), 'wb') as w:
        w.setnchannels(channels)
        w.setsampwidth(bits // 8)
        w.setframerate(rate)
        frames = bytearray()
        for v in samples:
            if bits == 8:
                b = bytes([max(0, min(255, round(128 + v)))])
            else:
                b = struct.pack('<h', max(-32768, min(32767, round(v * 256))))
            frames += b * channels
        w.writeframes(bytes(frames))


def read_wav(path):
    with wave.open(str(path), 'rb') as w:
        frames = w.readframes(w.getnframes())
        return [v / 256 for (v,) in struct.iter_unpack('<h', frames)], w.getframerate()


def through_sox(samples, rate, path, effects):
    """Samples after a sox effects chain, at 16 bits, and their rate."""
    raw, done = path.with_suffix('.in.wav'), path.with_suffix('.out.wav')
    write_wav(raw, samples, rate, 16, 1)
    subprocess.run(['sox', '-R', '-V1', str(raw), '-b', '16', str(done)] + effects, check=True)
    result = read_wav(done)
    raw.unlink()
    done.unlink()
    return result


def silence_with_hum(seconds, rate, hum):
    return [hum * math.sin(2 * math.pi * 50 * i / rate) for i in range(int(seconds * rate))]


def sample_program(data_blocks=2, size=256, random_start=7):
    rnd = random.Random(random_start)
    data = [bytes(range(256))] + [bytes(rnd.randrange(256) for _ in range(size)) for _ in range(data_blocks - 1)]
    return program('CHAIN', data[:data_blocks])


# name: how to make it. 'sox' is the effects chain after the rendering.
KINDS = {
    'direct-22050': dict(timing=DIRECT, rate=22050),
    'direct-44100-16bit-stereo': dict(timing=DIRECT, rate=44100, bits=16, channels=2),
    # The step's square on its 7350 Hz grid, reconstructed, played 5 % fast,
    # hiss of the tape, the recorder's 3 kHz low-pass.
    'step7350-fast5-hiss-lowpass-44100': dict(timing=STEP7350, rate=7350, tape=['rate', '44100', 'speed', '1.05',
                                                                                  'rate', '44100'],
                                              hiss=10, sox=['lowpass', '3000'], unread=('edgescribe',)),
    # The same at exact speed (short halves on 12 samples, long on 18 and 24).
    'step7350-hiss-lowpass-44100': dict(timing=STEP7350, rate=7350, tape=['rate', '44100'], hiss=10,
                                        sox=['lowpass', '3000'], unread=('edgescribe',)),
    'step7350-22050': dict(timing=STEP7350, rate=7350, sox=['rate', '22050']),
    # 8 % fast at 22050 Hz: short halves of 5.5 samples, long ones of 8.3 and 11.
    'step7350-fast8-hiss-22050': dict(timing=STEP7350, rate=7350, tape=['rate', '22050', 'speed', '1.08', 'rate', '22050'],
                                      hiss=6, unread=('edgescribe',)),
    'step7350-inverted-dc-clipped-44100': dict(timing=STEP7350, rate=7350, tape=['rate', '44100'], invert=True,
                                               offset=30, gain=1.7, hiss=5, unread=('edgescribe',)),
    'wow-flutter-offset-clipped-22050': dict(timing=DIRECT, rate=22050, wow=0.03, flutter=0.01, offset=40,
                                              gain=1.6),
    'wow-flutter-offset-clipped-44100': dict(timing=DIRECT, rate=44100, wow=0.03, flutter=0.01, offset=-40,
                                              gain=1.6),
    'inverted-slow8-lowpass-22050': dict(timing=DIRECT, rate=44100, speed=0.92, invert=True,
                                         sox=['lowpass', '3000', 'rate', '22050']),
    'hum-silence-held-high-44100': dict(timing=DIRECT, rate=44100, lead_hum=2.0, hum=8, hold_high=True, hiss=4),
    'long-20-blocks-22050': dict(timing=DIRECT, rate=22050, data_blocks=20, size=64, hiss=6),
    # Never a silent loss: what is there is given whole, the rest reported.
    'cut-in-last-block-22050': dict(timing=DIRECT, rate=22050, cut=True, hiss=4, broken=True),
    # A click of one cell loses nothing and is no byte.
    'click-between-blocks-44100': dict(timing=DIRECT, rate=44100, click='1', hiss=4),
    # A byte with no leader, its stop bit running on into the gap.
    'stray-byte-between-blocks-22050': dict(timing=DIRECT, rate=22050, click='1101001010', broken=True),
    'inverted-last-block-missing-22050': dict(timing=DIRECT, rate=22050, invert=True, drop_last=True, broken=True),
    'from-48000-16bit-stereo-to-44100': dict(timing=DIRECT, rate=48000, bits=16, channels=2, hiss=5,
                                             sox=['rate', '44100']),
}


def make(kind, path):
    k = KINDS[kind]
    blocks = sample_program(k.get('data_blocks', 2), k.get('size', 256))
    raw_rate = k['rate']
    hs = halves(blocks[:-1] if k.get('drop_last') else blocks, k['timing'], hold_high=k.get('hold_high', False),
                cut=k.get('cut', False), click=k.get('click'))
    s = render(hs, raw_rate, k.get('speed', 1.0), k.get('wow', 0.0), k.get('flutter', 0.0))
    if 'tape' in k:
        s, raw_rate = through_sox(s, raw_rate, path, k['tape'])
    if 'lead_hum' in k:
        s = silence_with_hum(k['lead_hum'], raw_rate, 1.0) + s
    s = degrade(s, raw_rate, k.get('hiss', 0), k.get('offset', 0), k.get('hum', 0), k.get('gain', 1.0),
                k.get('invert', False))
    bits, channels = k.get('bits', 8), k.get('channels', 1)
    if 'sox' in k:
        # Rendered at full 16 bits so that sox does the chain's filtering and
        # resampling on the real waveform; the recorder then stores 8 bits.
        raw = path.with_suffix('.raw.wav')
        write_wav(raw, s, raw_rate, 16, 1)
        subprocess.run(['sox', '-R', '-V1', str(raw), '-b', str(bits), '-c', str(channels), str(path)] + k['sox'],
                       check=True)
        raw.unlink()
    else:
        write_wav(path, s, raw_rate, bits, channels)
    return blocks


def whole_blocks_only(got, blocks):
    """Whether got is some of the blocks, each whole, in order."""
    at = 0
    for blk in blocks:
        if got[at:at + len(blk)] == blk:
            at += len(blk)
    return at == len(got)


def main():
    work = Path(sys.argv[1])
    work.mkdir(parents=True, exist_ok=True)
    programs = dict(zip(('tapescribe', 'edgescribe', 'runscribe'), sys.argv[2:5]))
    # The programs keep what they learn from a recording in "wavs" beside
    # themselves: copies in the work folder keep the build's program folder clean.
    home = work / 'programs'
    shutil.rmtree(home, ignore_errors=True)
    home.mkdir()
    for name, exe in programs.items():
        for beside in Path(exe).parent.glob('*.txt'):
            shutil.copy2(beside, home)
        programs[name] = str(shutil.copy2(exe, home / name))
    kinds = sys.argv[5:] or list(KINDS)
    failed = 0
    for kind in kinds:
        wav = work / (kind + '.wav')
        blocks = make(kind, wav)
        expected = b''.join(blocks)
        row = []
        for name, exe in programs.items():
            out = work / (kind + '.' + name + '.bas')
            if out.exists():
                out.unlink()
            run = subprocess.run([exe, '--headless', str(wav), '-o', str(out)], capture_output=True, text=True)
            got = out.read_bytes() if out.exists() else b''
            whole = whole_blocks_only(got, blocks)
            if KINDS[kind].get('broken'):
                # Reported, and only whole blocks written.
                verdict = 'reported (%d of %d bytes)' % (len(got), len(expected))
                wrong = not whole or run.returncode != 1 or 'problem' not in run.stdout
            elif got == expected:
                verdict = 'exact' if run.returncode == 0 else 'exact, but exit %d' % run.returncode
                wrong = run.returncode != 0
            else:
                verdict = '%s (exit %d, %d of %d bytes)' % ('partly' if whole and got else 'not' if whole else 'FOREIGN BYTES',
                                                            run.returncode, len(got), len(expected))
                wrong = name not in KINDS[kind].get('unread', ()) or not whole or run.returncode != 1
            row.append('%s %s%s' % (name, verdict, ' <- WRONG' if wrong else ''))
            failed += wrong
        print('%-36s %s' % (kind, ' | '.join(row)), flush=True)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
