#!/usr/bin/env python3
"""Writes the notification chime, resources/Data/Sound/NewFeed.wav.

Three rising notes of an E major triad, each a few sine partials with a soft attack and an
exponential decay, overlapping like struck bells. 16-bit mono PCM at 44100 samples per second,
peak well below full scale. Only arithmetic: the same file comes out on every run.
"""

import math
import pathlib
import struct
import sys
import wave

RATE = 44100
LENGTH_S = 0.8
PEAK = 0.6  # of full scale: headroom, and quiet beside other desktop sounds

# (start in seconds, frequency in Hz, loudness)
NOTES = [
    (0.00, 659.25, 1.0),   # E5
    (0.11, 830.61, 0.9),   # G#5
    (0.22, 987.77, 0.85),  # B5
]
# (multiple of the fundamental, loudness, decay time factor): the upper partials die away sooner.
PARTIALS = [
    (1.0, 1.0, 1.0),
    (2.0, 0.35, 0.6),
    (3.0, 0.12, 0.4),
]
ATTACK_S = 0.006
DECAY_S = 0.16
FADE_OUT_S = 0.08


def note_sample(t, frequency, loudness):
    if t < 0.0:
        return 0.0
    attack = 0.5 - 0.5 * math.cos(math.pi * t / ATTACK_S) if t < ATTACK_S else 1.0
    value = 0.0
    for multiple, partial_loudness, decay_factor in PARTIALS:
        decay = math.exp(-t / (DECAY_S * decay_factor))
        value += partial_loudness * decay * math.sin(2.0 * math.pi * frequency * multiple * t)
    return loudness * attack * value


def samples():
    count = int(RATE * LENGTH_S)
    fade_start = count - int(RATE * FADE_OUT_S)
    raw = []
    for index in range(count):
        t = index / RATE
        value = sum(note_sample(t - start, frequency, loudness) for start, frequency, loudness in NOTES)
        if index >= fade_start:
            # A raised-cosine tail so the sound ends on silence, without a click.
            value *= 0.5 + 0.5 * math.cos(math.pi * (index - fade_start) / (count - fade_start))
        raw.append(value)
    scale = PEAK / max(abs(value) for value in raw)
    return [round(value * scale * 32767) for value in raw]


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    target = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources/Data/Sound/NewFeed.wav"
    target.parent.mkdir(parents=True, exist_ok=True)
    frames = b"".join(struct.pack("<h", value) for value in samples())
    with wave.open(str(target), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    print(f"{target}: {len(frames) // 2} frames")


if __name__ == "__main__":
    main()
