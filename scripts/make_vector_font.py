#!/usr/bin/env python3
"""Builds the glyph files of the stroke font (Internal_Vector_Font/*.chr).

The strokes come from the Hershey Roman Simplex and Greek Simplex fonts in
James Hurt's .jhf format (Debian package hershey-fonts-data); see NOTICE for
their acknowledgement.  Each glyph is moved onto the font's cell grid:

  * baseline at row 0, capitals up to row 12, descenders down to row -5,
    brackets and braces from -4 to 14 (rows grow upward, as in the glyph
    files), columns 0 to 19;
  * the leftmost stroke sits on column 1 and the advance leaves two columns
    after the rightmost one: text is drawn with a pen 1.8 cells wide, so
    strokes closer than two cells run together;
  * the small closed loops that Hershey uses for dots become single dots,
    doubled strokes (Hershey thickens some glyphs that way) become one, and
    repeated points and points in the middle of a straight run are dropped.

Some glyphs are drawn here by hand or composed from others: the caret (the
Hershey file holds an arrow there), the at sign, braces and tilde (too fine
for this pen), a shorter hyphen, comma and semicolon with a longer tail, the
dollar with one bar, the superscript two and three (the digits at half
size), the degree, plus-minus, copyright and registered signs; the micro
sign shares the Greek mu.

Usage: scripts/make_vector_font.py [--hershey DIR] [--out DIR] [--check]
Run from anywhere; the defaults are the system's Hershey folder and the
repository's Internal_Vector_Font.  The output folder's *.chr files are
replaced as a whole.
"""

import argparse
import math
import os
import sys

HERSHEY_DIR = "/usr/share/hershey-fonts"
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(REPO, "Internal_Vector_Font")

# Hershey Roman: baseline at y = 9, cap line at y = -12 (y grows downward).
H_BASELINE = 9
H_CAP = -12
CAP_ROWS = 12
SCALE = CAP_ROWS / (H_BASELINE - H_CAP)

MIN_COL, MAX_COL = 0, 19
MIN_ROW, MAX_ROW = -5, 14
LEFT_COLUMN = 1
RIGHT_BEARING = 2
PEN_WIDTH = 1.8

# Hershey glyph numbers in greeks.jhf.
GREEK_CAPITAL_OMEGA = 550
GREEK_SMALL_MU = 638


def round_half_up(v):
    return int(math.floor(v + 0.5))


# ---------------------------------------------------------------------------
# .jhf reading


class HersheyGlyph:
    def __init__(self, number, left, right, strokes):
        self.number = number
        self.left = left
        self.right = right
        self.strokes = strokes  # list of polylines, each a list of (x, y)


def parse_jhf(path):
    """Glyphs of a .jhf file in file order.

    Each record: 5 columns glyph number, 3 columns vertex count (the margin
    pair included), then the vertices as two characters each, coordinate =
    character - 'R'; " R" lifts the pen.  Long records may continue on the
    following lines."""
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    glyphs = []
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if not line.strip():
            continue
        number = int(line[0:5])
        count = int(line[5:8])
        data = line[8:]
        while len(data) < 2 * count and i < len(lines):
            data += lines[i]
            i += 1
        if len(data) < 2 * count:
            raise ValueError("%s: glyph %d is cut short" % (path, number))
        left = ord(data[0]) - ord("R")
        right = ord(data[1]) - ord("R")
        strokes, current = [], []
        for k in range(1, count):
            a, b = data[2 * k], data[2 * k + 1]
            if a == " " and b == "R":
                if current:
                    strokes.append(current)
                current = []
                continue
            current.append((ord(a) - ord("R"), ord(b) - ord("R")))
        if current:
            strokes.append(current)
        glyphs.append(HersheyGlyph(number, left, right, strokes))
    return glyphs


# ---------------------------------------------------------------------------
# Glyphs on the cell grid (x right, y up)


class CellGlyph:
    def __init__(self, advance=0, dots=None, segments=None):
        self.advance = advance
        self.dots = dots or []          # [(x, y)]
        self.segments = segments or []  # [((x1, y1), (x2, y2))]


def split_dot_loops(polyline):
    """Splits the small closed loops (Hershey's dots) off a polyline.

    Returns (dot centres, remaining polylines), in Hershey coordinates."""
    dots, rests = [], []
    start = 0
    i = 0
    while i < len(polyline):
        found = None
        for j in range(i + 3, len(polyline)):
            if polyline[j] != polyline[i]:
                continue
            xs = [p[0] for p in polyline[i:j + 1]]
            ys = [p[1] for p in polyline[i:j + 1]]
            if max(xs) - min(xs) <= 2 and max(ys) - min(ys) <= 2:
                found = j
                dots.append(((max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2))
            break
        if found is None:
            i += 1
            continue
        if i - start >= 1:
            rests.append(polyline[start:i + 1])
        start = found
        i = found
    if len(polyline) - start >= 2:
        rests.append(polyline[start:])
    return dots, rests


def simplify(points):
    """Drops repeated points and points in the middle of a straight run."""
    out = []
    for p in points:
        if out and out[-1] == p:
            continue
        out.append(p)
    changed = True
    while changed and len(out) > 2:
        changed = False
        for k in range(1, len(out) - 1):
            (ax, ay), (bx, by), (cx, cy) = out[k - 1], out[k], out[k + 1]
            cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
            dot = (bx - ax) * (cx - bx) + (by - ay) * (cy - by)
            if cross == 0 and dot >= 0:
                del out[k]
                changed = True
                break
    return out


def point_segment_distance(p, a, b):
    (px, py), (ax, ay), (bx, by) = p, a, b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    if length2 == 0:
        return math.hypot(px - ax, py - ay)
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def direction_angle(s):
    (x1, y1), (x2, y2) = s
    return math.atan2(y2 - y1, x2 - x1) % math.pi


def parallel(s, t, tolerance_degrees):
    d = abs(direction_angle(s) - direction_angle(t))
    d = min(d, math.pi - d)
    return d <= math.radians(tolerance_degrees)


def segment_length(s):
    (x1, y1), (x2, y2) = s
    return math.hypot(x2 - x1, y2 - y1)


def drop_doubled(segments):
    """Removes exact repeats and strokes that double a longer parallel one
    less than a cell away (Hershey's thickened strokes)."""
    unique = []
    for s in segments:
        if s in unique or (s[1], s[0]) in unique:
            continue
        unique.append(s)
    kept = []
    for s in unique:
        doubled = False
        for t in unique:
            if t is s or segment_length(t) < segment_length(s):
                continue
            if segment_length(t) == segment_length(s) and unique.index(t) > unique.index(s):
                continue
            if not parallel(s, t, 5):
                continue
            if set(s) & set(t):
                continue
            if all(point_segment_distance(p, t[0], t[1]) <= 1.01 for p in s):
                doubled = True
                break
        if not doubled:
            kept.append(s)
    return kept


def to_cells(glyph, scale=SCALE, x_offset=LEFT_COLUMN, y_offset=0.0, strokes=None):
    """The Hershey glyph on the cell grid, leftmost stroke on x_offset."""
    strokes = glyph.strokes if strokes is None else strokes
    xs = [p[0] for s in strokes for p in s]
    min_x = min(xs) if xs else 0

    def cell(p):
        return (round_half_up((p[0] - min_x) * scale + x_offset),
                round_half_up((H_BASELINE - p[1]) * scale + y_offset))

    dots, segments = [], []
    for polyline in strokes:
        loop_dots, rests = split_dot_loops(polyline)
        for d in loop_dots:
            c = cell(d)
            if c not in dots:
                dots.append(c)
        for rest in rests:
            points = simplify([cell(p) for p in rest])
            if len(points) == 1:
                if points[0] not in dots:
                    dots.append(points[0])
                continue
            for a, b in zip(points, points[1:]):
                segments.append((a, b))
    segments = drop_doubled(segments)
    # A dot that a stroke already covers adds nothing.
    dots = [d for d in dots
            if not any(point_segment_distance(d, a, b) < 0.5 for a, b in segments)]
    return normalised(CellGlyph(0, dots, segments))


def normalised(glyph, advance=None):
    """Moves the glyph so that its leftmost dot or stroke end is on
    LEFT_COLUMN and gives it its advance (the natural one by default)."""
    xs = [d[0] for d in glyph.dots] + [p[0] for s in glyph.segments for p in s]
    shift = LEFT_COLUMN - min(xs) if xs else 0
    glyph.dots = [(x + shift, y) for x, y in glyph.dots]
    glyph.segments = [((a[0] + shift, a[1]), (b[0] + shift, b[1])) for a, b in glyph.segments]
    glyph.advance = natural_advance(glyph) if advance is None else advance
    return glyph


def natural_advance(glyph):
    xs = [d[0] for d in glyph.dots] + [p[0] for s in glyph.segments for p in s]
    return (max(xs) if xs else 0) + RIGHT_BEARING


def polyline_segments(points):
    points = simplify([(round_half_up(x), round_half_up(y)) for x, y in points])
    return list(zip(points, points[1:]))


def circle(cx, cy, r, start_degrees=0.0, end_degrees=360.0, steps=16):
    """Points of a circular arc (counter-clockwise, y up)."""
    points = []
    span = end_degrees - start_degrees
    n = max(2, int(round(steps * abs(span) / 360.0)))
    for k in range(n + 1):
        a = math.radians(start_degrees + span * k / n)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def drawn(*polylines, dots=()):
    """A glyph drawn by hand: polylines of (x, y) points, y up."""
    segments = []
    for points in polylines:
        segments += polyline_segments(points)
    return normalised(CellGlyph(0, list(dots), drop_doubled(segments)))


# ---------------------------------------------------------------------------
# The font


def build_font(hershey_dir):
    roman = parse_jhf(os.path.join(hershey_dir, "rowmans.jhf"))
    greek = {g.number: g for g in parse_jhf(os.path.join(hershey_dir, "greeks.jhf"))}
    # The file holds the characters 0x20 to 0x7E in order (and one more).
    if len(roman) < 95:
        raise ValueError("rowmans.jhf: expected the 95 printable ASCII glyphs")
    by_char = {chr(0x20 + i): g for i, g in enumerate(roman[:95])}

    font = {}
    for ch, g in by_char.items():
        if ch != " ":
            font[ord(ch)] = to_cells(g)

    # Word space: a little more than half a capital.
    font[0x20] = CellGlyph(advance=7)

    # rowmans.jhf holds an up arrow in the place of the caret, and its
    # at sign, braces and tilde are too fine for strokes of this width.
    font[ord("^")] = drawn([(1, 8), (4, 12), (7, 8)])
    font[ord("@")] = drawn(circle(7.5, 6, 2.5, steps=10),
                           [(10, 8.5), (10, 4.5), (11, 3.5), (12.5, 3.5), (14, 5)]
                           + circle(8, 6, 6.5, -5, 315, steps=18))
    font[ord("{")] = drawn([(5, 14), (4, 13), (4, 6), (2, 5), (4, 4), (4, -3), (5, -4)])
    font[ord("}")] = drawn([(1, 14), (2, 13), (2, 6), (4, 5), (2, 4), (2, -3), (1, -4)])
    font[ord("~")] = drawn([(1, 5), (3, 7), (4, 7), (7, 5), (8, 5), (10, 7)])

    # Hyphen-minus: Hershey's is as wide as the plus, long for a hyphen.
    font[ord("-")] = drawn([(1, 5), (8, 5)])

    # Comma and semicolon: a longer tail than Hershey's, which vanishes
    # under the pen.
    font[ord(",")] = drawn([(1, 1), (1, -1), (0, -3)])
    font[ord(";")] = drawn([(1, 1), (1, -1), (0, -3)], dots=[(1, 7)])

    # The dollar's two bars run together at this size: one bar.
    dollar = by_char["$"]
    s_curve = [s for s in dollar.strokes if len(s) > 2]
    font[ord("$")] = to_cells(dollar, strokes=s_curve + [[(0, -14), (0, 12)]])

    font[0x03A9] = to_cells(greek[GREEK_CAPITAL_OMEGA])  # Ω
    font[0x03BC] = to_cells(greek[GREEK_SMALL_MU])       # μ
    font[0x00B5] = to_cells(greek[GREEK_SMALL_MU])       # µ micro sign

    # Superscript two and three: the digits at a little over half size,
    # standing on row 6.
    for code, ch in ((0x00B2, "2"), (0x00B3, "3")):
        font[code] = to_cells(by_char[ch], scale=SCALE * 0.55, y_offset=5.5)

    # Degree sign: a small raised ring.
    font[0x00B0] = drawn(circle(3.5, 10, 2.5, steps=8))

    # Plus-minus: a plus over a bar.
    font[0x00B1] = drawn([(5, 4), (5, 12)], [(1, 8), (9, 8)], [(1, 1), (9, 1)])

    # Copyright and registered signs: a ring around a small C or R.
    ring = circle(8, 6, 7, steps=20)
    font[0x00A9] = drawn(ring, circle(8, 6, 3.5, 50, 310, steps=14))
    font[0x00AE] = drawn(ring, [(6, 2), (6, 10), (9, 10), (10, 9), (10, 7), (9, 6), (6, 6)],
                         [(8, 6), (10, 2)])
    return font


def check_glyph(code, g):
    """Problems of a glyph: out of the grid, or strokes that run together."""
    problems = []
    points = g.dots + [p for s in g.segments for p in s]
    for x, y in points:
        if not (MIN_COL <= x <= MAX_COL and MIN_ROW <= y <= MAX_ROW):
            problems.append("point (%d, %d) outside the grid" % (x, y))
    if not (1 <= g.advance <= MAX_COL + 1):
        problems.append("advance %d" % g.advance)
    if points and min(p[0] for p in points) not in (0, 1):
        problems.append("starts at column %d" % min(p[0] for p in points))
    for i, s in enumerate(g.segments):
        for t in g.segments[i + 1:]:
            if set(s) & set(t) or not parallel(s, t, 15):
                continue
            # Strokes that run alongside each other: the middle of the
            # shorter one lies beside the longer one, not beyond its ends.
            short, long_ = (s, t) if segment_length(s) <= segment_length(t) else (t, s)
            middle = ((short[0][0] + short[1][0]) / 2, (short[0][1] + short[1][1]) / 2)
            (ax, ay), (bx, by) = long_
            dx, dy = bx - ax, by - ay
            along = ((middle[0] - ax) * dx + (middle[1] - ay) * dy) / (dx * dx + dy * dy)
            if not 0.0 < along < 1.0:
                continue
            # A stroke that starts on another joins it (the bowl of the mu).
            if min(point_segment_distance(p, *long_) for p in short) < 1.0:
                continue
            d = point_segment_distance(middle, *long_)
            if d < 2.0:
                problems.append("parallel strokes %s and %s %.1f apart" % (s, t, d))
    for d in g.dots:
        for s in g.segments:
            dist = point_segment_distance(d, *s)
            if 0.5 <= dist < 2.0:
                problems.append("dot %s %.1f from stroke %s" % (d, dist, s))
    return problems


def write_glyph(path, g):
    lines = ["%d" % g.advance]
    for x, y in g.dots:
        lines.append("%d;%d;%d;%d" % (x, y, x, y))
    for (x1, y1), (x2, y2) in g.segments:
        lines.append("%d;%d;%d;%d" % (x1, y1, x2, y2))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--hershey", default=HERSHEY_DIR, help="folder of rowmans.jhf and greeks.jhf")
    parser.add_argument("--out", default=OUT_DIR, help="folder of the glyph files")
    parser.add_argument("--check", action="store_true",
                        help="also list glyphs whose strokes run together")
    args = parser.parse_args()

    font = build_font(args.hershey)
    failed = False
    for code in sorted(font):
        problems = check_glyph(code, font[code])
        hard = [p for p in problems if "outside" in p or "advance" in p]
        if hard:
            failed = True
        if hard or (args.check and problems):
            for p in problems:
                print("U+%04X %r: %s" % (code, chr(code), p), file=sys.stderr)
    if failed:
        return 1

    os.makedirs(args.out, exist_ok=True)
    for name in os.listdir(args.out):
        if name.endswith(".chr"):
            os.remove(os.path.join(args.out, name))
    for code, g in font.items():
        write_glyph(os.path.join(args.out, "%04x.chr" % code), g)
    print("%d glyphs written to %s" % (len(font), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
