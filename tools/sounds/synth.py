"""Small sample-by-sample synthesiser (oscillators, noise, envelopes, filters, echo, reverb) on plain lists."""

import math

SR = 22050
TAU = 2.0 * math.pi

_NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def ns(sec):
    """Seconds to a sample count."""
    return int(round(sec * SR))


def hz(name):
    """Equal-tempered frequency of a note name such as 'A4', 'G#3' or 'Bb2'."""
    rest = name[1:]
    semis = _NOTE[name[0]]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semis
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


# ---------------------------------------------------------------- shapes over time


def line(n, points):
    """Piecewise-linear curve of n samples through (seconds, value) points; flat outside them."""
    out = [0.0] * n
    pts = sorted(points)
    idx = [(ns(t), v) for t, v in pts]
    first_i, first_v = idx[0]
    for i in range(min(first_i, n)):
        out[i] = first_v
    for (i0, v0), (i1, v1) in zip(idx, idx[1:]):
        span = max(1, i1 - i0)
        step = (v1 - v0) / span
        for i in range(max(i0, 0), min(i1, n)):
            out[i] = v0 + step * (i - i0)
    last_i, last_v = idx[-1]
    for i in range(max(last_i, 0), n):
        out[i] = last_v
    return out


def sweep(f0, f1, n, curve="exp"):
    """Frequency glide from f0 to f1 over n samples, exponential (musical) or linear."""
    if n <= 1:
        return [float(f0)] * n
    if curve == "exp":
        r = math.log(f1 / f0) / (n - 1)
        return [f0 * math.exp(r * i) for i in range(n)]
    d = (f1 - f0) / (n - 1)
    return [f0 + d * i for i in range(n)]


def decay(n, tau, attack=0.002, delay=0.0):
    """Linear attack then exponential decay with time constant tau (seconds)."""
    a = max(1, ns(attack))
    d0 = ns(delay)
    k = math.exp(-1.0 / (tau * SR))
    out = [0.0] * n
    v = 1.0
    for i in range(d0, n):
        j = i - d0
        if j < a:
            out[i] = j / a
        else:
            out[i] = v
            v *= k
    return out


def adsr(n, a, d, s, r, hold):
    """Attack, decay to sustain level s, held until `hold` seconds, then release r."""
    return line(n, [(0.0, 0.0), (a, 1.0), (a + d, s), (max(hold, a + d), s), (max(hold, a + d) + r, 0.0)])


def smooth_random(n, rng, rate, lo=-1.0, hi=1.0):
    """Random wander: values drawn `rate` times a second, joined by cosine easing."""
    step = max(1, int(SR / rate))
    knots = [rng.uniform(lo, hi) for _ in range(n // step + 2)]
    out = [0.0] * n
    for i in range(n):
        k, frac = divmod(i, step)
        t = (1.0 - math.cos(math.pi * frac / step)) * 0.5
        out[i] = knots[k] * (1.0 - t) + knots[k + 1] * t
    return out


# ---------------------------------------------------------------- sources


def _blep(t, dt):
    # Polynomial band-limited step: removes most aliasing of saw and square edges.
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(freq, n, shape="sine", phase=0.0):
    """Oscillator: freq is a number or a per-sample list (Hz); shape sine, saw, square or tri."""
    inv = 1.0 / SR
    fl = None if isinstance(freq, (int, float)) else freq
    sin = math.sin
    if shape == "sine" and fl is None:
        w = TAU * freq * inv
        p0 = TAU * phase
        return [sin(p0 + w * i) for i in range(n)]
    out = [0.0] * n
    p = phase % 1.0
    dt = 0.0 if fl else freq * inv
    blep = _blep
    for i in range(n):
        if fl is not None:
            dt = fl[i] * inv
        if shape == "sine":
            v = sin(TAU * p)
        elif shape == "saw":
            v = 2.0 * p - 1.0 - blep(p, dt)
        elif shape == "square":
            v = (1.0 if p < 0.5 else -1.0) + blep(p, dt) - blep((p + 0.5) % 1.0, dt)
        else:
            v = 1.0 - 4.0 * abs(p - 0.5)
        out[i] = v
        p += dt
        if p >= 1.0:
            p -= math.floor(p)
    return out


def white(n, rng):
    r = rng.random
    return [2.0 * r() - 1.0 for _ in range(n)]


def brown(n, rng, leak=0.995):
    """Red noise (integrated white), level-normalised; rumble and roar beds."""
    r = rng.random
    out = [0.0] * n
    v = 0.0
    for i in range(n):
        v = v * leak + (2.0 * r() - 1.0)
        out[i] = v
    return normalize(hp(out, 15.0), 1.0)


def impulses(n, rng, rate, amp_lo=0.2, amp_hi=1.0):
    """Poisson train of single-sample clicks, random sign; crackle and grit."""
    out = [0.0] * n
    p = rate / SR
    r = rng.random
    for i in range(n):
        if r() < p:
            out[i] = rng.uniform(amp_lo, amp_hi) * (1.0 if r() < 0.5 else -1.0)
    return out


def pulse_train(rate, n, jitter=None):
    """Unit clicks at a (per-sample list or constant) rate in Hz; stick-slip creaks."""
    out = [0.0] * n
    p = 0.0
    for i in range(n):
        r = rate if isinstance(rate, (int, float)) else rate[i]
        if jitter is not None:
            r *= 1.0 + jitter[i]
        p += r / SR
        if p >= 1.0:
            p -= 1.0
            out[i] = 1.0
    return out


def partials(f, n, parts, attack=0.001, vibrato=None):
    """Sum of sines at f*ratio with own amplitude and decay: bells, bars, tines, mallets.

    parts: (ratio, amplitude, tau seconds). vibrato: optional per-sample pitch factor list."""
    out = [0.0] * n
    for ratio, amp, tau in parts:
        if vibrato is None:
            tone = osc(f * ratio, n)
        else:
            tone = osc([f * ratio * v for v in vibrato], n)
        env = decay(n, tau, attack)
        for i in range(n):
            out[i] += amp * tone[i] * env[i]
    return out


def karplus(f, n, rng, damping=0.996, brightness=0.5):
    """Plucked string: noise burst recirculated through an averaging delay loop."""
    period = max(2, int(round(SR / f)))
    buf = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    out = [0.0] * n
    b = brightness
    for i in range(n):
        j = i % period
        nxt = buf[(j + 1) % period]
        v = buf[j]
        out[i] = v
        buf[j] = damping * (b * v + (1.0 - b) * (v + nxt) * 0.5)
    return out


# ---------------------------------------------------------------- arithmetic


def mul(a, b):
    if isinstance(b, (int, float)):
        return [x * b for x in a]
    return [x * y for x, y in zip(a, b)]


def add(*sigs):
    n = max(len(s) for s in sigs)
    out = [0.0] * n
    for s in sigs:
        for i, v in enumerate(s):
            out[i] += v
    return out


def place(dst, src, at, gain=1.0, wrap=False):
    """Mix src into dst starting at sample `at`; wrap=True folds overhang onto the start (loops)."""
    n = len(dst)
    if wrap:
        for i, v in enumerate(src):
            dst[(at + i) % n] += v * gain
    else:
        lo = max(0, -at)
        hi = min(len(src), n - at)
        for i in range(lo, hi):
            dst[at + i] += src[i] * gain
    return dst


def normalize(x, peak):
    m = max((abs(v) for v in x), default=0.0)
    if m <= 0.0:
        return list(x)
    g = peak / m
    return [v * g for v in x]


def drive(x, amount):
    """Soft saturation (tanh), level kept near the input's."""
    t = math.tanh
    k = 1.0 / t(amount)
    return [t(v * amount) * k for v in x]


def ringmod(x, f):
    m = osc(f, len(x))
    return [a * b for a, b in zip(x, m)]


# ---------------------------------------------------------------- filters


def biquad(x, kind, freq, q=0.707, gain_db=0.0, block=16):
    """RBJ biquad: lp, hp, bp (0 dB peak) or peak. freq may be a per-sample list (updated per block)."""
    n = len(x)
    out = [0.0] * n
    varying = not isinstance(freq, (int, float))
    cos, sin = math.cos, math.sin

    def coefs(f):
        f = min(max(f, 10.0), SR * 0.45)
        w = TAU * f / SR
        cw, sw = cos(w), sin(w)
        al = sw / (2.0 * q)
        if kind == "lp":
            b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
            a0, a1, a2 = 1 + al, -2 * cw, 1 - al
        elif kind == "hp":
            b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
            a0, a1, a2 = 1 + al, -2 * cw, 1 - al
        elif kind == "bp":
            b0, b1, b2 = al, 0.0, -al
            a0, a1, a2 = 1 + al, -2 * cw, 1 - al
        else:
            a = 10.0 ** (gain_db / 40.0)
            b0, b1, b2 = 1 + al * a, -2 * cw, 1 - al * a
            a0, a1, a2 = 1 + al / a, -2 * cw, 1 - al / a
        return b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0

    x1 = x2 = y1 = y2 = 0.0
    step = block if varying else max(1, n)
    for start in range(0, n, step):
        b0, b1, b2, a1, a2 = coefs(freq[start] if varying else freq)
        for i in range(start, min(start + step, n)):
            xi = x[i]
            yi = b0 * xi + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, xi, y1, yi
            out[i] = yi
    return out


def lp(x, f, q=0.707):
    return biquad(x, "lp", f, q)


def hp(x, f, q=0.707):
    return biquad(x, "hp", f, q)


def bp(x, f, q=1.0):
    return biquad(x, "bp", f, q)


def formants(x, bands):
    """Parallel band-passes (freq, q, gain): vowel-like colour for voices and roars."""
    out = [0.0] * len(x)
    for f, q, g in bands:
        y = bp(x, f, q)
        for i, v in enumerate(y):
            out[i] += v * g
    return out


def circular(fn, x, passes=2):
    """Run a stateful effect over a loop repeated `passes` times and keep the last lap.

    The filter or reverb state at the start then equals the state at the end, so the loop is seamless."""
    n = len(x)
    return fn(list(x) * passes)[-n:]


# ---------------------------------------------------------------- space


def echo(x, delay_s, feedback=0.35, wet=0.4, tone=3000.0):
    """Feedback delay with a darkening loop; output has the input's length."""
    d = max(1, ns(delay_s))
    n = len(x)
    buf = [0.0] * n
    k = math.exp(-TAU * tone / SR)
    s = 0.0
    out = list(x)
    for i in range(n):
        fb = buf[i - d] if i >= d else 0.0
        s = (1.0 - k) * fb + k * s
        v = x[i] + s * feedback
        buf[i] = v
        if i >= d:
            out[i] += wet * buf[i - d]
    return out


def reverb(x, size=1.0, damp=0.3, wet=0.3, dry=1.0, feedback=0.84):
    """Schroeder-style room: six damped combs in parallel, two all-passes in series."""
    n = len(x)
    acc = [0.0] * n
    for base in (557, 593, 641, 677, 709, 743):
        d = max(1, int(base * size))
        c = [0.0] * n
        f = 0.0
        for i in range(d, n):
            v = c[i - d]
            f = v * (1.0 - damp) + f * damp
            c[i] = x[i - d] + f * feedback
        for i in range(n):
            acc[i] += c[i]
    for base, g in ((139, 0.5), (347, 0.5)):
        d = max(1, int(base * size))
        y = [0.0] * n
        for i in range(n):
            xd = acc[i - d] if i >= d else 0.0
            yd = y[i - d] if i >= d else 0.0
            y[i] = -g * acc[i] + xd + g * yd
        acc = y
    return [dry * a + wet * 0.2 * b for a, b in zip(x, acc)]


def fade(x, fade_in=0.002, fade_out=0.02):
    """Short raised-cosine fades so one-shots start and end at rest."""
    n = len(x)
    y = list(x)
    a = min(n, ns(fade_in))
    for i in range(a):
        y[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    b = min(n, ns(fade_out))
    for i in range(b):
        y[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / b)
    return y


def xfade_loop(x, n_loop, n_x):
    """Fold the n_x samples rendered past the loop end over its start with an equal-power crossfade."""
    assert len(x) >= n_loop + n_x
    y = x[:n_loop]
    for i in range(n_x):
        a = (i / n_x) * math.pi * 0.5
        y[i] = x[i] * math.sin(a) + x[n_loop + i] * math.cos(a)
    return y
