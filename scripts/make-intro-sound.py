#!/usr/bin/env python3
"""Renders the program's intro sound, data/files/BEETH5.WAV: a short phrase of our own
(a rising piano arpeggio answered by a held string chord under a trumpet call), played by
FluidSynth with the General MIDI SoundFont and stored as 22,050 Hz mono 16-bit PCM.

Run it again only to change the sound; the result is committed."""
import array
import os
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "files", "BEETH5.WAV")
SOUNDFONTS = ["/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"]
TPQ = 480  # ticks per quarter note; 120 beats per minute


def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def phrase():
    """(tick, message bytes) events."""
    ev = []

    def note(t, ch, key, dur, vel):
        ev.append((t, bytes([0x90 | ch, key, vel])))
        ev.append((t + dur, bytes([0x80 | ch, key, 0])))

    ev.append((0, bytes([0xC0, 0])))    # piano
    ev.append((0, bytes([0xC1, 48])))   # strings
    ev.append((0, bytes([0xC2, 56])))   # trumpet
    ev.append((0, bytes([0xB1, 7, 90])))
    ev.append((0, bytes([0xB2, 7, 100])))
    # Rising arpeggio, an eighth apart, each held to the end.
    arpeggio = [48, 52, 55, 60, 64, 67, 72]
    for i, key in enumerate(arpeggio):
        note(i * TPQ // 3, 0, key, 7 * TPQ // 3 + 4 * TPQ - i * TPQ // 3, 70 + 6 * i)
    start = 7 * TPQ // 3
    # Held string chord (C major, with a suspended fourth resolving).
    for key in (48, 55, 60, 64):
        note(start, 1, key, 4 * TPQ, 80)
    note(start, 1, 65, TPQ, 70)
    # Trumpet call: G, C, E, G (long).
    for t, key, dur in ((0, 67, TPQ // 2), (TPQ // 2, 72, TPQ // 2), (TPQ, 76, TPQ // 2),
                        (3 * TPQ // 2, 79, 5 * TPQ // 2)):
        note(start + t, 2, key, dur, 100)
    ev.sort(key=lambda e: (e[0], e[1][0] & 0xF0 == 0x90))
    return ev


def midi_file():
    track = bytearray()
    track += var_len(0) + b"\xFF\x51\x03" + (500000).to_bytes(3, "big")
    last = 0
    for tick, msg in phrase():
        track += var_len(tick - last) + msg
        last = tick
    track += var_len(TPQ) + b"\xFF\x2F\x00"
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, TPQ) +
            b"MTrk" + struct.pack(">I", len(track)) + bytes(track))


def main():
    soundfont = next((f for f in SOUNDFONTS if os.path.exists(f)), None)
    if not soundfont:
        sys.exit("no General MIDI SoundFont found")
    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, "intro.mid")
        raw = os.path.join(tmp, "intro.wav")
        with open(mid, "wb") as f:
            f.write(midi_file())
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.9", "-r", "22050", "-O", "s16",
                        "-F", raw, soundfont, mid], check=True)
        with wave.open(raw, "rb") as w:
            channels, rate = w.getnchannels(), w.getframerate()
            frames = array.array("h", w.readframes(w.getnframes()))
    mono = array.array("h", (
        (frames[i] + frames[i + 1]) // 2 for i in range(0, len(frames) - 1, channels)))
    # Trim to 4.5 seconds with a short fade-out, normalise to -3 dBFS.
    mono = mono[: int(rate * 4.5)]
    peak = max(1, max(abs(s) for s in mono))
    gain = 0.708 * 32767 / peak
    fade = int(rate * 0.4)
    out = array.array("h", mono)
    for i, s in enumerate(mono):
        g = gain * (min(1.0, (len(mono) - i) / fade))
        out[i] = max(-32768, min(32767, int(s * g)))
    with wave.open(OUT, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(out.tobytes())
    print(f"{OUT}: {len(out) / rate:.2f} s, {rate} Hz mono 16-bit")


if __name__ == "__main__":
    main()
