#!/usr/bin/python3
# velthorn content tool: renders the game's music and ambient loops.
# Copyright (C) the velthorn developers. GPL-3.0-or-later.
"""Render the music pieces and ambient loops and encode them as Ogg Vorbis.

Everything is synthesised here with numpy: additive pads, bells and plucks,
a bass drone, and noise shaped in the frequency domain.  Every sound is
rendered onto a circle of exactly the loop's length: note tails that run
past the end are folded back onto the start, noise is made by an inverse
FFT over the loop length (so it is periodic by construction), every slow
modulation completes a whole number of cycles, and the reverb is a
circular convolution.  The last sample therefore runs straight into the
first and the loops repeat without a seam.  Random choices come from one
generator with a fixed seed per piece, and oggenc is given a fixed stream
serial number, so two runs write the same files.

Needs python3-numpy and oggenc (vorbis-tools).

Usage:
    /usr/bin/python3 tools/content/synth.py [--out game/_/audio] [--wav-only DIR]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100
TAU = 2.0 * np.pi


def midi(n):
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


class Loop:
    """A stereo buffer that wraps: whatever is added past the end lands at
    the start."""

    def __init__(self, seconds):
        self.n = int(round(seconds * RATE))
        self.buf = np.zeros((2, self.n))

    def add(self, start_s, mono, pan=0.0, gain=1.0):
        start = int(round(start_s * RATE)) % self.n
        idx = (start + np.arange(len(mono))) % self.n
        left = gain * np.sqrt(0.5 * (1.0 - pan))
        right = gain * np.sqrt(0.5 * (1.0 + pan))
        np.add.at(self.buf[0], idx, mono * left)
        np.add.at(self.buf[1], idx, mono * right)

    def t(self):
        return np.arange(self.n) / RATE


def envelope(n, attack, release, sustain_end=None):
    """Linear attack, flat sustain, raised-cosine release to zero."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    env = np.ones(n)
    env[:a] = np.linspace(0.0, 1.0, a)
    if r < n:
        env[n - r:] = 0.5 * (1.0 + np.cos(np.linspace(0.0, np.pi, r)))
    return env


def pad(freq, dur, rng, bright=0.5):
    """Three slightly detuned additive voices with soft harmonics."""
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for detune in (-0.0025, 0.0, 0.0031):
        f = freq * (1.0 + detune)
        for h in range(1, 9):
            if f * h > 9000:
                break
            amp = (1.0 / h) * bright ** (h - 1)
            out += amp * np.sin(TAU * f * h * t + rng.uniform(0, TAU))
    return out * envelope(n, dur * 0.35, dur * 0.4) / 3.0


def bell(freq, dur, rng):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for ratio, amp, decay in ((1.0, 1.0, 1.6), (2.76, 0.45, 0.9), (5.4, 0.25, 0.5), (8.93, 0.12, 0.3)):
        out += amp * np.sin(TAU * freq * ratio * t + rng.uniform(0, TAU)) * np.exp(-t / decay)
    return out * envelope(n, 0.004, 0.2)


def pluck(freq, dur, rng):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for h in range(1, 10):
        if freq * h > 10000:
            break
        out += (0.8 ** h) * np.sin(TAU * freq * h * t + rng.uniform(0, TAU)) * np.exp(-t * (1.5 + h * 1.2))
    return out * envelope(n, 0.003, 0.1)


def drone(loop, freq, gain, wobble_cycles, rng):
    """A low drone over the whole loop, breathing a whole number of times."""
    t = loop.t()
    length = loop.n / RATE
    lfo = 0.75 + 0.25 * np.sin(TAU * wobble_cycles * t / length + rng.uniform(0, TAU))
    mono = np.zeros(loop.n)
    for h, amp in ((1, 1.0), (2, 0.35), (3, 0.12)):
        # whole cycles per loop keep the drone continuous at the seam
        f = round(freq * h * length) / length
        mono += amp * np.sin(TAU * f * t + rng.uniform(0, TAU))
    loop.add(0.0, mono * lfo, 0.0, gain)


def periodic_noise(n, rng, shape):
    """Noise of exactly n samples that repeats seamlessly, with the power
    spectrum given by shape(frequencies in Hz)."""
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    mag = shape(freqs)
    spec = mag * np.exp(1j * rng.uniform(0, TAU, len(freqs)))
    spec[0] = 0.0
    out = np.fft.irfft(spec, n)
    return out / (np.max(np.abs(out)) + 1e-12)


def reverb(loop, seconds, wet, rng):
    """Circular convolution with a decaying noise tail, per channel."""
    n = loop.n
    m = int(seconds * RATE)
    t = np.arange(m) / RATE
    for ch in range(2):
        ir = rng.normal(0.0, 1.0, m) * np.exp(-t * 6.9 / seconds)
        ir[: int(0.012 * RATE)] = 0.0  # a short pre-delay
        ir /= np.sqrt(np.sum(ir ** 2))
        padded = np.zeros(n)
        padded[:m] = ir
        tail = np.fft.irfft(np.fft.rfft(loop.buf[ch]) * np.fft.rfft(padded), n)
        loop.buf[ch] = loop.buf[ch] * (1.0 - wet) + tail * wet * 2.0


def finish(loop, peak_db):
    peak = np.max(np.abs(loop.buf))
    return loop.buf * (10 ** (peak_db / 20.0) / (peak + 1e-12))


# --------------------------------------------------------------------------
# Music


def music_drift():
    """Slow pads over a D-major-ish progression with a few high bells."""
    rng = np.random.default_rng(1001)
    loop = Loop(48.0)
    chords = [(50, 57, 62, 66, 69), (47, 54, 59, 62, 66), (43, 50, 55, 59, 62), (45, 52, 57, 61, 64)]
    for k, chord in enumerate(chords):
        for j, note in enumerate(chord):
            loop.add(k * 12.0 - 1.5, pad(midi(note), 15.0, rng, 0.45), pan=(j - 2) * 0.25, gain=0.22)
    scale = [74, 76, 78, 81, 83, 86]
    for beat in range(16):
        if rng.uniform() < 0.55:
            loop.add(beat * 3.0 + 0.5, bell(midi(scale[rng.integers(len(scale))]), 4.0, rng),
                     pan=rng.uniform(-0.6, 0.6), gain=0.16)
    drone(loop, midi(38), 0.20, 4, rng)
    reverb(loop, 3.5, 0.45, rng)
    return finish(loop, -3.0)


def music_lanterns():
    """A soft plucked arpeggio at 96 beats a minute over a warm pad."""
    rng = np.random.default_rng(2002)
    bpm = 96.0
    beat = 60.0 / bpm
    loop = Loop(64 * beat)  # sixteen bars of four beats: 40 seconds
    chords = [(57, 60, 64, 67), (53, 57, 60, 64), (48, 52, 55, 60), (55, 59, 62, 67)]
    for bar in range(16):
        chord = chords[(bar // 2) % 4]
        if bar % 2 == 0:
            for j, note in enumerate(chord):
                loop.add(bar * 4 * beat - 0.5, pad(midi(note - 12), 8 * beat + 1.5, rng, 0.35),
                         pan=(j - 1.5) * 0.3, gain=0.14)
        pattern = [0, 2, 1, 3, 2, 1, 3, 2]
        for e, idx in enumerate(pattern):
            note = chord[idx] + (12 if (bar % 4 == 3 and e >= 6) else 0)
            loop.add((bar * 4 + e * 0.5) * beat, pluck(midi(note + 12), 1.6, rng),
                     pan=0.45 * np.sin(e * 0.8), gain=0.18 if e % 2 == 0 else 0.13)
    drone(loop, midi(45), 0.10, 8, rng)
    reverb(loop, 2.5, 0.35, rng)
    return finish(loop, -3.0)


def music_undertow():
    """A dark drone with slow bells in a minor mode, 75 beats a minute."""
    rng = np.random.default_rng(3003)
    beat = 60.0 / 75.0
    loop = Loop(60 * beat)  # 48 seconds
    drone(loop, midi(33), 0.35, 3, rng)
    drone(loop, midi(40), 0.18, 5, rng)
    for k, chord in enumerate([(57, 60, 64), (55, 59, 62), (53, 57, 60), (52, 55, 59)]):
        for j, note in enumerate(chord):
            loop.add(k * 15 * beat - 1.0, pad(midi(note), 15 * beat + 2.5, rng, 0.3),
                     pan=(j - 1) * 0.4, gain=0.12)
    melody = [69, 72, 71, 67, 69, 64, 65, 62, 64, 69, 67, 72, 71, 69, 64, 65]
    for k, note in enumerate(melody):
        if k % 4 != 3:
            loop.add((k * 3.75 + 0.5) * beat, bell(midi(note), 5.0, rng), pan=rng.uniform(-0.5, 0.5), gain=0.17)
    reverb(loop, 4.5, 0.5, rng)
    return finish(loop, -3.0)


# --------------------------------------------------------------------------
# Ambient loops


def ambient_wind():
    """Band-passed noise whose colour and level drift in whole cycles."""
    rng = np.random.default_rng(4004)
    loop = Loop(30.0)
    t = loop.t()
    for ch in range(2):
        low = periodic_noise(loop.n, rng, lambda f: 1.0 / (1.0 + (f / 320.0) ** 2) * (f > 30))
        high = periodic_noise(loop.n, rng, lambda f: np.exp(-((f - 900.0) / 450.0) ** 2))
        gust = 0.55 + 0.45 * np.sin(TAU * 3 * t / 30.0 + ch * 0.9 + rng.uniform(0, TAU)) ** 2
        whistle = 0.3 + 0.7 * np.sin(TAU * 2 * t / 30.0 + rng.uniform(0, TAU)) ** 4
        loop.buf[ch] = low * gust * 0.8 + high * whistle * 0.25
    return finish(loop, -6.0)


def ambient_drips():
    """Water dripping in a cave: short pitched blips over a faint rumble."""
    rng = np.random.default_rng(5005)
    loop = Loop(30.0)
    rumble = periodic_noise(loop.n, rng, lambda f: np.exp(-f / 90.0) * (f > 20))
    loop.add(0.0, rumble, 0.0, 0.12)
    t = 0.3
    while t < 30.0:
        freq = rng.uniform(900.0, 2200.0)
        dur = 0.12
        s = np.arange(int(dur * RATE)) / RATE
        sweep = freq * (1.0 + 0.8 * np.exp(-s * 40.0))  # the pitch drops as the drop lands
        blip = np.sin(TAU * np.cumsum(sweep) / RATE) * np.exp(-s * 35.0)
        loop.add(t, blip, pan=rng.uniform(-0.8, 0.8), gain=rng.uniform(0.25, 0.6))
        t += rng.uniform(0.4, 2.2)
    reverb(loop, 2.8, 0.6, rng)
    return finish(loop, -6.0)


def ambient_hum():
    """A deep machine hum with slowly beating partials and a soft hiss."""
    rng = np.random.default_rng(6006)
    loop = Loop(30.0)
    t = loop.t()
    length = 30.0
    for ch in range(2):
        mono = np.zeros(loop.n)
        for f0, amp in ((55.0, 1.0), (110.0, 0.5), (165.0, 0.22), (220.0, 0.12), (330.0, 0.05)):
            f = round(f0 * length) / length
            beat = round((0.05 + 0.03 * ch) * length) / length
            mono += amp * np.sin(TAU * f * t + rng.uniform(0, TAU)) * (0.8 + 0.2 * np.sin(TAU * beat * t))
        hiss = periodic_noise(loop.n, rng, lambda f: np.exp(-((f - 3000.0) / 1500.0) ** 2))
        loop.buf[ch] = mono + hiss * 0.04
    return finish(loop, -12.0)


PIECES = {
    "musics/drift": music_drift,
    "musics/lanterns": music_lanterns,
    "musics/undertow": music_undertow,
    "sounds/ambients/wind": ambient_wind,
    "sounds/ambients/drips": ambient_drips,
    "sounds/ambients/hum": ambient_hum,
}


def write_wav(path, stereo):
    pcm = np.clip(np.round(stereo.T * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "game", "_", "audio"))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=default_out, help="audio directory to write the .ogg files into")
    ap.add_argument("--wav-only", help="write WAV files into this directory instead of encoding")
    ap.add_argument("--quality", default="3", help="oggenc quality")
    ap.add_argument("only", nargs="*", help="names of the pieces to render (default all)")
    args = ap.parse_args(argv)

    for name, make in PIECES.items():
        if args.only and os.path.basename(name) not in args.only:
            continue
        stereo = make()
        if args.wav_only:
            os.makedirs(args.wav_only, exist_ok=True)
            write_wav(os.path.join(args.wav_only, os.path.basename(name) + ".wav"), stereo)
            continue
        target = os.path.join(args.out, name + ".ogg")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "piece.wav")
            write_wav(wav, stereo)
            subprocess.run(["oggenc", "--quiet", "--serial", "1", "-q", args.quality,
                            "-o", target, wav], check=True)
        print("%s: %.1f s, %d bytes" % (target, stereo.shape[1] / RATE, os.path.getsize(target)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
