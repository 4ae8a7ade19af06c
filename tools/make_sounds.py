#!/usr/bin/env python3
"""Synthesises the game's sound effects as 16-bit mono PCM WAV files into assets/sounds/.

Every sound is made from sine/square/noise voices with simple envelopes, seeded, so running the script again
gives the same files byte for byte. Run from anywhere: python3 tools/make_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = 0.9 / peak if peak > 0.9 else 1.0
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def n(seconds):
    return int(seconds * RATE)


def envelope(i, total, attack=0.005, release=0.05):
    t = i / RATE
    length = total / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freq, seconds, volume=0.6, shape="sine", attack=0.005, release=0.05):
    total = n(seconds)
    out = []
    phase = 0.0
    for i in range(total):
        phase += 2 * math.pi * freq / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 0.6 if math.sin(phase) >= 0 else -0.6
        else:  # triangle
            v = 2 / math.pi * math.asin(math.sin(phase))
        out.append(v * volume * envelope(i, total, attack, release))
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(length)]


def sequence(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def silence(seconds):
    return [0.0] * n(seconds)


def engine_hum():
    # A seamless loop: every partial completes whole cycles in one second.
    total = n(1.0)
    out = []
    for i in range(total):
        t = i / RATE
        wobble = 1 + 0.15 * math.sin(2 * math.pi * 6 * t)
        v = (0.5 * math.sin(2 * math.pi * 55 * t) + 0.3 * math.sin(2 * math.pi * 110 * t + 0.5)
             + 0.15 * math.sin(2 * math.pi * 165 * t + 1.0) + 0.08 * math.sin(2 * math.pi * 330 * t))
        out.append(0.7 * v * wobble)
    return out


def countdown_beep():
    # The "3, 2, 1" beep; played at pitch 1.5 it is the higher "GO!".
    return mix(tone(660, 0.25, 0.5, "square", 0.004, 0.08), tone(1320, 0.25, 0.15, "sine", 0.004, 0.08))


def boost_whoosh():
    rng = random.Random(7)
    total = n(0.8)
    out = []
    low = 0.0
    for i in range(total):
        t = i / total
        # Noise through a low-pass filter whose cut-off sweeps up, then fades out.
        cutoff = 0.02 + 0.3 * t
        low += cutoff * (rng.uniform(-1, 1) - low)
        amp = math.sin(math.pi * t) ** 1.5
        out.append(low * amp * 3.0)
    return out


def crash_thump():
    rng = random.Random(11)
    total = n(0.45)
    out = []
    low = 0.0
    for i in range(total):
        t = i / RATE
        decay = math.exp(-t * 9)
        freq = 90 * math.exp(-t * 4) + 40
        body = math.sin(2 * math.pi * freq * t)
        low += 0.15 * (rng.uniform(-1, 1) - low)
        out.append((0.8 * body + 0.9 * low * math.exp(-t * 20)) * decay)
    return out


def coin():
    return sequence(tone(988, 0.07, 0.5, "square", 0.002, 0.01), tone(1319, 0.25, 0.5, "square", 0.002, 0.2))


def click():
    return tone(1800, 0.03, 0.6, "sine", 0.001, 0.025)


def win_jingle():
    notes = [(523, 0.12), (659, 0.12), (784, 0.12), (1047, 0.35)]
    melody = sequence(*[tone(f, d, 0.45, "triangle", 0.005, 0.04) for f, d in notes])
    harmony = sequence(silence(0.36), tone(659, 0.35, 0.25, "triangle", 0.005, 0.15))
    return mix(melody, harmony)


def lose_sound():
    notes = [(392, 0.18), (370, 0.18), (349, 0.18), (330, 0.5)]
    return sequence(*[tone(f, d, 0.45, "triangle", 0.005, 0.08) for f, d in notes])


def main():
    os.makedirs(OUT, exist_ok=True)
    write("engine_hum.wav", engine_hum())
    write("countdown_beep.wav", countdown_beep())
    write("boost_whoosh.wav", boost_whoosh())
    write("crash_thump.wav", crash_thump())
    write("coin.wav", coin())
    write("click.wav", click())
    write("win_jingle.wav", win_jingle())
    write("lose.wav", lose_sound())


if __name__ == "__main__":
    main()
