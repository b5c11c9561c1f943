#!/usr/bin/env python3
"""Writes the game's small synthesised sounds (16-bit mono WAV) into content/audio/.

Usage: tools/make_sounds.py [OUTPUT_DIR]
Every sound is made here from sine and noise generators, so the files carry no outside licence.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def envelope(i, n, attack=0.005, release=0.05):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / (release * RATE)) if release > 0 else 1.0
    return a * max(0.0, r)


def tone(freq, seconds, volume=0.5, shape="sine", attack=0.005, release=0.05, slide=0.0):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq + slide * i / max(1, n)
        phase += 2 * math.pi * f / RATE
        if shape == "square":
            s = 1.0 if math.sin(phase) >= 0 else -1.0
            s *= 0.4
        elif shape == "triangle":
            s = 2 / math.pi * math.asin(math.sin(phase))
        else:
            s = math.sin(phase)
        out.append(s * volume * envelope(i, n, attack, release))
    return out


def mix(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0) + (b[i] if i < len(b) else 0) for i in range(n)]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples)
        w.writeframes(frames)


def note(n):
    # MIDI note number to frequency
    return 440.0 * 2 ** ((n - 69) / 12)


def music():
    # Four bars at 120 bpm (8 s) over C - Am - F - G; every note ends before its slot so the loop is seamless.
    beat = 0.5
    chords = [(48, [60, 64, 67, 72]), (45, [57, 60, 64, 69]), (41, [53, 57, 60, 65]), (43, [55, 59, 62, 67])]
    melody = [72, 74, 76, 79, 76, 74, 72, 69, 69, 72, 77, 76, 74, 72, 74, 71]
    bass_line, lead_line = [], []
    for bar, (root, arp) in enumerate(chords):
        for b in range(4):
            bass_line += tone(note(root), beat, 0.28, "triangle", 0.01, 0.08)
        for k in range(8):
            lead_line += tone(note(arp[k % 4]), beat / 2, 0.10, "square", 0.005, 0.05)
    melody_line = []
    for m in melody:
        melody_line += tone(note(m), beat, 0.22, "sine", 0.02, 0.2)
    return mix(mix(bass_line, lead_line), melody_line)


def button_click():
    return tone(1800, 0.04, 0.5, "sine", 0.001, 0.03, slide=-900)


def add_attribute():
    return concat(tone(note(72), 0.08, 0.4), tone(note(76), 0.08, 0.4), tone(note(79), 0.16, 0.4, release=0.1))


def unlock_skin():
    notes = [67, 72, 76, 79, 84]
    return concat(*[tone(note(n), 0.09, 0.35, "triangle") for n in notes[:-1]],
                  tone(note(notes[-1]), 0.35, 0.4, "triangle", release=0.3))


def add_money():
    rnd = random.Random(7)
    coin = concat(tone(note(88), 0.05, 0.35, "square"), tone(note(93), 0.18, 0.35, "square", release=0.15))
    shimmer = [rnd.uniform(-1, 1) * 0.05 * envelope(i, 4000, 0.001, 0.15) for i in range(4000)]
    return mix(coin, shimmer)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "audio")
    os.makedirs(out, exist_ok=True)
    for name, make in [("Music", music), ("buttonClick", button_click), ("addAttribute", add_attribute),
                       ("unlockSkin", unlock_skin), ("addmoney", add_money)]:
        write(os.path.join(out, name + ".wav"), make())
        print("wrote", os.path.join(out, name + ".wav"))


if __name__ == "__main__":
    main()
