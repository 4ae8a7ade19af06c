#!/usr/bin/env python3
"""Synthesises the game's sound effects as 16-bit mono PCM WAV files into assets/sounds/.

Every sound is made from sine/square/noise voices with simple envelopes, seeded, so running the script again
gives the same files byte for byte. The loops (each car's engine in engines/, the tyre skid, the engine hum) join
end to start without a click, so a source can loop them and bend their pitch: an engine is recorded at idle
(pitch 1) and sounds right up to about pitch 2.6 at top speed. Run from anywhere: python3 tools/make_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


def write(name, samples):
    os.makedirs(os.path.dirname(os.path.join(OUT, name)), exist_ok=True)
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


def lowpass(samples, cutoff):
    """A one-pole low-pass: cutoff 0..1 of the way toward each new sample."""
    out, y = [], 0.0
    for v in samples:
        y += cutoff * (v - y)
        out.append(y)
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) for _ in range(n(seconds))]


def looped(make, seconds, fade=0.05):
    """A loop of `seconds` from a sound made a little longer: its tail is faded into its head, so the end runs
    into the start without a step."""
    total, f = n(seconds), n(fade)
    raw = make(seconds + fade)
    out = raw[:total]
    for i in range(f):
        t = i / f
        out[i] = raw[i] * t + raw[total + i] * (1 - t)
    return out


# Each car's engine: (firing frequency at idle in Hz, even so its half -- the burble -- also fits the loop,
# harmonic weights, burble depth, rasp (filtered noise on each firing), seed).
ENGINES = {
    "Pip": (64, [1.0, 0.35, 0.5, 0.15, 0.3], 0.05, 0.25, 1),      # a little three-pot buzz
    "Zip": (72, [1.0, 0.5, 0.6, 0.3, 0.35, 0.2], 0.0, 0.35, 2),   # a revvy four, raspy
    "Bean": (58, [1.0, 0.6, 0.25, 0.3, 0.1], 0.1, 0.3, 3),        # a chugging buggy
    "Arrow": (52, [1.0, 0.7, 0.45, 0.4, 0.25, 0.2], 0.12, 0.3, 4),  # a sports six
    "Comet": (48, [1.0, 0.45, 0.3, 0.15], 0.05, 0.15, 5),         # a smooth saloon
    "Rocket": (56, [1.0, 0.8, 0.5, 0.45, 0.3, 0.25], 0.2, 0.4, 6),  # a turbo four, hard-edged
    "Brute": (36, [1.0, 0.8, 0.35, 0.3, 0.1], 0.35, 0.35, 7),     # a pickup's lazy V8
    "Titan": (34, [1.0, 0.6, 0.45, 0.2, 0.15], 0.3, 0.25, 8),     # a big diesel
    "Mammoth": (30, [1.0, 0.9, 0.3, 0.25], 0.25, 0.3, 9),         # a van's deep rumble
}


def engine(firing, weights, burble, rasp, seed):
    def make(seconds):
        total = n(seconds)
        grit = lowpass(noise(seconds, seed), 0.25)
        out = []
        for i in range(total):
            t = i / RATE
            tone_v = sum(w * math.sin(2 * math.pi * firing * (k + 1) * t + 0.7 * k) for k, w in enumerate(weights))
            # Each firing is a short pressure pulse; the noise rides on it.
            pulse = (0.5 + 0.5 * math.cos(2 * math.pi * firing * t)) ** 3
            lope = 1 + burble * math.sin(2 * math.pi * firing / 2 * t)
            out.append((0.55 * tone_v / sum(weights) + rasp * grit[i] * pulse * 2.5) * lope)
        return out
    return looped(make, 1.0)


def skid():
    # Tyre squeal: a wavering high tone over hissing rubber, as a loop.
    def make(seconds):
        total = n(seconds)
        hiss = lowpass(noise(seconds, 21), 0.5)
        out, phase = [], 0.0
        for i in range(total):
            t = i / RATE
            f = 1150 + 60 * math.sin(2 * math.pi * 5 * t) + 25 * math.sin(2 * math.pi * 13 * t)
            phase += 2 * math.pi * f / RATE
            squeal = math.sin(phase) + 0.35 * math.sin(2 * phase + 0.4)
            out.append(0.35 * squeal * (0.8 + 0.2 * math.sin(2 * math.pi * 7 * t)) + 0.45 * hiss[i])
        return out
    return looped(make, 1.0, 0.08)


def impact(seconds, low_hz, body, crunch, seed):
    """A hit: a falling thud (low_hz down to half), a crunch of noise, and `body` metallic ring."""
    rng = random.Random(seed)
    total = n(seconds)
    out, low, phase, ring = [], 0.0, 0.0, 0.0
    for i in range(total):
        t = i / RATE
        f = low_hz * (0.5 + 0.5 * math.exp(-t * 12))
        phase += 2 * math.pi * f / RATE
        ring += 2 * math.pi * 430 / RATE
        low += 0.3 * (rng.uniform(-1, 1) - low)
        out.append(math.sin(phase) * math.exp(-t * 10)
                   + crunch * low * math.exp(-t * 28)
                   + body * (math.sin(ring) + 0.5 * math.sin(ring * 2.76)) * math.exp(-t * 14))
    return out


def knockout():
    # "Enemy Kill!": a falling whistle into a boom with a bright chord on top.
    whistle = []
    total = n(0.45)
    phase = 0.0
    for i in range(total):
        t = i / total
        phase += 2 * math.pi * (1600 - 1200 * t) / RATE
        whistle.append(0.35 * math.sin(phase) * envelope(i, total, 0.01, 0.05))
    boom = impact(0.7, 110, 0.1, 0.9, 31)
    chord = mix(tone(784, 0.45, 0.25, "square", 0.005, 0.3), tone(988, 0.45, 0.2, "square", 0.005, 0.3),
                tone(1175, 0.45, 0.18, "square", 0.005, 0.3))
    return sequence(whistle, mix(boom, chord))


def countdown_go():
    # "GO!": the beep an octave up, held, with a rising sweep under it.
    sweep = []
    total = n(0.6)
    phase = 0.0
    for i in range(total):
        t = i / total
        phase += 2 * math.pi * (440 + 440 * t) / RATE
        sweep.append(0.2 * math.sin(phase) * envelope(i, total, 0.01, 0.2))
    return mix(tone(1320, 0.6, 0.45, "square", 0.004, 0.3), tone(2640, 0.6, 0.1, "sine", 0.004, 0.3), sweep)


def click_confirm():
    return sequence(tone(1200, 0.04, 0.5, "sine", 0.001, 0.02), tone(1800, 0.06, 0.5, "sine", 0.001, 0.05))


def click_back():
    return sequence(tone(1500, 0.04, 0.5, "sine", 0.001, 0.02), tone(1000, 0.06, 0.5, "sine", 0.001, 0.05))


def coins_many():
    # A shower of coins for a reward: the coin chime again and again, quicker and higher.
    rng = random.Random(41)
    out = silence(1.2)
    start = 0.0
    for k in range(12):
        pitch = 1.0 + 0.04 * k + rng.uniform(-0.02, 0.02)
        chime = sequence(tone(988 * pitch, 0.05, 0.35, "square", 0.002, 0.01),
                         tone(1319 * pitch, 0.16, 0.35, "square", 0.002, 0.14))
        at = n(start)
        for i, v in enumerate(chime):
            if at + i < len(out):
                out[at + i] += v
        start += 0.09 - 0.004 * k
    return out


def confetti():
    # Party poppers and paper: two pops, then a crackle of tiny snaps over a rustle that fades.
    rng = random.Random(51)
    total = n(1.4)
    rustle = lowpass(noise(1.4, 52), 0.6)
    out = []
    for i in range(total):
        t = i / RATE
        out.append(0.25 * rustle[i] * math.exp(-t * 2.5) * min(1.0, t / 0.05))
    for pop_at in (0.0, 0.12):
        for i in range(n(0.06)):
            t = i / RATE
            k = n(pop_at) + i
            out[k] += (0.9 * math.sin(2 * math.pi * 180 * t) + rng.uniform(-1, 1)) * math.exp(-t * 60)
    for _ in range(70):
        at = n(rng.uniform(0.1, 1.3))
        amp = rng.uniform(0.15, 0.5) * math.exp(-(at / RATE) * 1.5)
        for i in range(n(0.004)):
            if at + i < total:
                out[at + i] += amp * rng.uniform(-1, 1)
    return out


def perfect_start():
    # "Perfect Start!": a quick rising sparkle.
    notes = [1047, 1319, 1568, 2093]
    return mix(sequence(*[tone(f, 0.06, 0.35, "sine", 0.002, 0.03) for f in notes]),
               sequence(silence(0.18), tone(2637, 0.3, 0.2, "sine", 0.002, 0.25)))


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
    for car, params in ENGINES.items():
        write("engines/engine_%s.wav" % car, engine(*params))
    write("skid.wav", skid())
    write("impact_light.wav", impact(0.25, 160, 0.25, 0.6, 61))
    write("impact_heavy.wav", impact(0.6, 80, 0.45, 1.0, 62))
    write("knockout.wav", knockout())
    write("countdown_go.wav", countdown_go())
    write("click_confirm.wav", click_confirm())
    write("click_back.wav", click_back())
    write("coins_many.wav", coins_many())
    write("confetti.wav", confetti())
    write("perfect_start.wav", perfect_start())


if __name__ == "__main__":
    main()
