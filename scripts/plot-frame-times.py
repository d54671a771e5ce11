#!/usr/bin/env python3
"""Plots the frame times of `highnoon --frame-times FILE` as an SVG file.

    scripts/plot-frame-times.py TIMES.txt OUT.svg [--title TEXT] [--budget MS] [--per-frame] [--wall]

The input has one line per frame: frame number, level, level state, milliseconds of the engine's
step on the main thread's CPU clock and, optionally, on the wall clock, then the frame's draw calls
and shader program changes ('#' lines are comments). The medians of the last two come in the
figures when the file has them.
The CPU clock is plotted unless --wall is given. A short run (a few thousand frames) is drawn frame by frame; a long
one as a band per level: the median, the 99th percentile and the longest frame of every stretch of
frames played on one level number. Both show the frame budget as a line and the level boundaries.
The y axis is logarithmic, so that the usual frame and the rare long one both read. The figures over
the whole run (and over the frames in Play) are printed on stdout and written under the title.
"""

import argparse
import math
import sys
from array import array
from xml.sax.saxutils import escape

WIDTH, HEIGHT = 1200, 520
LEFT, RIGHT, TOP, BOTTOM = 70, 20, 64, 56
PER_FRAME_LIMIT = 6000  # frames above which the plot goes per level


class Run:
    def __init__(self):
        self.frames = array("q")
        self.levels = array("i")
        self.play = array("b")
        self.ms = array("d")
        self.draws = array("q")
        self.programs = array("q")


def read(path, wall):
    run = Run()
    column = 4 if wall else 3
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split()
            try:
                if len(parts) not in (4, 5, 7):
                    raise ValueError("four, five or seven fields expected")
                if column >= len(parts):
                    raise ValueError("no wall-clock time for --wall")
                frame, level, state, ms = int(parts[0]), int(parts[1]), parts[2], float(parts[column])
                if not math.isfinite(ms) or ms < 0:
                    raise ValueError("the time is not a positive number")
                counts = (int(parts[5]), int(parts[6])) if len(parts) == 7 else None
                if counts and min(counts) < 0:
                    raise ValueError("a count of draws or programs is negative")
            except ValueError as e:
                sys.exit(f"plot-frame-times: {path}:{number}: {e}: {line!r}")
            run.frames.append(frame)
            run.levels.append(level)
            run.play.append(1 if state == "Play" else 0)
            run.ms.append(ms)
            if counts:
                run.draws.append(counts[0])
                run.programs.append(counts[1])
    if not run.ms:
        sys.exit(f"plot-frame-times: {path}: no frames")
    return run


def percentile(sorted_values, p):
    if not sorted_values:
        return 0.0
    return sorted_values[min(len(sorted_values) - 1, int(round(p * (len(sorted_values) - 1))))]


def figures(values):
    s = sorted(values)
    return percentile(s, 0.5), percentile(s, 0.99), s[-1]


def segments(run):
    """(first index, end index, level) of each stretch of frames on one level number."""
    out, start = [], 0
    for i in range(1, len(run.levels) + 1):
        if i == len(run.levels) or run.levels[i] != run.levels[start]:
            out.append((start, i, run.levels[start]))
            start = i
    return out


class Axes:
    def __init__(self, first, last, low, high):
        self.first, self.last = first, max(last, first + 1)
        self.low, self.high = math.log10(low), math.log10(high)

    def x(self, frame):
        return LEFT + (frame - self.first) / (self.last - self.first) * (WIDTH - LEFT - RIGHT)

    def y(self, ms):
        v = math.log10(max(ms, 10 ** self.low))
        return TOP + (self.high - v) / (self.high - self.low) * (HEIGHT - TOP - BOTTOM)


def nice_levels(count, room):
    """A step between labelled level boundaries, so that about `room` labels show."""
    for step in (1, 2, 5, 10, 20, 25, 50, 100, 200, 500, 1000, 5000, 10000):
        if count / step <= room:
            return step
    return max(1, count // room)


def plot(run, title, budget, per_frame, clock):
    all_p50, all_p99, all_max = figures(run.ms)
    play_ms = [m for m, p in zip(run.ms, run.play) if p]
    play = figures(play_ms) if play_ms else None
    low = 10 ** math.floor(math.log10(max(min(run.ms), 1e-3)))
    high = 10 ** math.ceil(math.log10(max(all_max, budget * 2)))
    ax = Axes(run.frames[0], run.frames[-1], low, high)
    svg = []
    add = svg.append
    add(f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
        f'viewBox="0 0 {WIDTH} {HEIGHT}" font-family="DejaVu Sans, sans-serif" font-size="12">')
    add(f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>')
    add(f'<text x="{LEFT}" y="22" font-size="16" font-weight="bold">{escape(title)}</text>')
    summary = (f"{len(run.ms)} frames, {len(segments(run))} level stretches; all frames: median "
               f"{all_p50:.3f} ms, p99 {all_p99:.3f} ms, max {all_max:.2f} ms")
    if play:
        summary += f"; in Play: median {play[0]:.3f} ms, p99 {play[1]:.3f} ms, max {play[2]:.2f} ms"
    if len(run.draws) == len(run.ms):
        summary += (f"; draws per frame: median {figures(run.draws)[0]}, max {figures(run.draws)[2]}; "
                    f"program changes: median {figures(run.programs)[0]}")
    add(f'<text x="{LEFT}" y="42" fill="#333">{escape(summary)}</text>')

    # The grid: a line per decade and its halves, labelled in ms.
    decade = math.floor(ax.low)
    while decade <= ax.high:
        for k in (1, 2, 5):
            v = k * 10 ** decade
            if ax.low - 1e-9 <= math.log10(v) <= ax.high + 1e-9:
                y = ax.y(v)
                add(f'<line x1="{LEFT}" x2="{WIDTH - RIGHT}" y1="{y:.1f}" y2="{y:.1f}" '
                    f'stroke="{"#ccc" if k == 1 else "#eee"}"/>')
                if k == 1 or ax.high - ax.low <= 3:
                    add(f'<text x="{LEFT - 6}" y="{y + 4:.1f}" text-anchor="end">{v:g}</text>')
        decade += 1
    add(f'<text transform="translate(16 {(TOP + HEIGHT - BOTTOM) / 2}) rotate(-90)" text-anchor="middle">'
        f'ms per frame, {clock} (log scale)</text>')

    # The level boundaries, labelled with the level number every few.
    segs = segments(run)
    step = nice_levels(len(segs), (WIDTH - LEFT - RIGHT) // 40)
    labelled = -1e9
    for n, (start, _, level) in enumerate(segs):
        x = ax.x(run.frames[start])
        add(f'<line x1="{x:.1f}" x2="{x:.1f}" y1="{TOP}" y2="{HEIGHT - BOTTOM}" stroke="#ddd" stroke-width="0.6"/>')
        if n % step == 0 and x - labelled >= 8 * len(str(level)) + 10:
            add(f'<text x="{x:.1f}" y="{HEIGHT - BOTTOM + 16}" text-anchor="middle" fill="#555">{level}</text>')
            labelled = x
    add(f'<text x="{(LEFT + WIDTH - RIGHT) / 2}" y="{HEIGHT - 14}" text-anchor="middle">'
        f'level (boundaries where the level number changes), frames {run.frames[0]} to {run.frames[-1]}</text>')

    if per_frame or len(run.ms) <= PER_FRAME_LIMIT:
        points = " ".join(f"{ax.x(f):.1f},{ax.y(m):.1f}" for f, m in zip(run.frames, run.ms))
        add(f'<polyline points="{points}" fill="none" stroke="#1f5fa8" stroke-width="0.8"/>')
        legend = [("#1f5fa8", "frame time")]
    else:
        band, p50s, maxes = [], [], []
        for start, end, _ in segs:
            p50, p99, mx = figures(run.ms[start:end])
            x0, x1 = ax.x(run.frames[start]), ax.x(run.frames[end - 1] + 1)
            band.append((x0, x1, ax.y(p50), ax.y(p99)))
            p50s += [(x0, ax.y(p50)), (x1, ax.y(p50))]
            maxes += [(x0, ax.y(mx)), (x1, ax.y(mx))]
        for x0, x1, y50, y99 in band:
            add(f'<rect x="{x0:.1f}" y="{y99:.1f}" width="{max(x1 - x0, 0.5):.1f}" height="{max(y50 - y99, 0.5):.1f}" '
                f'fill="#9cc2ea"/>')
        add('<polyline points="' + " ".join(f"{x:.1f},{y:.1f}" for x, y in maxes) +
            '" fill="none" stroke="#e39b2d" stroke-width="0.8"/>')
        add('<polyline points="' + " ".join(f"{x:.1f},{y:.1f}" for x, y in p50s) +
            '" fill="none" stroke="#1f5fa8" stroke-width="1.2"/>')
        legend = [("#1f5fa8", "median per level"), ("#9cc2ea", "median to p99"), ("#e39b2d", "longest frame")]

    y = ax.y(budget)
    add(f'<line x1="{LEFT}" x2="{WIDTH - RIGHT}" y1="{y:.1f}" y2="{y:.1f}" stroke="#c0392b" '
        f'stroke-width="1.4" stroke-dasharray="6 4"/>')
    legend.append(("#c0392b", f"budget {budget:g} ms"))
    add(f'<rect x="{LEFT}" y="{TOP}" width="{WIDTH - LEFT - RIGHT}" height="{HEIGHT - TOP - BOTTOM}" '
        f'fill="none" stroke="#888"/>')
    x = WIDTH - RIGHT - 8
    for colour, text in reversed(legend):
        width = 7 * len(text) + 26
        x -= width
        add(f'<rect x="{x}" y="{TOP + 8}" width="14" height="10" fill="{colour}"/>')
        add(f'<text x="{x + 18}" y="{TOP + 17}">{escape(text)}</text>')
    add("</svg>")
    return "\n".join(svg) + "\n", summary


def main():
    parser = argparse.ArgumentParser(description="Plots highnoon --frame-times output as SVG.")
    parser.add_argument("times", help="the file written by highnoon --frame-times")
    parser.add_argument("out", help="the SVG file to write")
    parser.add_argument("--title", default="Frame times, headless")
    parser.add_argument("--budget", type=float, default=1.0, help="the frame budget in ms (default 1)")
    parser.add_argument("--per-frame", action="store_true", help="draw every frame even in a long run")
    parser.add_argument("--wall", action="store_true", help="plot the wall-clock times instead of the CPU times")
    args = parser.parse_args()
    if args.budget <= 0:
        parser.error("--budget must be above 0")
    try:
        run = read(args.times, args.wall)
    except OSError as e:
        sys.exit(f"plot-frame-times: {e}")
    svg, summary = plot(run, args.title, args.budget, args.per_frame, "wall clock" if args.wall else "main thread's CPU")
    try:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(svg)
    except OSError as e:
        sys.exit(f"plot-frame-times: {e}")
    print(summary)


if __name__ == "__main__":
    main()
