#!/usr/bin/python3
# velthorn content tool: renders the game's music and ambient loops.
# Copyright (C) the velthorn developers. GPL-3.0-or-later.
"""Render the music pieces, ambient loops and sound effects as Ogg Vorbis.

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

The effects (what a turn, a step, a split and the rest sound like) are
short one-shots, not loops: each is rendered on a plain buffer that ends
in silence, and scaled to a loudness measured against the music's (see
`EFFECT_LEVELS`), so that the sounds heard on every key press sit under the
music and the rare ones (a solved maze, the ending) stand out a little.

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
    spectrum = mag * np.exp(1j * rng.uniform(0, TAU, len(freqs)))
    spectrum[0] = 0.0
    out = np.fft.irfft(spectrum, n)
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




# --------------------------------------------------------------------------
# Effects: short one-shots, each ending in silence


class Shot:
    """A stereo buffer of fixed length with no wrap: a one-shot."""

    def __init__(self, seconds):
        self.n = int(round(seconds * RATE))
        self.buf = np.zeros((2, self.n))

    def add(self, start_s, mono, pan=0.0, gain=1.0):
        start = int(round(start_s * RATE))
        mono = mono[: max(0, self.n - start)]
        left = gain * np.sqrt(0.5 * (1.0 - pan))
        right = gain * np.sqrt(0.5 * (1.0 + pan))
        self.buf[0, start:start + len(mono)] += mono * left
        self.buf[1, start:start + len(mono)] += mono * right


def glide(f0, f1, dur, decay, shape=1.0):
    """A sine whose pitch moves from f0 to f1 (exponentially), dying away
    with the time constant `decay`."""
    n = int(dur * RATE)
    s = np.arange(n) / RATE
    freq = f0 * (f1 / f0) ** ((s / dur) ** shape)
    tone = np.sin(TAU * np.cumsum(freq) / RATE)
    return tone * np.exp(-s / decay) * envelope(n, 0.002, min(0.05, dur / 4))


def noise_burst(dur, rng, centre, width, decay):
    """Band-passed noise dying away: the body of a knock or a brush."""
    n = int(dur * RATE)
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    spectrum = np.exp(-((freqs - centre) / width) ** 2) * np.exp(1j * rng.uniform(0, TAU, len(freqs)))
    out = np.fft.irfft(spectrum, n)
    out /= np.max(np.abs(out)) + 1e-12
    s = np.arange(n) / RATE
    return out * np.exp(-s / decay) * envelope(n, 0.001, min(0.03, dur / 4))


def tail(shot, seconds, wet, rng):
    """A short room on a one-shot: linear convolution, cut to the buffer."""
    m = int(seconds * RATE)
    t = np.arange(m) / RATE
    for ch in range(2):
        ir = rng.normal(0.0, 1.0, m) * np.exp(-t * 6.9 / seconds)
        ir /= np.sqrt(np.sum(ir ** 2))
        wetted = np.convolve(shot.buf[ch], ir)[: shot.n]
        shot.buf[ch] = shot.buf[ch] * (1.0 - wet) + wetted * wet
    # The room dies out before the end: the last 20 ms fade to nothing.
    fade = int(0.02 * RATE)
    shot.buf[:, -fade:] *= np.linspace(1.0, 0.0, fade)


def tone_and_air(seed, seconds, tone, tone_gain, air, air_gain):
    """A falling tone (glide's arguments) with a burst of band-passed noise
    (noise_burst's, after the generator) over it, both from the start."""
    rng = np.random.default_rng(seed)
    shot = Shot(seconds)
    shot.add(0.0, glide(*tone), gain=tone_gain)
    shot.add(0.0, noise_burst(air[0], rng, *air[1:]), gain=air_gain)
    return shot


def effect_turn():
    """A light wooden tick: the mass turns where it stands."""
    return tone_and_air(7001, 0.12, (1400.0, 1100.0, 0.08, 0.018), 0.7,
                        (0.05, 3000.0, 900.0, 0.008), 0.35).buf


def effect_step():
    """A soft low thump with a brush of air: everything moves one cell."""
    return tone_and_air(7002, 0.22, (180.0, 95.0, 0.2, 0.06), 0.9,
                        (0.16, 700.0, 400.0, 0.04), 0.3).buf


def effect_wall():
    """A dull knock: mass meets a wall and stays where it was."""
    shot = tone_and_air(7003, 0.2, (95.0, 60.0, 0.16, 0.045), 1.0,
                        (0.12, 260.0, 160.0, 0.025), 0.6)
    shot.add(0.004, glide(420.0, 300.0, 0.05, 0.012), gain=0.25)
    return shot.buf


def effect_split():
    """One tone parting into two, one to each side: the splitter shares."""
    rng = np.random.default_rng(7004)
    shot = Shot(0.5)
    shot.add(0.0, pluck(midi(76), 0.12, rng), gain=0.5)
    shot.add(0.07, glide(midi(76), midi(72), 0.35, 0.12, 0.5), pan=-0.7, gain=0.5)
    shot.add(0.07, glide(midi(76), midi(79), 0.35, 0.12, 0.5), pan=0.7, gain=0.5)
    tail(shot, 0.25, 0.25, rng)
    return shot.buf


def effect_chasm():
    """A falling tone into a low rumble: mass lost to a chasm."""
    rng = np.random.default_rng(7005)
    shot = Shot(0.75)
    shot.add(0.0, glide(520.0, 70.0, 0.6, 0.3, 0.7), gain=0.7)
    shot.add(0.15, noise_burst(0.55, rng, 120.0, 80.0, 0.18), gain=0.5)
    tail(shot, 0.3, 0.2, rng)
    return shot.buf


def effect_free():
    """A rising pair of bells: mass goes out by an exit."""
    rng = np.random.default_rng(7006)
    shot = Shot(0.8)
    shot.add(0.0, bell(midi(81), 0.7, rng), pan=-0.2, gain=0.45)
    shot.add(0.09, bell(midi(88), 0.7, rng), pan=0.2, gain=0.4)
    tail(shot, 0.35, 0.3, rng)
    return shot.buf


def blip(f0, f1):
    shot = Shot(0.14)
    shot.add(0.0, glide(f0, f1, 0.12, 0.05), gain=0.6)
    return shot.buf


def effect_undo():
    """A short blip falling back: a move taken back."""
    return blip(720.0, 430.0)


def effect_redo():
    """The same blip rising: a move played again."""
    return blip(430.0, 720.0)


def effect_solved():
    """A major arpeggio of bells over a warm chord: the par is reached."""
    rng = np.random.default_rng(7009)
    shot = Shot(2.0)
    for k, note in enumerate((72, 76, 79, 84)):
        shot.add(k * 0.11, bell(midi(note), 1.6, rng), pan=(k - 1.5) * 0.3, gain=0.35)
    for j, note in enumerate((60, 64, 67)):
        shot.add(0.3, pad(midi(note), 1.6, rng, 0.4), pan=(j - 1) * 0.4, gain=0.25)
    tail(shot, 0.8, 0.3, rng)
    return shot.buf


def effect_ending():
    """Three rising chords and a high bell run: the campaign is played."""
    rng = np.random.default_rng(7010)
    shot = Shot(4.5)
    for k, chord in enumerate(((60, 64, 67), (65, 69, 72), (67, 71, 74, 79))):
        for j, note in enumerate(chord):
            shot.add(k * 0.7, pad(midi(note), 2.2 if k < 2 else 3.3, rng, 0.45),
                     pan=(j - 1) * 0.35, gain=0.22)
    for k, note in enumerate((79, 83, 86, 91)):
        shot.add(2.1 + k * 0.14, bell(midi(note), 2.0, rng), pan=(k - 1.5) * 0.35, gain=0.3)
    tail(shot, 1.2, 0.35, rng)
    return shot.buf


def rms_db(stereo):
    """Loudness as RMS in dB full scale over the part louder than -60 dBFS
    (a one-shot's silent end does not make it quieter)."""
    mono = np.sqrt(0.5 * (stereo[0] ** 2 + stereo[1] ** 2))
    frame = RATE // 100
    usable = len(mono) // frame * frame
    blocks = np.sqrt(np.mean(mono[:usable].reshape(-1, frame) ** 2, axis=1))
    loud = blocks[blocks > 10 ** (-60 / 20.0)]
    if len(loud) == 0:
        return -120.0
    return 20.0 * np.log10(np.sqrt(np.mean(loud ** 2)) + 1e-12)


# The loudness of each effect against the music's (its RMS over the part
# that sounds, in dB): the sounds of every key press lie well under the
# music, the events a player waits for nearer to it. Every effect's peak is
# held at -1 dBFS or below.
MUSIC_RMS_DB = -17.0  # the three pieces measure -16.8, -18.2 and -15.9
EFFECT_LEVELS = {
    "turn": -12.0,
    "step": -10.0,
    "wall": -8.0,
    "undo": -12.0,
    "redo": -12.0,
    "split": -6.0,
    "chasm": -5.0,
    "free": -4.0,
    "solved": -2.0,
    "ending": -2.0,
}


def level_effect(name, stereo):
    gain = 10 ** ((MUSIC_RMS_DB + EFFECT_LEVELS[name] - rms_db(stereo)) / 20.0)
    peak = np.max(np.abs(stereo)) * gain
    cap = 10 ** (-1.0 / 20.0)
    if peak > cap:
        gain *= cap / peak
    return stereo * gain


def effect(name, make):
    return lambda: level_effect(name, make())


PIECES = {
    "musics/drift": music_drift,
    "musics/lanterns": music_lanterns,
    "musics/undertow": music_undertow,
    "sounds/ambients/wind": ambient_wind,
    "sounds/ambients/drips": ambient_drips,
    "sounds/ambients/hum": ambient_hum,
    "sounds/effects/turn": effect("turn", effect_turn),
    "sounds/effects/step": effect("step", effect_step),
    "sounds/effects/wall": effect("wall", effect_wall),
    "sounds/effects/split": effect("split", effect_split),
    "sounds/effects/chasm": effect("chasm", effect_chasm),
    "sounds/effects/free": effect("free", effect_free),
    "sounds/effects/undo": effect("undo", effect_undo),
    "sounds/effects/redo": effect("redo", effect_redo),
    "sounds/effects/solved": effect("solved", effect_solved),
    "sounds/effects/ending": effect("ending", effect_ending),
}


def write_wav(path, stereo):
    pcm = np.clip(np.round(stereo.T * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        frames = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
        return frames.reshape(-1, w.getnchannels()).T / 32768.0


def measure(out):
    """Peak and RMS (dBFS) of every shipped piece, decoded from its file."""
    print("%-28s %8s %8s %8s" % ("piece", "seconds", "peak dB", "RMS dB"))
    for name in PIECES:
        path = os.path.join(out, name + ".ogg")
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "piece.wav")
            subprocess.run(["oggdec", "--quiet", "-o", wav, path], check=True)
            stereo = read_wav(wav)
        peak = 20.0 * np.log10(np.max(np.abs(stereo)) + 1e-12)
        print("%-28s %8.2f %8.1f %8.1f" % (name, stereo.shape[1] / RATE, peak, rms_db(stereo)))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "game", "_", "audio"))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=default_out, help="audio directory to write the .ogg files into")
    ap.add_argument("--wav-only", help="write WAV files into this directory instead of encoding")
    ap.add_argument("--quality", default="3", help="oggenc quality")
    ap.add_argument("--measure", action="store_true",
                    help="print the peak and RMS of the encoded files in --out, then stop")
    ap.add_argument("only", nargs="*", help="names of the pieces to render (default all)")
    args = ap.parse_args(argv)
    if args.measure:
        measure(args.out)
        return 0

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
