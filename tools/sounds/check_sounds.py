#!/usr/bin/env python3
"""Analyses rendered sound clips (level, DC, clipping, length, pitch, loop seams) and the audio manifest.

Used by make_sounds.py on each WAV before encoding; run on its own it decodes the committed
content/audio/*.ogg with oggdec and checks them and sounds.json again."""

import json
import math
import os
import subprocess
import sys
import tempfile
import wave

MAX_FOLDER_BYTES = 3 * 1024 * 1024
DECODED_PEAK_MAX = 0.95  # headroom left after the lossy codec, so playback never clips


def read_wav(path):
    """Mono 16-bit WAV to (floats in [-1, 1), sample rate, raw int samples)."""
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 1 or w.getsampwidth() != 2:
            raise ValueError(f"{path}: expected mono 16-bit, got {w.getnchannels()} ch {8 * w.getsampwidth()} bit")
        sr = w.getframerate()
        raw = w.readframes(w.getnframes())
    import array

    ints = array.array("h")
    ints.frombytes(raw)
    if sys.byteorder == "big":
        ints.byteswap()
    return [v / 32768.0 for v in ints], sr, ints


def yin_pitch(x, sr, start, win=0.04, fmin=70.0, fmax=1600.0, threshold=0.15):
    """Fundamental frequency of the window at `start` seconds (YIN); None when nothing periodic."""
    w = int(win * sr)
    max_lag = int(sr / fmin)
    min_lag = max(2, int(sr / fmax))
    a = int(start * sr)
    seg = x[a : a + w + max_lag + 2]
    if len(seg) < w + max_lag + 2:
        return None
    head = seg[:w]
    d = [0.0] * (max_lag + 2)
    for tau in range(1, max_lag + 2):
        d[tau] = sum((p - q) * (p - q) for p, q in zip(head, seg[tau : tau + w]))
    cmnd = [1.0] * (max_lag + 2)
    running = 0.0
    for tau in range(1, max_lag + 2):
        running += d[tau]
        cmnd[tau] = d[tau] * tau / running if running > 0 else 1.0
    best = None
    for tau in range(min_lag, max_lag + 1):
        if cmnd[tau] < threshold:
            while tau + 1 <= max_lag and cmnd[tau + 1] < cmnd[tau]:
                tau += 1
            best = tau
            break
    if best is None:
        return None
    y0, y1, y2 = cmnd[best - 1], cmnd[best], cmnd[best + 1]
    den = y0 - 2 * y1 + y2
    shift = 0.5 * (y0 - y2) / den if den != 0 else 0.0
    return sr / (best + shift)


def analyse(x, sr):
    """Level and shape figures of one clip."""
    n = len(x)
    peak = max((abs(v) for v in x), default=0.0)
    rms = math.sqrt(sum(v * v for v in x) / n) if n else 0.0
    dc = sum(x) / n if n else 0.0
    thr = 0.03 * peak
    onset = next((i for i, v in enumerate(x) if abs(v) > thr), n) / sr
    last = next((i for i in range(n - 1, -1, -1) if abs(x[i]) > thr), 0) / sr
    diffs = [x[i + 1] - x[i] for i in range(n - 1)]
    d_rms = math.sqrt(sum(v * v for v in diffs) / max(1, len(diffs)))
    return {
        "duration": n / sr,
        "peak": peak,
        "rms": rms,
        "dc": dc,
        "onset": onset,
        "active": max(0.0, last - onset),
        "seam": abs(x[0] - x[-1]) if n else 0.0,
        "d_rms": d_rms,
        "head": abs(x[0]) if n else 0.0,
        "tail": max((abs(v) for v in x[-int(0.005 * sr) :]), default=0.0),
    }


def _window_rms(x, sr, start, length):
    a = int(start * sr)
    seg = x[a : a + int(length * sr)]
    return math.sqrt(sum(v * v for v in seg) / max(1, len(seg)))


def check_clip(clip, x, sr, ints, lossy=False):
    """Problems of one rendered clip against its declaration (empty list when all is well).

    lossy=True relaxes the sample-exact limits for audio that went through the Vorbis codec."""
    a = analyse(x, sr)
    problems = []
    if sr != 22050:
        problems.append(f"sample rate {sr}")
    if abs(len(x) - round(clip.dur * sr)) > 1:
        problems.append(f"duration {a['duration']:.3f}s, intended {clip.dur:.3f}s")
    if a["peak"] < 0.2 or a["rms"] < 0.01:
        problems.append(f"too quiet: peak {a['peak']:.3f} rms {a['rms']:.4f}")
    clipped = sum(1 for v in ints if v >= 32767 or v <= -32767)
    if clipped or a["peak"] > (DECODED_PEAK_MAX if lossy else 0.95):
        problems.append(f"clipped: peak {a['peak']:.3f}, {clipped} samples at full scale")
    if abs(a["dc"]) > 0.005:
        problems.append(f"DC offset {a['dc']:+.4f}")
    if clip.loop:
        # Seamless: the wrap-around step is no bigger than ordinary steps, and the level does not fade.
        if a["seam"] > 6.0 * a["d_rms"] + (0.02 if lossy else 0.002):
            problems.append(f"loop seam step {a['seam']:.4f} vs typical {a['d_rms']:.4f}")
        # Neither side of the seam fades towards silence (a hit right after the seam is fine).
        head = _window_rms(x, sr, 0.0, 0.1)
        tail = _window_rms(x, sr, a["duration"] - 0.1, 0.1)
        if min(head, tail) < 0.1 * a["rms"]:
            problems.append(f"loop fades at the seam: head rms {head:.3f} tail rms {tail:.3f} of {a['rms']:.3f}")
    else:
        if a["onset"] > clip.max_onset:
            problems.append(f"starts late: onset {a['onset']:.3f}s")
        if a["active"] < 0.5 * (clip.dur - a["onset"]) and clip.dur > 0.15:
            problems.append(f"mostly silent: sound spans {a['active']:.3f}s of {clip.dur:.3f}s")
        if not lossy and (a["head"] > 0.05 or a["tail"] > 0.01):
            problems.append(f"does not start/end at rest: head {a['head']:.3f} tail {a['tail']:.3f}")
    for t, f_want in clip.pitches:
        f = yin_pitch(x, sr, t)
        if f is None or abs(f / f_want - 1.0) > 0.03:
            shown = "none" if f is None else f"{f:.1f}"
            problems.append(f"pitch at {t:.2f}s is {shown} Hz, intended {f_want:.1f} Hz")
    return a, problems


def check_manifest(out_dir, sound_types, clips):
    """Problems of sounds.json and the folder: every member mapped, files present, size budget kept."""
    problems = []
    path = os.path.join(out_dir, "sounds.json")
    with open(path, encoding="utf-8") as f:
        m = json.load(f)
    st = m.get("sound_types", {})
    if list(st) != list(sound_types):
        problems.append("sound_types keys differ from the 43 members in value order")
    names = {c.file for c in clips}
    for section in ("sound_types", "clips"):
        for key, fname in m.get(section, {}).items():
            if not os.path.isfile(os.path.join(out_dir, fname)):
                problems.append(f"{section}.{key}: missing file {fname}")
    for fname in m.get("loops", []):
        if fname not in names:
            problems.append(f"loops: {fname} is not a generated clip")
    total = sum(os.path.getsize(os.path.join(out_dir, f)) for f in os.listdir(out_dir))
    if total > MAX_FOLDER_BYTES:
        problems.append(f"folder is {total} bytes, over {MAX_FOLDER_BYTES}")
    return problems, total


def print_table(rows):
    print(f"{'name':<22}{'dur s':>7}{'peak':>7}{'rms':>7}{'dc':>8}{'bytes':>8}")
    for name, a, size in rows:
        print(f"{name:<22}{a['duration']:>7.2f}{a['peak']:>7.3f}{a['rms']:>7.3f}{a['dc']:>8.4f}{size:>8}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    import make_sounds

    out_dir = make_sounds.OUT_DIR
    failures = []
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for clip in make_sounds.CLIPS:
            ogg = os.path.join(out_dir, clip.file)
            if not os.path.isfile(ogg):
                failures.append(f"{clip.name}: missing {ogg}")
                continue
            wav = os.path.join(tmp, clip.name + ".wav")
            subprocess.run(["oggdec", "-Q", "-o", wav, ogg], check=True)
            x, sr, ints = read_wav(wav)
            a, problems = check_clip(clip, x, sr, ints, lossy=True)
            rows.append((clip.name, a, os.path.getsize(ogg)))
            failures += [f"{clip.name}: {p}" for p in problems]
    manifest_problems, total = check_manifest(out_dir, make_sounds.SOUND_TYPES, make_sounds.CLIPS)
    failures += manifest_problems
    print_table(rows)
    print(f"total folder size: {total} bytes")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
