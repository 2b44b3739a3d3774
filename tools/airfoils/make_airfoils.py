#!/usr/bin/env python3
"""Generates the airfoil files (Data/*.AFL) from XFOIL polars extended to +-180 degrees.

Run under an X display, which XFOIL needs even when it plots nothing:
    xvfb-run -a python3 tools/airfoils/make_airfoils.py [output folder, default Data]

Section coordinates: NACA 4-digit sections from their published formula; the Clark Y from its
published ordinates (below). XFOIL (viscous, Ncrit 9, free transition) gives CL, CD and CM about the
quarter chord from -20 to +20 degrees at each Reynolds number; outside the converged range the
values blend into the flat-plate model described in README.md.
"""
import json
import math
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

REYNOLDS = [50000, 100000, 200000, 500000, 1000000]
SWEEP_DEG = 20          # XFOIL sweeps 0..+20 and -1..-20
MAX_GAP_DEG = 3         # unconverged angles inside the range are interpolated across this much
MIN_RANGE_DEG = 8       # a polar must converge at least this far from 0 degrees to be used
BLEND_DEG = 8.0         # width of the blend from the last converged angle into the flat plate
CD90 = 1.8              # flat-plate drag coefficient broadside to the flow
# Below this Reynolds number XFOIL's free-transition polars carry laminar-bubble kinks (lift
# slopes of 9-10 per radian, jumps of the zero-lift angle); the boundary layer is tripped at 5 %
# chord there instead, as turbulators, surface roughness and gusty air do on a real model.
TRIP_BELOW_RE = 300000
TRIP_AT = 0.05

# Clark Y, percent chord: station, upper, lower (the classic published table, 11.7 % thick).
CLARK_Y = [
    (0.0, 3.50, 3.50), (1.25, 5.45, 1.93), (2.5, 6.50, 1.47), (5.0, 7.90, 0.93),
    (7.5, 8.85, 0.63), (10.0, 9.60, 0.42), (15.0, 10.68, 0.15), (20.0, 11.36, 0.03),
    (30.0, 11.70, 0.00), (40.0, 11.40, 0.00), (50.0, 10.52, 0.00), (60.0, 9.15, 0.00),
    (70.0, 7.35, 0.00), (80.0, 5.22, 0.00), (90.0, 2.80, 0.00), (95.0, 1.49, 0.00),
    (100.0, 0.12, 0.00),
]

# file name, display name, description, kind, symmetrical-file
AIRFOILS = [
    ("NACA0012A", "NACA 0012", "Symmetrical 12 % section, the default airfoil", "0012", True),
    ("NACA0009", "NACA 0009", "Symmetrical 9 % section for tails and thin wings", "0009", False),
    ("NACA0012", "NACA 0012", "Symmetrical 12 % section", "0012", False),
    ("NACA2412", "NACA 2412", "2 % camber at 40 % chord, 12 % thick: trainers and sport models", "2412", False),
    ("NACA4412", "NACA 4412", "4 % camber at 40 % chord, 12 % thick: slow flyers and gliders", "4412", False),
    ("NACA0006", "NACA 0006", "Thin symmetrical 6 % section for thin tails and propeller tips", "0006", False),
    ("NACA6409", "NACA 6409", "6 % camber at 40 % chord, 9 % thick: propellers and slow wings", "6409", False),
    ("ClarkY", "Clark Y", "Flat-bottomed 11.7 % section: trainers and park flyers", "clarky", False),
]


def naca4_coordinates(digits, n=100):
    """Selig order (trailing edge, upper surface, leading edge, lower surface, trailing edge)."""
    m = int(digits[0]) / 100.0
    p = int(digits[1]) / 10.0
    t = int(digits[2:4]) / 100.0
    upper, lower = [], []
    for i in range(n + 1):
        x = 0.5 * (1.0 - math.cos(math.pi * i / n))  # cosine spacing: dense at both edges
        # -0.1036 closes the trailing edge, which the panel method prefers.
        yt = 5 * t * (0.2969 * math.sqrt(x) - 0.1260 * x - 0.3516 * x ** 2 + 0.2843 * x ** 3 - 0.1036 * x ** 4)
        if p > 0 and x <= p:
            yc = m / p ** 2 * (2 * p * x - x * x)
            dyc = 2 * m / p ** 2 * (p - x)
        elif p > 0:
            yc = m / (1 - p) ** 2 * ((1 - 2 * p) + 2 * p * x - x * x)
            dyc = 2 * m / (1 - p) ** 2 * (p - x)
        else:
            yc, dyc = 0.0, 0.0
        th = math.atan(dyc)
        upper.append((x - yt * math.sin(th), yc + yt * math.cos(th)))
        lower.append((x + yt * math.sin(th), yc - yt * math.cos(th)))
    return list(reversed(upper)) + lower[1:]


def clarky_coordinates():
    upper = [(x / 100.0, yu / 100.0) for x, yu, _ in CLARK_Y]
    lower = [(x / 100.0, yl / 100.0) for x, _, yl in CLARK_Y]
    return list(reversed(upper)) + lower[1:]


def run_sweep(coords, name, reynolds, last, step):
    """One XFOIL run from 0 to `last` degrees; {alpha_deg: (cl, cd, cm)} of the converged whole degrees."""
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "foil.dat"), "w") as f:
            f.write(name + "\n")
            for x, y in coords:
                f.write("%.6f %.6f\n" % (x, y))
        commands = "\n".join(
            ["LOAD foil.dat", "PANE", "OPER", "VISC %d" % reynolds] +
            (["VPAR", "XTR %.2f %.2f" % (TRIP_AT, TRIP_AT), ""] if reynolds < TRIP_BELOW_RE else []) +
            ["ITER 200", "PACC", "polar.txt", "", "ASEQ 0 %g %g" % (last, step), "PACC", "", "QUIT", ""])
        try:
            subprocess.run(["xfoil"], input=commands, cwd=tmp, capture_output=True, text=True, timeout=60)
        except subprocess.TimeoutExpired:
            print("  %s Re=%d: XFOIL timed out towards %g deg; the converged points are kept" % (name, reynolds, last))
        points = {}
        path = os.path.join(tmp, "polar.txt")
        if not os.path.exists(path):
            return points
        started = False
        for line in open(path):
            if line.strip().startswith("------"):
                started = True
                continue
            words = line.split()
            if started and len(words) >= 5:
                alpha, cl, cd, cm = float(words[0]), float(words[1]), float(words[2]), float(words[4])
                if abs(alpha - round(alpha)) < 1e-3:
                    points[int(round(alpha))] = (cl, cd, cm)
        return points


def run_xfoil(coords, name, reynolds):
    """Both sweeps start from 0 degrees, where XFOIL converges best, in half-degree steps."""
    points = run_sweep(coords, name, reynolds, SWEEP_DEG, 0.5)
    points.update({a: v for a, v in run_sweep(coords, name, reynolds, -SWEEP_DEG, -0.5).items() if a < 0})
    return points


def converged_range(points):
    """The whole-degree range around 0 without gaps longer than MAX_GAP_DEG."""
    if 0 not in points:
        return None
    hi = 0
    while any(hi + k in points for k in range(1, MAX_GAP_DEG + 1)):
        hi = min(hi + k for k in range(1, MAX_GAP_DEG + 1) if hi + k in points)
    lo = 0
    while any(lo - k in points for k in range(1, MAX_GAP_DEG + 1)):
        lo = max(lo - k for k in range(1, MAX_GAP_DEG + 1) if lo - k in points)
    return lo, hi


def stall_limited(points, lo, hi):
    """Cuts the range 2 degrees past the first lift peak on each side: XFOIL's deep-stall values
    are unreliable (lift often climbs again), the flat-plate blend takes over from there."""
    def peak(angles, sign):
        for a in angles:
            ahead = [b for b in range(a + sign, a + 5 * sign, sign) if lo <= b <= hi]
            if ahead and all(sign * xfoil_at(points, b)[0] <= sign * xfoil_at(points, a)[0] for b in ahead):
                return a
        return None
    top = peak(range(0, hi + 1), 1)
    bottom = peak(range(0, lo - 1, -1), -1)
    if top is not None:
        hi = min(hi, top + 2)
    if bottom is not None:
        lo = max(lo, bottom - 2)
    return lo, hi


def xfoil_at(points, a):
    if a in points:
        return points[a]
    below = max(k for k in points if k < a)
    above = min(k for k in points if k > a)
    t = (a - below) / float(above - below)
    return tuple(points[below][i] + t * (points[above][i] - points[below][i]) for i in range(3))


def flat_plate(a_deg, cd0):
    a = math.radians(a_deg)
    cl = CD90 * math.sin(a) * math.cos(a)
    cd = cd0 + CD90 * math.sin(a) ** 2
    cp = 0.5 - 0.25 * math.cos(a)       # quarter chord, mid chord broadside, the rear quarter reversed
    cm = (0.25 - cp) * cl               # the moment of that lift acting at cp
    return cl, cd, cm


def smoothstep(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def full_table(points, symmetrical_section):
    if symmetrical_section:
        # Mirror the positive sweep: the section's lift and moment are odd, its drag even.
        pos = {a: v for a, v in points.items() if a >= 0}
        points = dict(pos)
        for a, (cl, cd, cm) in pos.items():
            if a > 0:
                points[-a] = (-cl, cd, -cm)
        points[0] = (0.0, pos[0][1], 0.0)
    lo, hi = converged_range(points)
    lo, hi = stall_limited(points, lo, hi)
    cd0 = min(points[a][1] for a in range(lo, hi + 1) if a in points)
    rows = []
    for a in range(-180, 181):
        if lo <= a <= hi:
            v = xfoil_at(points, a)
        else:
            edge = hi if a > hi else lo
            w = smoothstep(abs(a - edge) / BLEND_DEG)
            xf = xfoil_at(points, edge)
            fp = flat_plate(a, cd0)
            v = tuple((1 - w) * xf[i] + w * fp[i] for i in range(3))
        rows.append((a, v[0], v[1], v[2]))
    return rows, (lo, hi)


def polar_job(job):
    fname, coords, reynolds = job
    return fname, reynolds, run_xfoil(coords, fname, reynolds)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "Data"
    coords = {}
    for fname, _, _, kind, _ in AIRFOILS:
        coords[fname] = clarky_coordinates() if kind == "clarky" else naca4_coordinates(kind)
    # Optional cache of the raw polars, so a change of the extension model needs no new XFOIL run.
    cache = os.environ.get("AIRFOIL_POLAR_CACHE")
    polars = {}
    if cache and os.path.exists(cache):
        for fname, by_re in json.load(open(cache)).items():
            polars[fname] = {int(re): {int(a): tuple(v) for a, v in pts.items()} for re, pts in by_re.items()}
    jobs = [(f, coords[f], re) for f, _, _, _, _ in AIRFOILS for re in REYNOLDS if re not in polars.get(f, {})]
    with ThreadPoolExecutor(max_workers=6) as pool:
        results = list(pool.map(polar_job, jobs))
    for fname, reynolds, points in results:
        polars.setdefault(fname, {})[reynolds] = points
    if cache:
        json.dump(polars, open(cache, "w"))

    for fname, display, description, kind, symmetric_file in AIRFOILS:
        symmetrical_section = kind.startswith("00")
        lines = [
            "// %s: generated by tools/airfoils/make_airfoils.py from XFOIL polars, extended to" % fname,
            "// +-180 degrees by the flat-plate model of tools/airfoils/README.md. Do not edit by hand.",
            ".AIRFOIL {",
            "\t.NAME \"%s\"" % display,
            "\t.DESCRIPTION \"%s\"" % description,
            "\t.SYMMETRICAL %d" % (1 if symmetric_file else 0),
        ]
        sets = []
        for reynolds in REYNOLDS:
            points = polars[fname][reynolds]
            if 0 not in points or len(points) < 10:
                print("  %s Re=%d: too few converged points (%d), left out" % (fname, reynolds, len(points)))
                continue
            raw = converged_range(points)
            if raw is None or raw[1] < MIN_RANGE_DEG or (raw[0] > -MIN_RANGE_DEG and not symmetrical_section):
                # XFOIL gave up before the section stalled (thin sections at high Reynolds numbers):
                # the table would stall far too early. The neighbouring Reynolds numbers stand in.
                print("  %s Re=%d: converged range %s too short, left out" % (fname, reynolds, raw))
                continue
            rows, (lo, hi) = full_table(points, symmetrical_section)
            print("  %s Re=%d: XFOIL %d..%d deg, %d points" % (fname, reynolds, lo, hi, len(points)))
            sets.append((reynolds, rows))
        if not sets:
            print("%s: no polar converged; file not written" % fname)
            continue
        lines.append("\t.REYNOLDS_TO_BUILD {")
        lines.append("\t\t" + " ".join("%d" % re for re, _ in sets))
        lines.append("\t}")
        for reynolds, rows in sets:
            lines.append("\t.AIRFOIL_REYNOLDS_DATA_SET {")
            lines.append("\t\t.REYNOLDS %d" % reynolds)
            lines.append("\t\t.TABLE_AA_CL_CD_CM {")
            for a, cl, cd, cm in rows:
                if symmetric_file and a < 0:
                    continue
                lines.append("\t\t\t%d %.5f %.5f %.5f" % (a, cl + 0.0, cd, cm + 0.0))
            lines.append("\t\t}")
            lines.append("\t}")
        lines.append("}")
        with open(os.path.join(out_dir, fname + ".AFL"), "w", newline="\r\n") as f:
            f.write("\n".join(lines) + "\n")
        print("%s.AFL written" % fname)


if __name__ == "__main__":
    main()
