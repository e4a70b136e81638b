#!/usr/bin/env python3
"""Generates every game sound (effects, monster loops, music) into content/audio/*.ogg plus sounds.json.

Each clip is rendered deterministically (per-clip seeded noise) to 16-bit mono WAV at 22050 Hz,
checked (check_sounds.py), encoded with `oggenc -q 2` under a fixed stream serial, and the WAV removed.
Running it again reproduces the same bytes. Needs only Python 3.11 and oggenc/oggdec (vorbis-tools).

    python3 tools/sounds/make_sounds.py            # all clips
    python3 tools/sounds/make_sounds.py click win  # just these (manifest still rewritten in full)
"""

import argparse
import concurrent.futures
import dataclasses
import json
import math
import os
import random
import shutil
import subprocess
import sys
import wave
import zlib

sys.dont_write_bytecode = True  # keep the tools folder free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_sounds  # noqa: E402
from synth import (  # noqa: E402
    SR,
    TAU,
    add,
    adsr,
    biquad,
    bp,
    brown,
    circular,
    decay,
    drive,
    echo,
    fade,
    formants,
    hp,
    hz,
    impulses,
    karplus,
    line,
    lp,
    mul,
    normalize,
    ns,
    osc,
    partials,
    place,
    pulse_train,
    reverb,
    ringmod,
    smooth_random,
    sweep,
    white,
    xfade_loop,
)

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT_DIR = os.path.join(REPO, "content", "audio")

# Sound identifiers in value order (0..42); the manifest maps each to its file.
SOUND_TYPES = (
    ["CLICK", "WIN", "CLAIM", "WARNING", "BG_SOUND_MENU", "BG_SOUND_GAMEPLAY1", "BG_SOUND_GAMEPLAY2"]
    + ["DEAD_BY_BLUE", "DEAD_BY_ORANGE", "DEAD_BY_GREEN", "DEAD_BY_PURPLE", "CUBE_DISAPPEAR", "TEXTING"]
    + ["MONSTER_WITNESS", "CHANGE_SCENE", "LOSE", "RETURN_ITEM", "RETURN_FULL"]
    + ["PICK_FUSE", "PICK_TESSERACT", "PICK_FOODBOX", "PICK_PIN", "BOXING"]
    + ["LOSE_MINIGAME", "WIN_MINIGAME", "OPEN_MINIGAME", "ROTATE_PIPE"]
    + [f"SORTER_{i:02d}" for i in range(1, 10)]
    + ["ROPE"]
    + [f"SIMON_{i:02d}" for i in range(1, 5)]
    + ["LIGHT_TV", "PICKUP_BOOSTER"]
)
assert len(SOUND_TYPES) == 43


@dataclasses.dataclass
class Clip:
    name: str
    dur: float
    render: object
    loop: bool = False
    sound_type: str | None = None
    pitches: tuple = ()  # (seconds, Hz) points the pitch check verifies
    max_onset: float = 0.1
    peak: float = 0.89
    how: str = ""

    @property
    def file(self):
        return self.name + ".ogg"


CLIPS: list[Clip] = []


def clip(name, dur, how, **kw):
    """Registers a recipe. Members of SOUND_TYPES get sound_type set from their name."""

    def deco(fn):
        st = name.upper() if name.upper() in SOUND_TYPES else None
        CLIPS.append(Clip(name, dur, fn, sound_type=st, how=how, **kw))
        return fn

    return deco


# ================================================================ shared pieces


def thump(n, f0, f1, tau, glide=0.05, attack=0.001):
    """Pitched-down sine body: kicks, footfalls, door and box impacts."""
    g = ns(glide)
    f = sweep(f0, f1, min(g, n)) + [f1] * max(0, n - g)
    return mul(osc(f, n), decay(n, tau, attack))


def noise_hit(n, rng, f, q, tau, kind="bp", attack=0.0005):
    x = biquad(white(n, rng), kind, f, q)
    return mul(x, decay(n, tau, attack))


def at(sig, n, t):
    """sig placed at t seconds in a fresh n-sample buffer."""
    return place([0.0] * n, sig, ns(t))


GLASS = [(1.0, 1.0, 1.0), (2.756, 0.45, 0.5), (5.404, 0.22, 0.28), (8.933, 0.1, 0.16)]


def glass(f, n, tau, attack=0.001):
    """Free-bar modes: pins, crystals and sparkles."""
    return partials(f, n, [(r, a, tau * t) for r, a, t in GLASS], attack)


def bell(f, n, tau, attack=0.002, bright=1.0):
    """Harmonic chime with a slightly sharp upper partial; fundamental dominant so pitch reads clearly."""
    parts = [(1.0, 1.0, tau), (2.0, 0.3 * bright, tau * 0.5), (3.0, 0.12 * bright, tau * 0.3)]
    parts.append((4.07, 0.08 * bright, tau * 0.2))
    return partials(f, n, parts, attack)


def voice(n, rng, contour, shape_mix=0.5, jitter=0.02, vib_rate=7.0, vib_depth=0.02, detune=(0.0,)):
    """Buzzy vocal source: saw and square voices following a pitch contour with vibrato and jitter."""
    wob = smooth_random(n, rng, 25.0)
    out = [0.0] * n
    for d in detune:
        ph = rng.random()
        f = [
            c * (1.0 + d) * (1.0 + vib_depth * math.sin(TAU * vib_rate * i / SR + ph) + jitter * w)
            for i, (c, w) in enumerate(zip(contour, wob))
        ]
        saw = osc(f, n, "saw")
        sq = osc(f, n, "square")
        for i in range(n):
            out[i] += (1.0 - shape_mix) * saw[i] + shape_mix * sq[i] * 0.6
    return out


def scream(n, rng, base, length, rise=0.12):
    """A shriek: rising then wavering high voice through bright formants, breath noise, saturation."""
    contour = line(n, [(0.0, base * 0.7), (rise, base * 1.15), (length * 0.5, base), (length, base * 0.75)])
    src = voice(n, rng, contour, shape_mix=0.3, jitter=0.05, vib_rate=9.0, vib_depth=0.03,
                detune=(-0.015, 0.0, 0.017))
    body = formants(src, [(base * 1.3, 3.0, 1.0), (2600.0, 4.0, 0.7), (3400.0, 5.0, 0.4)])
    breath = mul(bp(white(n, rng), 2500.0, 1.0), 0.25)
    env = line(n, [(0.0, 0.0), (0.03, 1.0), (length * 0.7, 0.8), (length, 0.0)])
    return mul(drive(add(normalize(body, 1.0), breath), 2.5), env)


def growl(n, rng, base, roughness=28.0):
    """A throaty roar: low jittery voice, amplitude-roughened, through dark formants and saturation."""
    contour = [base * (1.0 + 0.08 * w) for w in smooth_random(n, rng, 3.0)]
    src = voice(n, rng, contour, shape_mix=0.2, jitter=0.06, vib_rate=5.0, vib_depth=0.01, detune=(-0.01, 0.012))
    rough = [0.55 + 0.45 * abs(math.sin(math.pi * roughness * i / SR)) for i in range(n)]
    body = formants(mul(src, rough), [(420.0, 2.5, 1.0), (850.0, 3.0, 0.8), (1700.0, 4.0, 0.35)])
    breath = mul(lp(white(n, rng), 1200.0), 0.35)
    return drive(add(normalize(body, 1.0), breath), 3.0)


def creak(n, rng, rate_points, resonances=((650.0, 9.0, 1.0), (1350.0, 12.0, 0.7), (2300.0, 14.0, 0.4))):
    """Hinge creak: a stick-slip click train of varying rate exciting narrow wood resonances."""
    rate = line(n, rate_points)
    jit = mul(smooth_random(n, rng, 40.0), 0.25)
    clicks = pulse_train(rate, n, jit)
    # Dull the bare clicks: their broadband edge reads as static rather than wood.
    return lp(formants(clicks, resonances), 3500.0)


def footfall(n, rng, f0=120.0, weight=1.0, grit=0.5, tau=0.05):
    """Shoe on a hard floor: heel thump, grit scuff, then a softer toe."""
    heel = thump(n, f0, f0 * 0.5, tau, glide=0.03)
    scuff = noise_hit(n, rng, 1800.0, 0.9, 0.018)
    toe = at(mul(thump(n, f0 * 1.2, f0 * 0.6, tau * 0.6, glide=0.02), 0.45), n, 0.055)
    toe_scuff = at(noise_hit(n, rng, 2600.0, 1.2, 0.012), n, 0.055)
    return add(mul(heel, weight), mul(scuff, grit), toe, mul(toe_scuff, grit * 0.6))


def heavy_step(n, rng, f0=70.0, tau=0.16, dirt=0.6):
    """A big body's foot landing: sub thud, low noise mass, gravel crunch."""
    body = thump(n, f0, f0 * 0.5, tau, glide=0.06, attack=0.003)
    mass = noise_hit(n, rng, 300.0, 0.7, tau * 0.4, kind="lp")
    crunch = mul(noise_hit(n, rng, 1300.0, 1.0, 0.035), dirt)
    return add(body, mul(mass, 0.6), crunch)


def metal_hit(n, rng, f, tau, parts=((1.0, 1.0), (2.32, 0.6), (3.87, 0.45), (5.61, 0.3), (7.43, 0.2))):
    """Struck iron: inharmonic plate modes, each dying faster than the last."""
    tone = partials(f, n, [(r, a, tau / (1.0 + 0.6 * k)) for k, (r, a) in enumerate(parts)])
    hit = noise_hit(n, rng, 2500.0, 0.8, 0.01)
    return add(tone, mul(hit, 0.5))


def note(f, n, shape, tau, cutoff0, cutoff1, ctau=0.08, q=1.0, gate=None):
    """Subtractive synth note: oscillator through a low-pass whose cutoff falls from cutoff0 to cutoff1."""
    src = osc(f, n, shape)
    cut = [cutoff1 + (cutoff0 - cutoff1) * e for e in decay(n, ctau, 0.001)]
    y = mul(biquad(src, "lp", cut, q), decay(n, tau, 0.003))
    if gate is not None:
        y = mul(y, line(n, [(0.0, 1.0), (gate, 1.0), (gate + 0.02, 0.0)]))
    return y


# ================================================================ interface


@clip("click", 0.08, "2 ms band-passed noise snap over a fast-decaying 2.2->1.4 kHz sine chirp and a 700 Hz body",
      max_onset=0.005, peak=0.8)
def _click(n, rng):
    body = mul(osc(sweep(2200.0, 1400.0, n), n), decay(n, 0.006, 0.0003))
    snap = noise_hit(n, rng, 3500.0, 1.2, 0.002, attack=0.0002)
    low = mul(osc(700.0, n), decay(n, 0.012, 0.0005))
    return add(body, mul(snap, 0.8), mul(low, 0.4))


@clip("warning", 0.5, "two 880 Hz square-and-fifth alarm beeps (0.15 s each), low-passed, slight room",
      max_onset=0.01)
def _warning(n, rng):
    out = [0.0] * n
    for t0 in (0.0, 0.22):
        m = ns(0.16)
        tone = add(osc(880.0, m, "square"), mul(osc(1320.0, m, "square"), 0.35))
        tone = mul(lp(tone, 3500.0), line(m, [(0.0, 0.0), (0.004, 1.0), (0.14, 1.0), (0.16, 0.0)]))
        place(out, tone, ns(t0))
    return reverb(out, size=0.5, wet=0.15)


@clip("texting", 0.45, "three soft key taps (noise tick plus 1.2 kHz knock) at slightly varied pitch, then silence",
      max_onset=0.005, peak=0.7)
def _texting(n, rng):
    out = [0.0] * n
    for t0, f in ((0.0, 1200.0), (0.13, 1050.0), (0.27, 1300.0)):
        m = ns(0.05)
        tap = add(noise_hit(m, rng, 2500.0, 1.0, 0.003), mul(osc(f, m), decay(m, 0.008, 0.0005)))
        place(out, tap, ns(t0))
    return out


@clip("change_scene", 0.9, "white noise through a band-pass sweeping 300 Hz->2.5 kHz->600 Hz with a swell, "
      "plus an 80->40 Hz sub swoosh", max_onset=0.15)
def _change_scene(n, rng):
    centre = line(n, [(0.0, 300.0), (0.45, 2500.0), (0.9, 600.0)])
    air = biquad(white(n, rng), "bp", centre, 1.4)
    env = line(n, [(0.0, 0.0), (0.45, 1.0), (0.9, 0.0)])
    env = [e * e for e in env]
    sub = mul(osc(sweep(80.0, 40.0, n), n), line(n, [(0.0, 0.0), (0.4, 0.5), (0.9, 0.0)]))
    return add(mul(air, env), mul(sub, 0.6))


@clip("open_minigame", 0.2, "soft click then a triangle blip gliding 1.4 kHz->500 Hz (panel closing)", max_onset=0.005)
def _open_minigame(n, rng):
    m = ns(0.14)
    blip = mul(osc(sweep(1400.0, 500.0, m), m, "tri"), line(m, [(0.0, 0.0), (0.005, 1.0), (0.14, 0.0)]))
    tick = noise_hit(n, rng, 3000.0, 1.5, 0.002)
    return add(at(blip, n, 0.01), mul(tick, 0.5))


# ================================================================ results and rewards


@clip("win", 1.6, "bright rising C5-E5-G5-C6 square/saw arpeggio, then a held C major chord with a glass "
      "sparkle, in a small room", max_onset=0.01, pitches=((0.03, hz("C5")), (0.13, hz("E5")), (0.23, hz("G5"))))
def _win(n, rng):
    out = [0.0] * n
    for k, name in enumerate(("C5", "E5", "G5")):
        m = ns(0.2)
        tone = note(hz(name), m, "square", 0.05, 5000.0, 1600.0, ctau=0.05)
        place(out, add(tone, mul(osc(hz(name), m), decay(m, 0.05))), ns(0.1 * k))
    chord_t = 0.3
    m = n - ns(chord_t)
    for name, g in (("C6", 1.0), ("G5", 0.6), ("E5", 0.5), ("C5", 0.5)):
        f = hz(name)
        tone = add(osc(f, m, "saw"), mul(osc(f * 1.003, m, "square"), 0.5))
        tone = mul(lp(tone, 4500.0), adsr(m, 0.005, 0.2, 0.6, 0.4, 0.8))
        place(out, tone, ns(chord_t), g * 0.35)
    place(out, glass(hz("C7"), m, 0.4), ns(chord_t + 0.05), 0.25)
    place(out, glass(hz("G7"), m, 0.3), ns(chord_t + 0.15), 0.18)
    return reverb(out, size=0.8, wet=0.25)


@clip("lose", 1.6, "sad 'wah-wah-wah-waah': saw trombone notes G4, F#4, F4, E4 falling, each with a "
      "low-pass wah, the last one long with vibrato", max_onset=0.03,
      pitches=((0.1, hz("G4")), (0.45, hz("F#4")), (0.8, hz("F4")), (1.15, hz("E4"))))
def _lose(n, rng):
    out = [0.0] * n
    steps = (("G4", 0.0, 0.33), ("F#4", 0.35, 0.33), ("F4", 0.7, 0.33), ("E4", 1.05, 0.5))
    for name, t0, length in steps:
        m = ns(length)
        last = name == "E4"
        vib = [1.0 + (0.012 * math.sin(TAU * 5.5 * i / SR) * min(1.0, i / ns(0.15)) if last else 0.0)
               for i in range(m)]
        f = [hz(name) * v for v in vib]
        src = add(osc(f, m, "saw"), mul(osc(f, m, "sine"), 1.5))
        wah = line(m, [(0.0, 350.0), (0.08, 1600.0), (length, 500.0)])
        tone = biquad(src, "lp", wah, 2.0)
        tone = mul(tone, line(m, [(0.0, 0.0), (0.02, 1.0), (length - 0.06, 0.8), (length, 0.0)]))
        place(out, tone, ns(t0))
    return reverb(out, size=0.7, wet=0.2)


@clip("claim", 0.7, "coin-style B5 then E6 square blips with a glass sparkle tail", max_onset=0.01,
      pitches=((0.02, hz("B5")), (0.15, hz("E6"))))
def _claim(n, rng):
    out = [0.0] * n
    a = ns(0.08)
    place(out, mul(lp(osc(hz("B5"), a, "square"), 5000.0), line(a, [(0, 0), (0.003, 1), (0.075, 1), (0.08, 0)])), 0)
    m = n - a
    place(out, mul(lp(osc(hz("E6"), m, "square"), 5000.0), decay(m, 0.15, 0.003)), a)
    place(out, glass(hz("E7"), m, 0.2), a + ns(0.04), 0.2)
    return out


@clip("return_item", 0.8, "soft thunk (160->70 Hz sine, dull noise) and an E6 chime entering 60 ms later",
      max_onset=0.005)
def _return_item(n, rng):
    thunk = add(thump(n, 160.0, 70.0, 0.06, glide=0.04), mul(noise_hit(n, rng, 600.0, 0.7, 0.02, "lp"), 0.5))
    chime = at(bell(hz("E6"), n, 0.3, attack=0.003, bright=0.6), n, 0.06)
    return reverb(add(thunk, mul(chime, 0.45)), size=0.6, wet=0.2)


@clip("return_full", 1.2, "rising C6-E6-G6 bell triplet then a C7 glass shimmer over a soft C5 pad: "
      "'container complete'", max_onset=0.01, pitches=((0.03, hz("C6")), (0.14, hz("E6"))))
def _return_full(n, rng):
    out = [0.0] * n
    for k, name in enumerate(("C6", "E6", "G6")):
        m = n - ns(0.11 * k)
        place(out, bell(hz(name), m, 0.45 if k == 2 else 0.12), ns(0.11 * k), 0.6)
    m = n - ns(0.33)
    place(out, glass(hz("C7"), m, 0.5), ns(0.33), 0.35)
    pad = mul(lp(osc(hz("C5"), m, "saw"), 1500.0), adsr(m, 0.05, 0.2, 0.5, 0.5, 0.3))
    place(out, pad, ns(0.33), 0.15)
    return reverb(out, size=0.9, wet=0.3)


@clip("pickup_booster", 0.8, "power-up: vibrato square sweeping 300->1200 Hz, an airy rising whoosh, then "
      "C6-G6-C7 glass sparkles", max_onset=0.01)
def _pickup_booster(n, rng):
    m = ns(0.4)
    f = [v * (1.0 + 0.03 * math.sin(TAU * 14.0 * i / SR)) for i, v in enumerate(sweep(300.0, 1200.0, m))]
    rise = mul(lp(osc(f, m, "square"), 4000.0), line(m, [(0.0, 0.0), (0.01, 1.0), (0.35, 0.8), (0.4, 0.0)]))
    air = mul(biquad(white(n, rng), "bp", line(n, [(0.0, 800.0), (0.4, 5000.0)]), 1.0),
              line(n, [(0.0, 0.0), (0.35, 0.4), (0.5, 0.0)]))
    out = add(place([0.0] * n, rise, 0, 0.6), air)
    for k, name in enumerate(("C6", "G6", "C7")):
        t0 = 0.36 + 0.06 * k
        place(out, glass(hz(name), n - ns(t0), 0.25), ns(t0), 0.35)
    return reverb(out, size=0.6, wet=0.2)


# ================================================================ pick-ups and hiding


@clip("pick_fuse", 0.45, "electric zap: 90 Hz square buzz ring-modulated at 1.1 kHz, a 600->2400 Hz chirp "
      "and sparks", max_onset=0.005)
def _pick_fuse(n, rng):
    buzz = mul(ringmod(osc(90.0, n, "square"), 1100.0), decay(n, 0.1, 0.002))
    m = ns(0.12)
    chirp = mul(osc(sweep(600.0, 2400.0, m), m), line(m, [(0, 0), (0.005, 1), (0.12, 0)]))
    sparks = mul(hp(impulses(n, rng, 400.0), 2000.0), decay(n, 0.08))
    return lp(add(mul(buzz, 0.6), place([0.0] * n, chirp, 0, 0.5), mul(sparks, 1.5)), 6500.0)


@clip("pick_tesseract", 0.6, "crystal: quick E6-B6-E7 glass-bar notes with a faint high shimmer and a short echo",
      max_onset=0.005)
def _pick_tesseract(n, rng):
    out = [0.0] * n
    for k, name in enumerate(("E6", "B6", "E7")):
        t0 = 0.05 * k
        place(out, glass(hz(name), n - ns(t0), 0.25), ns(t0), 0.5)
    place(out, mul(hp(white(n, rng), 6000.0), decay(n, 0.12, 0.01)), 0, 0.08)
    return echo(out, 0.09, feedback=0.3, wet=0.3, tone=5000.0)


@clip("pick_foodbox", 0.4, "cardboard: dull 140->80 Hz thump, papery noise, a short rustle and a friendly pop",
      max_onset=0.005)
def _pick_foodbox(n, rng):
    thud = thump(n, 140.0, 80.0, 0.05, glide=0.03)
    paper = noise_hit(n, rng, 900.0, 0.8, 0.04)
    rustle = mul(bp(white(n, rng), 3000.0, 0.8), mul(decay(n, 0.12, 0.01), smooth_random(n, rng, 60.0, 0.0, 1.0)))
    m = ns(0.08)
    pop = at(mul(osc(sweep(400.0, 750.0, m), m), decay(m, 0.03, 0.002)), n, 0.03)
    return add(thud, mul(paper, 0.7), mul(rustle, 0.5), mul(pop, 0.5))


@clip("pick_pin", 0.5, "metallic ting: 1.7 kHz free-bar modes (1, 2.76, 5.40, 8.93 x) after a bright tick",
      max_onset=0.005)
def _pick_pin(n, rng):
    return add(glass(1700.0, n, 0.3), mul(noise_hit(n, rng, 5000.0, 1.5, 0.002), 0.4))


@clip("boxing", 0.7, "hiding in the box: jagged cardboard rustle, the lid thump (110->60 Hz) at 0.35 s and a "
      "flap tap", max_onset=0.02)
def _boxing(n, rng):
    rmask = line(n, [(0.0, 0.0), (0.03, 1.0), (0.35, 0.8), (0.45, 0.0)])
    jag = smooth_random(n, rng, 45.0, 0.0, 1.0)
    rustle = mul(bp(white(n, rng), 2500.0, 0.7), [a * b * b for a, b in zip(rmask, jag)])
    lid = at(add(thump(n, 110.0, 60.0, 0.08), mul(noise_hit(n, rng, 700.0, 0.7, 0.03, "lp"), 0.6)), n, 0.35)
    flap = at(mul(add(thump(n, 180.0, 100.0, 0.03), noise_hit(n, rng, 1500.0, 1.0, 0.01)), 0.4), n, 0.46)
    return add(mul(rustle, 0.8), lid, flap)


@clip("cube_disappear", 0.3, "poof: noise band falling 2 kHz->400 Hz, a tiny thump and an 800->2400 Hz sparkle chirp",
      max_onset=0.005)
def _cube_disappear(n, rng):
    puff = mul(biquad(white(n, rng), "bp", sweep(2000.0, 400.0, n), 1.2), decay(n, 0.07, 0.004))
    m = ns(0.1)
    chirp = mul(osc(sweep(800.0, 2400.0, m), m), line(m, [(0, 0), (0.005, 1), (0.1, 0)]))
    return add(puff, mul(thump(n, 120.0, 70.0, 0.03), 0.5), place([0.0] * n, chirp, ns(0.01), 0.3))


# ================================================================ minigames


@clip("lose_minigame", 0.5, "error buzz 'eh-eh': two bursts of a 120 Hz square beating against a 127 Hz saw",
      max_onset=0.01)
def _lose_minigame(n, rng):
    out = [0.0] * n
    for t0 in (0.0, 0.24):
        m = ns(0.18)
        tone = add(osc(120.0, m, "square"), osc(127.0, m, "saw"))
        tone = mul(lp(tone, 2000.0), line(m, [(0.0, 0.0), (0.005, 1.0), (0.16, 1.0), (0.18, 0.0)]))
        place(out, tone, ns(t0))
    return out


@clip("win_minigame", 0.8, "success: C5-E5-G5-C6 plucked square arpeggio, last note ringing, with a short echo",
      max_onset=0.01, pitches=((0.02, hz("C5")), (0.09, hz("E5")), (0.16, hz("G5"))))
def _win_minigame(n, rng):
    out = [0.0] * n
    for k, name in enumerate(("C5", "E5", "G5", "C6")):
        t0 = 0.07 * k
        m = n - ns(t0)
        last = k == 3
        tone = note(hz(name), m, "square", 0.3 if last else 0.035, 4500.0, 1200.0, ctau=0.06)
        sine = mul(osc(hz(name), m), decay(m, 0.3 if last else 0.035))
        place(out, add(mul(tone, 0.6), sine), ns(t0))
    return echo(out, 0.12, feedback=0.25, wet=0.2)


@clip("rotate_pipe", 0.25, "ratchet clank: two resonant metal clicks 45 ms apart over a 380 Hz pipe 'tonk'",
      max_onset=0.005)
def _rotate_pipe(n, rng):
    out = [0.0] * n
    for t0, f in ((0.0, 3200.0), (0.045, 2700.0)):
        place(out, noise_hit(n, rng, f, 4.0, 0.004), ns(t0))
    tonk = partials(380.0, n, [(1.0, 1.0, 0.08), (2.7, 0.5, 0.04), (5.1, 0.25, 0.02)])
    return add(out, mul(tonk, 0.7))


SORTER_SCALE = ("C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5", "D5")


def _sorter(note_name):
    f = hz(note_name)

    def render(n, rng):
        bar = partials(f, n, [(1.0, 1.0, 0.3), (3.93, 0.35, 0.05), (9.2, 0.1, 0.015)], attack=0.001)
        mallet = noise_hit(n, rng, 2000.0, 0.8, 0.002)
        return add(bar, mul(mallet, 0.3))

    return render


for _i, _name in enumerate(SORTER_SCALE, start=1):
    clip(f"sorter_{_i:02d}", 0.5, f"marimba bar {_name} ({hz(_name):.0f} Hz; partials 1, 3.93, 9.2 x) with a "
         "soft mallet tick; the nine form a rising C major scale", max_onset=0.005,
         pitches=((0.05, hz(_name)), (0.2, hz(_name))))(_sorter(_name))


@clip("rope", 0.7, "wire twang: plucked string whose pitch drops 150->110 Hz in 60 ms, higher harmonics dying "
      "fastest, after a sharp snap", max_onset=0.005)
def _rope(n, rng):
    g = ns(0.06)
    f = sweep(150.0, 110.0, g) + [110.0] * (n - g)
    out = [0.0] * n
    for k in range(1, 13):
        amp = 1.0 / k
        tone = osc([v * k * (1.0 + 0.0008 * k * k) for v in f], n, "sine", phase=rng.random())
        env = decay(n, 0.35 / (1.0 + 0.45 * (k - 1)), 0.0005)
        for i in range(n):
            out[i] += amp * tone[i] * env[i]
    snap = noise_hit(n, rng, 4000.0, 1.0, 0.003, attack=0.0002)
    pluck = mul(karplus(220.0, n, rng, damping=0.99), decay(n, 0.1))
    return add(lp(out, 5000.0), mul(snap, 0.8), mul(pluck, 0.2))


SIMON_HZ = (209.0, 252.0, 310.0, 415.0)


def _simon(f):
    def render(n, rng):
        src = add(osc(f, n), mul(lp(osc(f, n, "square"), 2500.0), 0.35), mul(osc(2 * f, n), 0.15))
        return mul(src, line(n, [(0.0, 0.0), (0.006, 1.0), (0.32, 0.85), (0.44, 0.0)]))

    return render


for _i, _f in enumerate(SIMON_HZ, start=1):
    clip(f"simon_{_i:02d}", 0.45, f"game-board tone {_f:.0f} Hz: sine with a soft square edge and octave, "
         "held 0.32 s then released", max_onset=0.005, pitches=((0.05, _f), (0.25, _f)))(_simon(_f))


@clip("light_tv", 1.3, "CRT power-on: relay click, a 60 Hz degauss 'bwoong' beating against 63 Hz, static "
      "crackle, a flyback whine rising 4->7.8 kHz and a 120 Hz mains hum fading out", max_onset=0.005)
def _light_tv(n, rng):
    relay = noise_hit(n, rng, 2500.0, 2.0, 0.004)
    degauss = mul(lp(add(osc(60.0, n, "saw"), osc(63.0, n, "saw")), 900.0), decay(n, 0.3, 0.01))
    static = mul(bp(white(n, rng), 3000.0, 0.8),
                 [e * s for e, s in zip(line(n, [(0.0, 0.0), (0.05, 1.0), (0.5, 0.0)]),
                                       smooth_random(n, rng, 80.0, 0.2, 1.0))])
    crackle = mul(hp(impulses(n, rng, 150.0), 1500.0), line(n, [(0.0, 1.0), (0.6, 0.0)]))
    g = ns(0.3)
    whine_f = sweep(4000.0, 7800.0, g) + [7800.0] * (n - g)
    whine = mul(osc(whine_f, n), line(n, [(0.0, 0.0), (0.1, 1.0), (1.0, 0.7), (1.3, 0.0)]))
    hum = add(osc(120.0, n), mul(osc(240.0, n), 0.5), mul(osc(360.0, n), 0.25))
    hum = mul(hum, line(n, [(0.0, 0.0), (0.2, 1.0), (0.8, 0.7), (1.3, 0.0)]))
    return add(mul(relay, 0.6), degauss, mul(static, 0.35), mul(crackle, 0.8), mul(whine, 0.05), mul(hum, 0.3))


# ================================================================ monsters: one-shots


@clip("monster_witness", 1.3, "'spotted!' stinger: sub boom, a dissonant A3-Bb3-E4-Eb5 brassy saw stab closing "
      "from 4 kHz to 800 Hz, and a rising violin-like screech, in reverb", max_onset=0.01)
def _monster_witness(n, rng):
    boom = add(thump(n, 70.0, 35.0, 0.4, glide=0.2), mul(noise_hit(n, rng, 800.0, 0.7, 0.08, "lp"), 0.5))
    stab = [0.0] * n
    for name in ("A3", "Bb3", "E4", "Eb5"):
        stab = add(stab, osc(hz(name) * (1.0 + rng.uniform(-0.003, 0.003)), n, "saw"))
    cut = [800.0 + 3200.0 * e for e in decay(n, 0.2)]
    stab = mul(biquad(stab, "lp", cut, 1.2), decay(n, 0.45, 0.005))
    sf = [v * (1.0 + 0.01 * math.sin(TAU * 7.0 * i / SR)) for i, v in enumerate(sweep(1700.0, 1900.0, n))]
    screech = mul(bp(osc(sf, n, "saw"), 2000.0, 2.0), line(n, [(0.0, 0.0), (0.05, 1.0), (0.9, 0.3), (1.3, 0.0)]))
    return reverb(add(boom, mul(stab, 0.3), mul(screech, 0.5)), size=1.1, wet=0.35)


@clip("dead_by_blue", 1.8, "jump scare: impact (60->30 Hz boom, noise burst), a distorted 90 Hz roar through "
      "dark formants and a screeching high saw cluster, in a big room", max_onset=0.01)
def _dead_by_blue(n, rng):
    impact = add(thump(n, 60.0, 30.0, 0.5, glide=0.25), mul(noise_hit(n, rng, 2000.0, 0.7, 0.08, "lp"), 0.7))
    roar = mul(growl(n, rng, 90.0), line(n, [(0.0, 0.0), (0.03, 1.0), (1.0, 0.7), (1.6, 0.0)]))
    cluster = [0.0] * n
    for f in (1320.0, 1400.0, 1480.0):
        vib = [f * (1.0 + 0.012 * math.sin(TAU * 7.0 * i / SR + f)) for i in range(n)]
        cluster = add(cluster, osc(vib, n, "saw"))
    cluster = mul(bp(cluster, 2200.0, 1.2), line(n, [(0.0, 0.0), (0.04, 1.0), (1.2, 0.3), (1.7, 0.0)]))
    return reverb(add(impact, mul(roar, 0.7), mul(cluster, 0.3)), size=1.2, wet=0.3)


@clip("dead_by_orange", 1.8, "fire blast: noise whoosh sweeping 200 Hz->3 kHz, dense crackle, a red-noise roar, "
      "a 70 Hz growl and an impact boom", max_onset=0.01)
def _dead_by_orange(n, rng):
    impact = thump(n, 65.0, 32.0, 0.45, glide=0.2)
    whoosh = mul(biquad(white(n, rng), "bp", line(n, [(0.0, 200.0), (0.3, 3000.0), (1.8, 900.0)]), 0.9),
                 line(n, [(0.0, 0.0), (0.05, 1.0), (0.6, 0.6), (1.7, 0.0)]))
    crackle = mul(hp(impulses(n, rng, 900.0), 1200.0), line(n, [(0.0, 0.0), (0.05, 1.0), (1.7, 0.0)]))
    roar = mul(lp(brown(n, rng), 300.0), line(n, [(0.0, 0.0), (0.08, 1.0), (1.7, 0.0)]))
    beast = mul(growl(n, rng, 70.0), line(n, [(0.0, 0.0), (0.1, 0.8), (1.3, 0.4), (1.7, 0.0)]))
    return reverb(add(impact, mul(whoosh, 0.6), mul(crackle, 1.2), mul(roar, 0.8), mul(beast, 0.5)),
                  size=1.0, wet=0.25)


@clip("dead_by_green", 1.8, "shriek: the high 800 Hz scream voice at full length over an impact boom and a "
      "low dissonant drone", max_onset=0.02)
def _dead_by_green(n, rng):
    impact = thump(n, 70.0, 35.0, 0.4, glide=0.2)
    cry = scream(n, rng, 800.0, 1.6)
    drone = mul(lp(add(osc(hz("C2"), n, "saw"), osc(hz("C#2"), n, "saw")), 500.0),
                line(n, [(0.0, 0.0), (0.05, 1.0), (1.7, 0.0)]))
    return reverb(add(impact, mul(cry, 0.7), mul(drone, 0.4)), size=1.1, wet=0.3)


@clip("dead_by_purple", 1.8, "alien catch: a 300->80 Hz sine ring-modulated by a wobbling 47 Hz tone, an FM "
      "warble and a sub impact, in reverb", max_onset=0.01)
def _dead_by_purple(n, rng):
    impact = thump(n, 55.0, 28.0, 0.5, glide=0.25)
    carrier = osc(sweep(300.0, 80.0, n), n)
    wob = [47.0 * (1.0 + 0.3 * math.sin(TAU * 3.0 * i / SR)) for i in range(n)]
    ring = mul([a * b for a, b in zip(carrier, osc(wob, n))], line(n, [(0, 0), (0.03, 1), (1.6, 0)]))
    mod = osc(sweep(12.0, 3.0, n), n)
    warble = mul(osc([600.0 * (1.0 + 0.2 * m) for m in mod], n, "tri"), line(n, [(0, 0), (0.1, 0.6), (1.7, 0)]))
    return reverb(add(impact, ring, mul(warble, 0.3)), size=1.2, wet=0.35)


@clip("monster_scream", 1.1, "Green's scream: rising, wavering 750 Hz buzz voice (three detuned saw/square "
      "voices, bright formants, breath, saturation); loudest in its first second", max_onset=0.03)
def _monster_scream(n, rng):
    return scream(n, rng, 750.0, 1.1)


# ================================================================ footsteps and doors


_FOOT = ((120.0, 1.0, 0.5), (105.0, 0.9, 0.6), (130.0, 1.0, 0.4), (112.0, 0.95, 0.7))
for _i, (_f0, _w, _g) in enumerate(_FOOT, start=1):
    clip("footstep" if _i == 1 else f"footstep_{_i:02d}", 0.3,
         f"player step variant {_i}: {_f0:.0f} Hz heel thump, scuff, softer toe 55 ms later",
         max_onset=0.005, peak=0.8)(lambda n, rng, f0=_f0, w=_w, g=_g: footfall(n, rng, f0, w, g))


@clip("door_open", 0.9, "hinge creak (stick-slip clicks speeding 25->70 Hz into wood resonances) over a soft "
      "air swell as the leaves swing", max_onset=0.05)
def _door_open(n, rng):
    cr = mul(creak(n, rng, [(0.0, 25.0), (0.35, 70.0), (0.7, 45.0)]),
             line(n, [(0.0, 0.0), (0.03, 1.0), (0.6, 0.8), (0.85, 0.0)]))
    air = mul(bp(white(n, rng), 350.0, 0.8), line(n, [(0.0, 0.0), (0.4, 1.0), (0.9, 0.0)]))
    latch = noise_hit(n, rng, 2200.0, 2.0, 0.006)
    return reverb(add(normalize(cr, 1.0), mul(air, 0.4), mul(latch, 0.4)), size=0.7, wet=0.2)


@clip("door_close", 1.2, "short higher creak, then the two leaves meeting: wooden thuds at 0.85 and 0.91 s "
      "(95->55 Hz, 220/470 Hz knock) and a latch click", max_onset=0.05)
def _door_close(n, rng):
    cr = mul(creak(n, rng, [(0.0, 40.0), (0.4, 80.0)], ((800.0, 9.0, 1.0), (1600.0, 12.0, 0.6))),
             line(n, [(0.0, 0.0), (0.03, 1.0), (0.35, 0.6), (0.5, 0.0)]))
    out = mul(normalize(cr, 1.0), 0.5)
    for t0, g in ((0.85, 1.0), (0.91, 0.7)):
        m = n - ns(t0)
        knock = add(thump(m, 95.0, 55.0, 0.08), partials(220.0, m, [(1.0, 0.5, 0.05), (2.14, 0.3, 0.03)]),
                    mul(noise_hit(m, rng, 500.0, 1.0, 0.03), 0.6))
        place(out, knock, ns(t0), g)
    place(out, noise_hit(n - ns(0.93), rng, 3000.0, 2.5, 0.004), ns(0.93), 0.3)
    return reverb(out, size=0.7, wet=0.2)


@clip("door_iron", 5.2, "heavy iron door: unlatch clank (inharmonic 180 Hz plate), 4.5 s of grinding rumble, "
      "scrape and roller squeal, then a low stop clang", max_onset=0.01)
def _door_iron(n, rng):
    clank = add(metal_hit(n, rng, 180.0, 0.7), thump(n, 80.0, 40.0, 0.2))
    rumble = lp(brown(n, rng), 140.0)
    scrape_mod = smooth_random(n, rng, 6.0, 0.3, 1.0)
    scrape = mul(bp(white(n, rng), 900.0, 2.0), scrape_mod)
    squeal_gate = [max(0.0, v) for v in smooth_random(n, rng, 1.5, -0.6, 1.0)]
    squeal = mul(creak(n, rng, [(0.0, 90.0), (2.5, 130.0), (4.7, 100.0)],
                       ((1100.0, 14.0, 1.0), (2500.0, 18.0, 0.5))), squeal_gate)
    slide_env = line(n, [(0.0, 0.0), (0.2, 0.0), (0.6, 1.0), (4.4, 1.0), (4.75, 0.0)])
    slide = mul(add(mul(rumble, 1.0), mul(scrape, 0.35), mul(normalize(squeal, 1.0), 0.15)), slide_env)
    stop = at(add(metal_hit(n, rng, 130.0, 0.5), thump(n, 70.0, 35.0, 0.3)), n, 4.7)
    return reverb(add(clank, slide, stop), size=1.1, wet=0.25)


# ================================================================ monsters: loops


@clip("monster_fire", 4.0, "fire crackle loop: flickering red-noise roar, hiss, Poisson crackles and low pops, "
      "rendered 0.5 s long and crossfaded onto its start", loop=True)
def _monster_fire(n, rng):
    x = ns(0.5)
    m = n + x
    flicker = smooth_random(m, rng, 8.0, 0.5, 1.0)
    roar = mul(lp(brown(m, rng), 500.0), flicker)
    hiss = mul(hp(white(m, rng), 3500.0), smooth_random(m, rng, 12.0, 0.02, 0.12))
    crackle = bp(impulses(m, rng, 25.0), 3500.0, 1.5)
    pops = lp(impulses(m, rng, 4.0, 0.5, 1.0), 900.0)
    sig = add(roar, hiss, mul(crackle, 3.0), mul(pops, 2.0))
    return xfade_loop(sig, n, x)


@clip("monster_growl", 3.0, "Blue's breathing growl loop: low 62 Hz rough voice through dark formants, slow "
      "breath swells, crossfaded onto its start", loop=True)
def _monster_growl(n, rng):
    x = ns(0.5)
    m = n + x
    swell = [0.55 + 0.45 * math.sin(TAU * i / ns(1.75)) ** 2 for i in range(m)]
    return xfade_loop(mul(growl(m, rng, 62.0), swell), n, x)


@clip("monster_run", 2.4, "heavy running loop: six pounding 75 Hz footfalls 0.4 s apart (alternating weight) "
      "with gravel crunch, placed circularly in a small room", loop=True)
def _monster_run(n, rng):
    out = [0.0] * n
    for k in range(6):
        m = ns(0.35)
        step = heavy_step(m, rng, 75.0 * rng.uniform(0.95, 1.05), 0.12, dirt=0.7)
        place(out, step, ns(0.35 + 0.4 * k), 1.0 if k % 2 == 0 else 0.8, wrap=True)
    return circular(lambda s: reverb(s, size=0.6, wet=0.2), out)


@clip("monster_footstep", 3.0, "slow heavy walk loop: two deep 55 Hz thuds 1.5 s apart (at 0.75 and 2.25 s), "
      "each followed by a dragging scrape, placed circularly in a room", loop=True)
def _monster_footstep(n, rng):
    out = [0.0] * n
    for k in range(2):
        m = ns(1.2)
        step = heavy_step(m, rng, 55.0, 0.25, dirt=0.4)
        drag = mul(bp(white(m, rng), 800.0, 1.5), line(m, [(0.0, 0.0), (0.15, 0.0), (0.4, 0.25), (1.1, 0.0)]))
        place(out, add(step, drag), ns(0.75 + 1.5 * k), 1.0 if k == 0 else 0.9, wrap=True)
    return circular(lambda s: reverb(s, size=0.9, wet=0.25), out)


# ================================================================ music


def _music_box(f, n, t0, wow_rate):
    # Tape wow uses the note's absolute time so it stays continuous across the loop seam.
    a = ns(t0)
    vib = [1.0 + 0.004 * math.sin(TAU * wow_rate * (a + i) / SR) for i in range(n)]
    tone = partials(f, n, [(1.0, 1.0, 0.9), (2.0, 0.12, 0.3), (3.0, 0.08, 0.2), (5.93, 0.12, 0.07)],
                    attack=0.002, vibrato=vib)
    return fade(tone, 0.0, 0.4)


@clip("bg_sound_menu", 24.0, "calm, eerie 3/4 lullaby at 90 BPM in A harmonic minor: a warped music box melody "
      "with echo over Am-F-E saw pads, a 55 Hz drone, band-passed wind and a distant low bell; events and "
      "effects wrap around the 24 s loop", loop=True, peak=0.8)
def _bg_menu(n, rng):
    beat = 24.0 / 36.0
    melody = [(0, "E5", 2), (2, "C5", 1), (3, "B4", 2), (5, "A4", 1), (6, "G#4", 2), (8, "B4", 1), (9, "E4", 3),
              (12, "F5", 2), (14, "E5", 1), (15, "D#5", 2), (17, "E5", 1), (18, "C5", 2), (20, "A4", 1),
              (21, "B4", 3), (24, "A4", 1), (25, "C5", 1), (26, "E5", 1), (27, "D#5", 3), (30, "C5", 1),
              (31, "B4", 1), (32, "A4", 1), (33, "G#4", 2), (35, "B4", 1)]
    box = [0.0] * n
    for b, name, _length in melody:
        m = ns(2.6)
        place(box, _music_box(hz(name), m, b * beat, 0.25), ns(b * beat), 1.0, wrap=True)
    box = circular(lambda s: echo(s, 1.5 * beat, feedback=0.35, wet=0.35, tone=2500.0), box)

    pad = [0.0] * n
    for k, chord in enumerate((("A2", "E3", "C4"), ("F2", "C3", "A3"), ("E2", "B2", "G#3"))):
        start = 8.0 * k - 1.5
        m = ns(11.0)
        env = line(m, [(0.0, 0.0), (3.0, 1.0), (8.5, 1.0), (11.0, 0.0)])
        for name in chord:
            f = hz(name)
            v = add(osc(f * 1.0023, m, "saw", rng.random()), osc(f / 1.0023, m, "saw", rng.random()))
            place(pad, mul(v, env), ns(start) % n, 1.0, wrap=True)
    pad = circular(lambda s: lp(s, 750.0), pad)

    # Whole cycles per loop (55 Hz x 24 s, LFOs at k/24 Hz) keep the continuous layers seamless.
    drone = [math.sin(TAU * 55.0 * i / SR) * (0.7 + 0.3 * math.sin(TAU * 2.0 / 24.0 * i / SR)) for i in range(n)]
    centre = [600.0 + 350.0 * math.sin(TAU * 2.0 / 24.0 * i / SR) for i in range(n)]
    wind = circular(lambda s: biquad(s, "bp", centre * 2, 3.0), white(n, rng))
    wind = [w * (0.6 + 0.4 * math.sin(TAU * 3.0 / 24.0 * i / SR)) for i, w in enumerate(wind)]

    dong = [0.0] * n
    m = ns(5.0)
    place(dong, partials(92.0, m, [(1.0, 1.0, 2.0), (2.76, 0.5, 1.0), (5.4, 0.25, 0.5)], attack=0.01),
          ns(18 * beat), 1.0, wrap=True)
    swell = mul(hp(white(ns(1.6), rng), 3000.0), [v * v * v for v in line(ns(1.6), [(0.0, 0.0), (1.6, 1.0)])])
    swell = fade(swell, 0.0, 0.05)
    place(dong, swell, n - ns(1.6), 0.25, wrap=True)

    mix = add(mul(box, 0.45), mul(normalize(pad, 1.0), 0.22), mul(drone, 0.18), mul(normalize(wind, 1.0), 0.06),
              mul(dong, 0.25))
    return circular(lambda s: reverb(s, size=1.3, damp=0.4, wet=0.5, feedback=0.86), mix)


def _kick(n, f0=140.0, f1=42.0, tau=0.18):
    return add(thump(n, f0, f1, tau, glide=0.08), mul(thump(n, 1800.0, 600.0, 0.004, glide=0.004), 0.2))


@clip("bg_sound_gameplay1", 24.0, "tense 120 BPM loop in A minor, 12 bars: heartbeat kicks, a filtered-saw "
      "bass ostinato with minor-second steps (A-F-A-Bb-E), ticking clock blocks and hats, tremolo "
      "minor-second string clusters, high screech stabs and a riser into the seam", loop=True, peak=0.8)
def _bg_gameplay1(n, rng):
    beat = 0.5
    bar = 4 * beat
    roots = ["A", "A", "A", "A", "F", "F", "A", "A", "Bb", "Bb", "E", "E"]
    bass_oct = {"A": 1, "F": 2, "Bb": 1, "E": 2}
    pattern = [0, 0, 12, 0, 1, 0, 12, 1]
    drums = [0.0] * n
    bass = [0.0] * n
    strings = [0.0] * n
    fx = [0.0] * n
    for b, root in enumerate(roots):
        t_bar = b * bar
        f_root = hz(f"{root}{bass_oct[root]}")
        for k, semis in enumerate(pattern):
            m = ns(0.24)
            f = f_root * 2.0 ** (semis / 12.0)
            place(bass, note(f, m, "saw", 0.12, 1400.0, 180.0, ctau=0.05, q=2.5, gate=0.2), ns(t_bar + k * 0.25),
                  1.0 if k % 2 == 0 else 0.8, wrap=True)
        for h in range(2):  # heart: lub-dub twice a bar
            t = t_bar + h * 2 * beat
            place(drums, _kick(ns(0.4)), ns(t), 1.0, wrap=True)
            place(drums, _kick(ns(0.4), 120.0, 45.0, 0.14), ns(t + 0.25), 0.6, wrap=True)
        for s in range(16):
            t = t_bar + s * beat / 4
            g = 0.5 if s % 4 == 2 else 0.25
            place(drums, noise_hit(ns(0.06), rng, 8000.0, 0.7, 0.012, kind="hp"), ns(t), g, wrap=True)
        for q in range(4):
            f = 1250.0 if q % 2 == 0 else 950.0
            block = add(mul(osc(f, ns(0.08)), decay(ns(0.08), 0.025)), noise_hit(ns(0.08), rng, f, 3.0, 0.01))
            place(drums, block, ns(t_bar + q * beat), 0.3, wrap=True)
    for section in range(6):
        root = roots[2 * section]
        t0 = section * 2 * bar - 0.5
        m = ns(2 * bar + 1.0)
        env = line(m, [(0.0, 0.0), (1.5, 1.0), (2 * bar, 1.0), (2 * bar + 1.0, 0.0)])
        trem = [0.65 + 0.35 * math.sin(TAU * 8.0 * (ns(t0) + i) / SR) for i in range(m)]
        for semis in (0, 1, 7):
            f = hz(f"{root}3") * 2.0 ** (semis / 12.0)
            v = add(osc(f * 1.002, m, "saw", rng.random()), osc(f / 1.002, m, "saw", rng.random()))
            place(strings, mul(mul(v, env), trem), ns(t0) % n, 1.0, wrap=True)
    strings = circular(lambda s: lp(s, 1600.0), strings)
    for b in (3, 7):
        m = ns(2.0)
        sc = add(*[osc([hz(nm) * (1.0 + 0.01 * math.sin(TAU * 6.0 * i / SR)) for i in range(m)], m, "saw")
                   for nm in ("E6", "F6")])
        sc = mul(bp(sc, 2500.0, 1.5), line(m, [(0.0, 0.0), (0.3, 1.0), (2.0, 0.0)]))
        place(fx, sc, ns(b * bar + 2 * beat), 0.25, wrap=True)
    for b in (0, 8):
        place(fx, thump(ns(1.5), 50.0, 30.0, 0.6, glide=0.3), ns(b * bar), 0.8, wrap=True)
    m = ns(2.0)
    riser = mul(biquad(white(m, rng), "bp", sweep(300.0, 5000.0, m), 1.5),
                [v * v for v in line(m, [(0.0, 0.0), (2.0, 1.0)])])
    place(fx, fade(riser, 0.0, 0.03), n - m, 0.5, wrap=True)
    mix = add(mul(drums, 0.8), mul(normalize(bass, 1.0), 0.45), mul(normalize(strings, 1.0), 0.2), fx)
    return circular(lambda s: reverb(s, size=0.9, wet=0.25), mix)


@clip("bg_sound_gameplay2", 24.0, "tense 100 BPM loop in E, 10 bars (Em-F-Em-C-B): plucked square 16th "
      "arpeggios with dotted echo, a swelling saw drone, toms, shaker and low inharmonic metal hits",
      loop=True, peak=0.8)
def _bg_gameplay2(n, rng):
    beat = 0.6
    bar = 4 * beat
    chords = [("E", ["E3", "G3", "B3", "E4"]), ("F", ["F3", "A3", "C4", "F4"]), ("E", ["E3", "G3", "B3", "E4"]),
              ("C", ["C3", "E3", "G3", "C4"]), ("B", ["B2", "D#3", "F#3", "B3"])]
    arp_idx = [0, 1, 2, 3, 2, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 1]
    arp = [0.0] * n
    drone = [0.0] * n
    drums = [0.0] * n
    for section, (root, tones) in enumerate(chords):
        t_sec = section * 2 * bar
        for b in range(2):
            for s, idx in enumerate(arp_idx):
                t = t_sec + b * bar + s * beat / 4
                m = ns(0.3)
                acc = 1.0 if s % 4 == 0 else 0.7
                place(arp, note(hz(tones[idx]), m, "square", 0.09, 3200.0, 500.0, ctau=0.05, q=1.5), ns(t), acc,
                      wrap=True)
        m = ns(2 * bar + 1.2)
        env = line(m, [(0.0, 0.0), (1.2, 1.0), (2 * bar, 1.0), (2 * bar + 1.2, 0.0)])
        f = hz({"E": "E1", "F": "F1", "C": "C2", "B": "B1"}[root])
        v = add(osc(f, m, "saw", rng.random()), osc(f * 1.004, m, "saw", rng.random()), mul(osc(f / 2, m), 1.5))
        place(drone, mul(v, env), ns(t_sec - 0.6) % n, 1.0, wrap=True)
        place(drums, metal_hit(ns(3.0), rng, 130.0, 1.2), ns(t_sec), 0.35, wrap=True)
    for b in range(10):
        t_bar = b * bar
        hits = [0.0, 2 * beat] + ([3.5 * beat, 3.75 * beat] if b % 2 == 1 else [])
        for k, t in enumerate(hits):
            m = ns(0.4)
            tom = add(thump(m, 110.0 if k < 2 else 130.0, 70.0, 0.2, glide=0.06),
                      mul(noise_hit(m, rng, 900.0, 0.7, 0.02, "lp"), 0.5))
            place(drums, tom, ns(t_bar + t), 1.0 if k < 2 else 0.6, wrap=True)
        for e in range(8):
            place(drums, noise_hit(ns(0.06), rng, 6000.0, 1.0, 0.02), ns(t_bar + e * beat / 2),
                  0.35 if e % 2 else 0.2, wrap=True)
    arp = circular(lambda s: echo(s, 0.75 * beat, feedback=0.35, wet=0.35, tone=2500.0), arp)
    drone = circular(lambda s: lp(s, 260.0), drone)
    mix = add(mul(normalize(arp, 1.0), 0.3), mul(normalize(drone, 1.0), 0.35), mul(drums, 0.7))
    return circular(lambda s: reverb(s, size=1.0, wet=0.25), mix)


# ================================================================ pipeline


def finish(c, x):
    """Remove rumble and DC, settle the ends of one-shots, and set the peak level."""
    n = ns(c.dur)
    if len(x) != n:
        raise RuntimeError(f"{c.name}: rendered {len(x)} samples, intended {n}")
    if c.loop:
        x = circular(lambda s: hp(s, 20.0), x)
        mean = sum(x) / n
        x = [v - mean for v in x]
    else:
        # The fade-out scales with the clip so a ringing tail is eased out rather than cut.
        x = fade(hp(x, 20.0), 0.0005 if c.max_onset <= 0.005 else 0.002, min(0.12, 0.2 * c.dur))
    return normalize(x, c.peak)


def write_wav(path, x):
    import array

    ints = array.array("h", (max(-32767, min(32767, int(round(v * 32767.0)))) for v in x))
    if sys.byteorder == "big":
        ints.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(ints.tobytes())


def build(name, out_dir):
    """Render, check, encode one clip; returns (name, analysis, ogg size, problems)."""
    c = next(k for k in CLIPS if k.name == name)
    rng = random.Random(zlib.crc32(c.name.encode()))
    x = finish(c, c.render(ns(c.dur), rng))
    wav = os.path.join(out_dir, c.name + ".wav")
    back = os.path.join(out_dir, c.name + ".decoded.wav")
    ogg = os.path.join(out_dir, c.file)
    serial = str(zlib.crc32(c.name.encode()) & 0x7FFFFFFF)
    try:
        for _attempt in range(4):
            write_wav(wav, x)
            xs, sr, ints = check_sounds.read_wav(wav)
            analysis, problems = check_sounds.check_clip(c, xs, sr, ints)
            subprocess.run(["oggenc", "-Q", "-q", "2", "--serial", serial, "-o", ogg, wav], check=True)
            # The codec overshoots sharp edges; if the decoded peak nears full scale, lower the gain and redo.
            subprocess.run(["oggdec", "-Q", "-o", back, ogg], check=True)
            dx, dsr, dints = check_sounds.read_wav(back)
            _, lossy_problems = check_sounds.check_clip(c, dx, dsr, dints, lossy=True)
            dpeak = max(abs(v) for v in dx)
            if dpeak <= check_sounds.DECODED_PEAK_MAX:
                break
            x = [v * (0.97 * check_sounds.DECODED_PEAK_MAX / dpeak) for v in x]
        problems += [f"after encoding: {p}" for p in lossy_problems]
    finally:
        for f in (wav, back):
            if os.path.exists(f):
                os.remove(f)
    return c.name, analysis, os.path.getsize(ogg), problems


def write_manifest(out_dir):
    by_type = {c.sound_type: c.file for c in CLIPS if c.sound_type}
    manifest = {
        "sound_types": {st: by_type[st] for st in SOUND_TYPES},
        "clips": {c.name: c.file for c in CLIPS if not c.sound_type},
        "loops": [c.file for c in CLIPS if c.loop],
    }
    with open(os.path.join(out_dir, "sounds.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("names", nargs="*", help="clip names to render (default: all)")
    ap.add_argument("--out", default=OUT_DIR, help="output folder (default: content/audio)")
    ap.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--list", action="store_true", help="print each clip and how it is made, then stop")
    args = ap.parse_args()

    if args.list:
        for c in CLIPS:
            print(f"{c.file}: {c.how}")
        return 0
    if shutil.which("oggenc") is None:
        print("oggenc not found: apt-get install -y vorbis-tools", file=sys.stderr)
        return 2
    known = {c.name: c for c in CLIPS}
    unknown = [nm for nm in args.names if nm not in known]
    if unknown:
        print(f"unknown clip(s): {', '.join(unknown)}", file=sys.stderr)
        return 2
    chosen = [known[nm] for nm in args.names] if args.names else CLIPS
    os.makedirs(args.out, exist_ok=True)
    if not args.names:
        # Drop files of clips that no longer exist so the folder matches the manifest.
        wanted = {c.file for c in CLIPS} | {"sounds.json"}
        for f in os.listdir(args.out):
            if f.endswith((".ogg", ".wav")) and f not in wanted:
                os.remove(os.path.join(args.out, f))

    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(build, [c.name for c in chosen], [args.out] * len(chosen)))
    write_manifest(args.out)

    check_sounds.print_table([(name, a, size) for name, a, size, _ in results])
    total = sum(os.path.getsize(os.path.join(args.out, f)) for f in os.listdir(args.out))
    print(f"total folder size: {total} bytes")
    failures = [f"{name}: {p}" for name, _, _, probs in results for p in probs]
    mproblems, _ = check_sounds.check_manifest(args.out, SOUND_TYPES, CLIPS)
    failures += mproblems
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
