"""Checks drawing sheets by their geometry, read with ezdxf, and prints the problems found as JSON.

Usage: sheet_geometry.py JOB.json, or sheet_geometry.py --serve (job paths on standard input, one line of
JSON answered for each)
The job lists sheets, each with what the program reported and computed for it (see SheetGeometryCheck.h):
  dxf, png          the written file, and where a picture of it goes when the sheet has problems
  title             how a problem names the sheet
  frame             the sheet's inner frame [left, bottom, right, top], millimetres
  elements          {layer: {"frame": [l, b, r, t], "view": bool}}: each drawn element on a layer of its
                    own with the frame it reported; views are drawings, the rest tables
  scales            {layer: sheet millimetres a metre} of each view
  font              the SHP file of the sheet's font, TXT, whose shapes give each text's width
  quantities        the tables of quantities (no negative number)
  overlaps          the views whose congruent outlines (neighbouring pipe lines) may touch, not overlap
  footings          the views whose heads stand on a ground line over footings drawn hidden under it
  openings          [{"layers": [...], "width": mm, "height": mm}]: the outline size of a pipe's or a
                    box's opening as the cross-section and facade draw it on the sheet
  leaderOutlines    optional, true: leaders running through outlines not their own are looked for
                    (check_leaders_through_outlines)
  numbersOnLines    optional, true: every dimension line carries its number (check_dimension_numbers)
  long              optional: {"layer", "plan", "kh", "kv", "design": [[x, y]...], "tray": [[x, level]...],
                    "ends": [left, right], "fronts": [left, right] (the heads' fronts, where the pipe leaves
                    them; empty: not looked at), "rise" (the opening's height, metres), "planHeads": [left,
                    right], "trayTolerance" (millimetres the tray's strokes may stand off the design's
                    levels), "levels": {"H1": {"text": "H1=...", "value", "step"}}} (a mark prints the value to
                    within half a step), "headFootings" (optional: [{"mark": "H7", "x"}]: the marks of the
                    heads' foundations whose footings are drawn at their levels under the heads' fronts,
                    check_head_footings), "band" (optional: {"ground": [[x, y]...], "channel", "gradient" (per
                    mille), "step", "gradeStep"}: the profile table under the section, check_band)
                    (model metres; tray sampled densely between the pipe's ends)
  plan              optional: {"layer", "k", "ends": [left, right] (metres along the axis), "heads":
                    [{"length", "width"} or null, ...] left and right, "width" (the pipe's, when there is
                    no head), "slopes": [left, right] (the width each end's slope is pitched over, metres;
                    0: none), "headsJoined" (false: a head's outline takes in parts standing free, its
                    outlines are not looked at for touching), "zones": [{"name", "end", "dir", "length",
                    "width", "slab" (metres the zone may reach past its row), "widens", "least" (optional:
                    {"length", "width"}, the least the zone reaches and spans, the outlet's channel row)}], "roadEdges":
                    [left, right] and "slopeFeet": [left, right] (the design's road edges and the points where
                    its pipe line meets the slopes next to them, metres along the section's horizontal; null:
                    none), the embankment's bare slope between them (slope_strips)}
Prints {"sheets": [[problem, ...], ...]} in the job's order; any failure of the reader ends with a
traceback. A sheet with problems is drawn to its PNG with ezdxf's drawing add-on.
"""
import bisect
import json
import math
import os
import re
import sys

import ezdxf
import sheet_texts
from ezdxf import bbox
from ezdxf.math import Matrix44, Vec3
from ezdxf.lldxf.encoding import decode_dxf_unicode
from ezdxf.tools.text import caret_decode

# Millimetres of slack: drawn content may stand this far outside its frame; two texts overprint when
# their boxes overlap deeper than this.
FRAME_SLACK = 0.5
TEXT_SLACK = 0.2


def fmt(x, y):
    return "(%.2f, %.2f)" % (x, y)


def box_text(b):
    return "[%.2f, %.2f, %.2f, %.2f]" % tuple(b)


# --- texts: a box as wide as the sheet's CAD font writes them, each character as far as the font's shape of
# it moves the pen (read from the font's SHP file by the reader itself, see ShpFont); a character the font
# has no shape for takes the font's fallback's, and without a font a character is 0.95 of the height wide

CHARACTER_WIDTH = 0.95
FONT = None


def shp_numbers(text):
    """The bytes of an SHP shape's definition: a number written with a leading 0 is hexadecimal; the
    bracketed pairs are signed decimal offsets."""
    out = []
    for token in re.findall(r"-?\w+", text):
        out.append(int(token, 16) if token.startswith("0") and len(token) > 1 else int(token))
    return out


def signed(b):
    return b - 256 if b > 127 else b


# The sixteen directions of an SHP vector code, counter-clockwise from east.
SHP_DIRECTIONS = [(1, 0), (1, 0.5), (1, 1), (0.5, 1), (0, 1), (-0.5, 1), (-1, 1), (-1, 0.5),
                  (-1, 0), (-1, -0.5), (-1, -1), (-0.5, -1), (0, -1), (0.5, -1), (1, -1), (1, -0.5)]


class ShpFont:
    """An SHP font read from its file: for each character the pen's move along the baseline when the shape is
    drawn, in units of the font's height above the baseline (the first number of its header)."""

    # The fallbacks of a character the font lacks, in order: ?, #, $, _, *.
    FALLBACKS = (63, 35, 36, 95, 42)

    def __init__(self, path):
        self.shapes = {}
        self.above = 1.0
        unifont = False
        code = None
        body = []
        with open(path, encoding="latin-1") as f:
            lines = [line.split(";", 1)[0].strip() for line in f]
        entries = []
        for line in lines:
            if not line:
                continue
            if line.startswith("*"):
                if code is not None:
                    entries.append((code, body))
                head = line[1:].split(",")
                unifont = unifont or head[0].upper() == "UNIFONT"
                code = head[0].upper()
                body = []
            else:
                body.append(line)
        if code is not None:
            entries.append((code, body))
        for code, body in entries:
            numbers = shp_numbers(",".join(body))
            if code in ("UNIFONT", "0") or code == "00000" and not unifont:
                if numbers:
                    self.above = float(numbers[0]) or 1.0
                continue
            number = int(code, 16) if code.startswith("0") else int(code)
            self.shapes[number] = numbers
        self.unifont = unifont
        self.moves = {}
        self.fallback = next((c for c in self.FALLBACKS if c in self.shapes), None)

    def move(self, code, depth=0):
        """The pen's (dx, dy) after the shape of Code is drawn, in the font's units."""
        if code in self.moves:
            return self.moves[code]
        b = self.shapes.get(code, [])
        x = y = 0.0
        scale = 1.0
        stack = []
        i = 0
        skip = False

        def take(n):
            nonlocal i
            out = b[i:i + n]
            i += n
            return out + [0] * (n - len(out))

        while i < len(b):
            c = b[i]
            i += 1
            dx = dy = 0.0
            if c == 0:
                break
            elif c in (1, 2):
                pass
            elif c == 3:
                (f,) = take(1)
                if not skip and f:
                    scale /= f
            elif c == 4:
                (f,) = take(1)
                if not skip:
                    scale *= f
            elif c == 5:
                if not skip:
                    stack.append((x, y))
            elif c == 6:
                if not skip and stack:
                    x, y = stack.pop()
            elif c == 7:
                sub = (lambda h: h[0] * 256 + h[1])(take(2)) if self.unifont else take(1)[0]
                if depth < 8:
                    mx, my = self.move(sub, depth + 1)
                    dx, dy = mx, my
            elif c == 8:
                p, q = take(2)
                dx, dy = signed(p), signed(q)
            elif c in (9, 13):
                # A polyline of offsets up to (0, 0); a bulged one has a bulge byte after each offset.
                while True:
                    p, q = take(2)
                    if p == 0 and q == 0:
                        break
                    if c == 13:
                        take(1)
                    dx, dy = dx + signed(p), dy + signed(q)
            elif c == 10:
                r, o = take(2)
                o = signed(o)
                start, count = (abs(o) >> 4) & 7, abs(o) & 7 or 8
                turn = -1 if o < 0 else 1
                a1 = math.radians(45 * start)
                a2 = math.radians(45 * (start + turn * count))
                dx, dy = r * (math.cos(a2) - math.cos(a1)), r * (math.sin(a2) - math.sin(a1))
            elif c == 11:
                so, eo, rh, rl, o = take(5)
                r = rh * 256 + rl
                o = signed(o)
                start, count = (abs(o) >> 4) & 7, abs(o) & 7
                turn = -1 if o < 0 else 1
                a1 = math.radians(45 * start + turn * so * 45 / 256)
                a2 = math.radians(45 * (start + turn * count) + turn * eo * 45 / 256)
                dx, dy = r * (math.cos(a2) - math.cos(a1)), r * (math.sin(a2) - math.sin(a1))
            elif c == 12:
                p, q, _ = take(3)
                dx, dy = signed(p), signed(q)
            elif c == 14:
                # The next command is for vertical text only.
                skip = True
                continue
            else:
                ux, uy = SHP_DIRECTIONS[c & 15]
                dx, dy = (c >> 4) * ux, (c >> 4) * uy
            if not skip:
                x, y = x + dx * scale, y + dy * scale
            skip = False
        self.moves[code] = (x, y)
        return x, y

    def width(self, text):
        """The width of Text at height 1 and width factor 1."""
        for a, b in (("%%c", "\u2205"), ("%%d", "\u00b0"), ("%%p", "\u00b1")):
            text = re.sub(re.escape(a), b, text, flags=re.IGNORECASE)
        w = 0.0
        for ch in text:
            code = ord(ch) if ord(ch) in self.shapes else self.fallback
            if code is not None:
                w += self.move(code)[0]
        return w / self.above


class Text:
    def __init__(self, e):
        self.layer = e.dxf.layer
        self.text = decode_dxf_unicode(caret_decode(e.dxf.text))
        self.x, self.y = e.dxf.insert.x, e.dxf.insert.y
        self.h = h = e.dxf.get("height", 2.5)
        advance = FONT.width(self.text) if FONT else len(self.text) * CHARACTER_WIDTH
        self.wf = e.dxf.get("width", 1.0)
        w = advance * h * self.wf
        self.rotation = e.dxf.get("rotation", 0.0) % 360
        a = math.radians(self.rotation)
        halign = e.dxf.get("halign", 0)
        x0, y0 = self.x, self.y
        if halign in (1, 2, 4) and e.dxf.hasattr("align_point"):
            ax, ay = e.dxf.align_point.x, e.dxf.align_point.y
            shift = w / 2 if halign in (1, 4) else w
            x0, y0 = ax - shift * math.cos(a), ay - shift * math.sin(a)
        self.start = (x0, y0)
        self.w = w
        c, s = math.cos(a), math.sin(a)
        self.corners = [
            (x0 + u * c - v * s, y0 + u * s + v * c) for u, v in ((0, 0), (w, 0), (w, h), (0, h))
        ]
        self.axes = [(c, s), (-s, c)]
        xs = [p[0] for p in self.corners]
        ys = [p[1] for p in self.corners]
        self.box = (min(xs), min(ys), max(xs), max(ys))
        self.centre = ((self.box[0] + self.box[2]) / 2, (self.box[1] + self.box[3]) / 2)

    def name(self):
        return '"%s" at %s on %s' % (self.text, fmt(self.x, self.y), self.layer)


def overlap_depth(a, b):
    """How deep two rotated boxes overlap: the least overlap of their projections on the four axes."""
    depth = math.inf
    for ax, ay in a.axes + b.axes:
        pa = [x * ax + y * ay for x, y in a.corners]
        pb = [x * ax + y * ay for x, y in b.corners]
        depth = min(depth, min(max(pa), max(pb)) - max(min(pa), min(pb)))
        if depth <= 0:
            return depth
    return depth


def overprints(texts):
    problems = []
    order = sorted(range(len(texts)), key=lambda i: texts[i].box[0])
    active = []
    for i in order:
        t = texts[i]
        active = [j for j in active if texts[j].box[2] > t.box[0]]
        for j in active:
            o = texts[j]
            if o.box[1] >= t.box[3] or t.box[1] >= o.box[3] or not t.text.strip() or not o.text.strip():
                continue
            if overlap_depth(t, o) > TEXT_SLACK:
                problems.append("text %s overprints text %s" % (t.name(), o.name()))
        active.append(i)
    return problems


# --- strokes: straight pieces of lines and polylines, with the polyline they belong to


def polyline_points(e):
    if e.dxftype() == "LWPOLYLINE":
        return [(p[0], p[1]) for p in e.get_points("xy")], e.closed
    return [(v.dxf.location.x, v.dxf.location.y) for v in e.vertices], e.is_closed


def strokes_of(e):
    """(x1, y1, x2, y2, outline vertices) of a line or polyline; nothing for other entities."""
    kind = e.dxftype()
    if kind == "LINE":
        return [(e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y, 2)]
    if kind in ("POLYLINE", "LWPOLYLINE"):
        pts, closed = polyline_points(e)
        if closed and len(pts) > 2:
            pts = pts + [pts[0]]
        n = len(pts)
        return [(pts[i - 1][0], pts[i - 1][1], pts[i][0], pts[i][1], n) for i in range(1, n)]
    return []


class Arc:
    """An arc as the checks read it: its chord, its middle point and the directions it leaves its ends in."""

    def __init__(self, e):
        cx, cy, r = e.dxf.center.x, e.dxf.center.y, e.dxf.radius
        a1 = math.radians(e.dxf.start_angle)
        a2 = math.radians(e.dxf.end_angle)
        while a2 <= a1:
            a2 += 2 * math.pi
        am = (a1 + a2) / 2
        self.r = r
        self.start = (cx + r * math.cos(a1), cy + r * math.sin(a1))
        self.end = (cx + r * math.cos(a2), cy + r * math.sin(a2))
        self.middle = (cx + r * math.cos(am), cy + r * math.sin(am))
        # Counter-clockwise: the arc leaves its start along the tangent ahead, its end along the one behind.
        self.start_direction = (-math.sin(a1), math.cos(a1))
        self.end_direction = (math.sin(a2), -math.cos(a2))
        self.length = r * (a2 - a1)


def segment_distance(px, py, s):
    x1, y1, x2, y2 = s[:4]
    dx, dy = x2 - x1, y2 - y1
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) / ll))
    return math.hypot(px - (x1 + t * dx), py - (y1 + t * dy))


def inside_polygon(px, py, pts):
    inside = False
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % n]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


class Sheet:
    def __init__(self, path):
        self.doc = ezdxf.readfile(path)
        self.msp = self.doc.modelspace()
        self.layers = {}
        self.texts = []
        self.hatches = []  # (description, strokes, polygons)
        self.cache = bbox.Cache()
        # Each entity's extents, worked out once (see box()), and each block's pieces (see block_pieces()).
        self.boxes = {}
        self.blocks = {}
        for e in self.msp:
            layer = self.layers.setdefault(e.dxf.layer, {"entities": [], "texts": [], "strokes": [], "arcs": [],
                                                         "hatches": []})
            kind = e.dxftype()
            if kind == "TEXT":
                t = Text(e)
                self.texts.append(t)
                layer["texts"].append(t)
                continue
            layer["entities"].append(e)
            layer["strokes"].extend(strokes_of(e))
            if kind == "ARC" and e.dxf.radius > 0:
                layer["arcs"].append(Arc(e))
            if kind == "INSERT" and e.dxf.name.startswith("*"):
                strokes, polygons, b = self.hatch_pieces(e)
                described = "hatch %s at %s on %s" % (e.dxf.name, fmt(e.dxf.insert.x, e.dxf.insert.y), e.dxf.layer)
                self.hatches.append((described, strokes, polygons))
                layer["hatches"].append((described, strokes, polygons, b))
                self.boxes[id(e)] = b
            elif kind in ("SOLID", "TRACE"):
                p = solid_corners(e)
                self.hatches.append(("fill %s on %s" % (kind, e.dxf.layer), [], [p]))
            elif kind == "HATCH":
                polygons = []
                for path in e.paths:
                    if hasattr(path, "vertices"):
                        polygons.append([(v[0], v[1]) for v in path.vertices])
                self.hatches.append(("hatch on %s" % e.dxf.layer, [], polygons))
        for layer in self.layers.values():
            b = [math.inf, math.inf, -math.inf, -math.inf]
            for e in layer["entities"]:
                eb = self.box(e)
                if eb is not None:
                    b = [min(b[0], eb[0]), min(b[1], eb[1]), max(b[2], eb[2]), max(b[3], eb[3])]
            for t in layer["texts"]:
                b = [min(b[0], t.box[0]), min(b[1], t.box[1]), max(b[2], t.box[2]), max(b[3], t.box[3])]
            layer["box"] = b

    def block_pieces(self, name):
        """The pieces of a block in its own coordinates, read once a sheet: the points of its straight
        strokes (two a stroke) with each stroke's outline vertex count, its fills' corners, the blocks it
        inserts (name, matrix) and its other entities."""
        if name not in self.blocks:
            points, counts, fills, inserts, others = [], [], [], [], []
            for v in self.doc.blocks.get(name) or []:
                kind = v.dxftype()
                if kind in ("LINE", "POLYLINE", "LWPOLYLINE"):
                    for st in strokes_of(v):
                        points.extend((Vec3(st[0], st[1]), Vec3(st[2], st[3])))
                        counts.append(st[4])
                elif kind in ("SOLID", "TRACE"):
                    fills.append([Vec3(x, y) for x, y in solid_corners(v)])
                elif kind == "INSERT":
                    inserts.append((v.dxf.name, v.matrix44()))
                else:
                    others.append(v)
            self.blocks[name] = (points, counts, fills, inserts, others)
        return self.blocks[name]

    def inserted_box(self, name, m, depth=0):
        """The extents of block Name drawn through matrix M: its strokes' and fills' points and those of the
        blocks it inserts, moved by M; its other entities sized by ezdxf on a moved copy."""
        points, _, fills, inserts, others = self.block_pieces(name)
        moved = list(m.transform_vertices(points + [p for f in fills for p in f]))
        b = None
        if moved:
            b = (min(p.x for p in moved), min(p.y for p in moved), max(p.x for p in moved), max(p.y for p in moved))
        pieces = []
        if depth < 8:
            pieces.extend(self.inserted_box(n, Matrix44.chain(mi, m), depth + 1) for n, mi in inserts)
        for v in others:
            copy = v.copy()
            copy.transform(m)
            pieces.append(self.box(copy, keep=False))
        for pb in pieces:
            if pb is not None:
                b = pb if b is None else (min(b[0], pb[0]), min(b[1], pb[1]), max(b[2], pb[2]), max(b[3], pb[3]))
        return b

    def hatch_pieces(self, e):
        """A hatch insert's strokes (x1, y1, x2, y2, outline vertex count) and fills as drawn on the sheet,
        from its block's straight pieces moved by the insert, and its extents (the blocks it inserts
        included)."""
        m = e.matrix44()
        points, counts, fills, _, _ = self.block_pieces(e.dxf.name)
        moved = list(m.transform_vertices(points))
        strokes = [(moved[2 * i].x, moved[2 * i].y, moved[2 * i + 1].x, moved[2 * i + 1].y, n)
                   for i, n in enumerate(counts)]
        polygons = [[(p.x, p.y) for p in m.transform_vertices(f)] for f in fills]
        return strokes, polygons, self.inserted_box(e.dxf.name, m)

    def box(self, e, keep=True):
        """The extents (left, bottom, right, top) of an entity other than a text, None for one without any:
        lines, polylines of straight pieces, circles and arcs worked out here, the rest by ezdxf. Keep false
        for an entity that lives no longer than the caller (a moved copy of a hatch block's piece), whose id may
        be taken again."""
        key = id(e)
        if keep and key in self.boxes:
            return self.boxes[key]
        kind = e.dxftype()
        b = None
        if kind == "LINE":
            s, t = e.dxf.start, e.dxf.end
            b = (min(s.x, t.x), min(s.y, t.y), max(s.x, t.x), max(s.y, t.y))
        elif kind == "LWPOLYLINE" and len(e) > 0 and not any(p[2] for p in e.get_points("xyb")):
            pts = e.get_points("xy")
            b = (min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts))
        elif (kind == "POLYLINE" and e.is_2d_polyline and len(e.vertices) > 0
              and not any(v.dxf.bulge for v in e.vertices)):
            pts = [v.dxf.location for v in e.vertices]
            b = (min(p.x for p in pts), min(p.y for p in pts), max(p.x for p in pts), max(p.y for p in pts))
        elif kind == "CIRCLE":
            c, r = e.dxf.center, e.dxf.radius
            b = (c.x - r, c.y - r, c.x + r, c.y + r)
        elif kind == "ARC":
            c, r = e.dxf.center, e.dxf.radius
            a1 = e.dxf.start_angle % 360
            span = (e.dxf.end_angle % 360 - a1) % 360 or 360
            # The ends and every quadrant point the arc passes.
            angles = [a1, a1 + span] + [q for q in range(0, 720, 90) if a1 < q < a1 + span]
            xs = [c.x + r * math.cos(math.radians(a)) for a in angles]
            ys = [c.y + r * math.sin(math.radians(a)) for a in angles]
            b = (min(xs), min(ys), max(xs), max(ys))
        else:
            ext = bbox.extents([e], cache=self.cache if keep else None)
            if ext.has_data:
                b = (ext.extmin.x, ext.extmin.y, ext.extmax.x, ext.extmax.y)
        if keep:
            self.boxes[key] = b
        return b

    def outliers(self, layer, frame):
        """The entities of a layer that reach outside Frame, each named with its extents."""
        out = []
        l, b, r, t = frame
        for e in self.layers[layer]["entities"]:
            eb = self.box(e)
            if eb is None:
                continue
            if eb[0] < l - FRAME_SLACK or eb[1] < b - FRAME_SLACK or eb[2] > r + FRAME_SLACK or eb[3] > t + FRAME_SLACK:
                out.append("%s %s" % (e.dxftype(), box_text(eb)))
        for tx in self.layers[layer]["texts"]:
            eb = tx.box
            if eb[0] < l - FRAME_SLACK or eb[1] < b - FRAME_SLACK or eb[2] > r + FRAME_SLACK or eb[3] > t + FRAME_SLACK:
                out.append("text %s %s" % (tx.name(), box_text(eb)))
        return out


def solid_corners(e):
    pts = [(e.dxf.vtx0.x, e.dxf.vtx0.y), (e.dxf.vtx1.x, e.dxf.vtx1.y)]
    # A solid's third and fourth corners are given crosswise.
    pts.append((e.dxf.vtx3.x, e.dxf.vtx3.y) if e.dxf.hasattr("vtx3") else (e.dxf.vtx2.x, e.dxf.vtx2.y))
    pts.append((e.dxf.vtx2.x, e.dxf.vtx2.y))
    return pts


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]) > 0.01 and min(a[3], b[3]) - max(a[1], b[1]) > 0.01


# --- the checks


def check_frames(sheet, job, problems):
    frame = job["frame"]
    elements = job["elements"]
    names = list(elements)
    for name in names:
        f = elements[name]["frame"]
        if name not in sheet.layers or not (sheet.layers[name]["entities"] or sheet.layers[name]["texts"]):
            problems.append("%s draws nothing" % name)
            continue
        if f[0] < frame[0] - 0.01 or f[1] < frame[1] - 0.01 or f[2] > frame[2] + 0.01 or f[3] > frame[3] + 0.01:
            problems.append("%s: its frame %s leaves the sheet's frame %s" % (name, box_text(f), box_text(frame)))
        out = sheet.outliers(name, f)
        if out:
            shown = "; ".join(out[:8]) + ("; and %d more" % (len(out) - 8) if len(out) > 8 else "")
            problems.append("%s: drawn outside its frame %s: %s" % (name, box_text(f), shown))
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            fa, fb = elements[a]["frame"], elements[b]["frame"]
            if overlap(fa, fb):
                problems.append("%s %s overlaps %s %s" % (a, box_text(fa), b, box_text(fb)))


def find_openings(sheet, job, problems):
    """The openings found: (layer, centre x, centre y, width, height, round), from the closed outlines of
    each opening's size or the room between blocks."""
    found = []
    for o in job["openings"]:
        w, h = o["width"], o["height"]
        tol = max(0.2, 0.02 * max(w, h))
        for layer in o["layers"]:
            hits = []
            for e in sheet.layers.get(layer, {"entities": []})["entities"]:
                kind = e.dxftype()
                if kind == "CIRCLE":
                    d = 2 * e.dxf.radius
                    if abs(d - w) <= tol and abs(d - h) <= tol:
                        hits.append((e.dxf.center.x, e.dxf.center.y, d, d, True))
                elif kind in ("POLYLINE", "LWPOLYLINE"):
                    pts, closed = polyline_points(e)
                    if len(pts) < 3:
                        continue
                    if not closed and math.hypot(pts[0][0] - pts[-1][0], pts[0][1] - pts[-1][1]) > 0.01:
                        continue
                    ext = bbox.extents([e])
                    if abs(ext.size.x - w) <= tol and abs(ext.size.y - h) <= tol:
                        # A polyline of many vertices as wide as high is a pipe's round outline; another
                        # keeps its own outline (a box's haunches cut its corners).
                        hits.append((ext.center.x, ext.center.y, ext.size.x, ext.size.y,
                                     True if len(pts) > 8 and abs(w - h) <= tol else pts))
            if not hits:
                hits = [(x, y, w, h, outline)
                        for x, y, outline in bounded_openings(sheet.layers.get(layer, {"strokes": [], "arcs": []}),
                                                              w, h, tol)]
            unique = []
            for p in hits:
                if all(math.hypot(p[0] - q[0], p[1] - q[1]) > 0.1 for q in unique):
                    unique.append(p)
            if not unique:
                problems.append("%s: no opening outline of %.2f x %.2f mm" % (layer, w, h))
            found.extend((layer,) + p for p in unique)
    return found


# An opening drawn as the room between blocks may have its floor dip at the middle by up to this part of its
# height (a box's floor falling to a drain along the axis).
FLOOR_DIP = 0.15


def room_outline(pieces, xa, xb, floor0, top, h, tol):
    """The outline of the room between the walls at Xa and Xb from its floor at the middle Floor0 to its
    roof Top: at each of many abscissas its floor, the highest stroke over Floor0 up to FLOOR_DIP x H (a
    floor falling to the axis), and its roof, the lowest stroke under Top, both up to a quarter of H
    further within a quarter of the room's size of a wall (the haunches in its corners)."""
    n = 40
    reach = 0.25 * min(xb - xa, h)
    floor, roof = [], []
    for i in range(n + 1):
        x = xa + (xb - xa) * (0.001 + 0.998 * i / n)
        haunch = 0.25 * h if min(x - xa, xb - x) <= reach else 0.0
        below, above = floor0, top
        for x1, y1, x2, y2 in pieces:
            if abs(x2 - x1) <= 0.05 or not min(x1, x2) <= x <= max(x1, x2):
                continue
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1)
            if floor0 - tol <= y <= floor0 + FLOOR_DIP * h + haunch + tol:
                below = max(below, y)
            elif top - haunch - tol <= y <= top + tol:
                above = min(above, y)
        floor.append((x, below))
        roof.append((x, above))
    return floor + roof[::-1]


def bounded_openings(view, w, h, tol):
    """Openings W x H drawn as the room between blocks rather than as one outline, each as its centre and its
    outline (False for a plain rectangle): two upright edges W apart beside the room's middle, an edge
    spanning from one to the other above it, and under the middle, H lower (the floor may dip by FLOOR_DIP
    x H there), an edge crossing; the room's outline follows its floor and roof as drawn between the walls
    (a floor falling to the axis, haunches in the corners). Hatches and fills are not edges: an
    opening hatched over is still found, and the hatch found on it; nor are dimension lines (a hole's width
    dimension runs from wall to wall inside it)."""
    dimensions = {id(s) for s in dimension_lines(view)} if view["strokes"] else set()
    pieces = [s[:4] for s in view["strokes"] if id(s) not in dimensions]
    pieces.extend(a.start + a.end for a in view["arcs"])
    upright = []
    for x1, y1, x2, y2 in pieces:
        if abs(x2 - x1) <= 0.05 and abs(y2 - y1) >= 0.25 * h:
            upright.append(((x1 + x2) / 2, min(y1, y2), max(y1, y2)))
    upright.sort()
    found = []
    for xa, a0, a1 in upright:
        j = bisect.bisect_left(upright, (xa + w - tol,))
        for xb, b0, b1 in upright[j:]:
            if xb > xa + w + tol:
                break
            lo, hi = max(a0, b0), min(a1, b1)
            if hi - lo < 0.25 * h:
                continue
            xc = (xa + xb) / 2
            # What crosses the upright line through the middle, and the edges spanning wall to wall.
            crossing = []
            for x1, y1, x2, y2 in pieces:
                if min(x1, x2) <= xc + 0.01 and max(x1, x2) >= xc - 0.01 and abs(x2 - x1) > 0.05:
                    y = y1 + (y2 - y1) * (xc - x1) / (x2 - x1)
                    spans = min(x1, x2) <= xa + 0.05 and max(x1, x2) >= xb - 0.05
                    crossing.append((y, spans))
            crossing.sort()
            # The room's top is the lowest edge from wall to wall with a floor H below it.
            for top, spans in crossing:
                if not spans or top < lo:
                    continue
                floor = [y for y, _ in crossing if h - tol <= top - y <= (1 + FLOOR_DIP) * h + tol]
                # The walls stand beside the room's middle.
                if floor and lo <= (top + max(floor)) / 2 <= hi:
                    middle = (top + max(floor)) / 2
                    found.append((xc, middle, room_outline(pieces, xa, xb, max(floor), top, h, tol)))
                    break
    return found


# An opening's clear inside: its outline shrunk by this part of its size (at least OPENING_EDGE mm), so that
# a fill or hatch of the wall round it, which ends on the outline, is not taken for one inside.
OPENING_INSET = 0.03
OPENING_EDGE = 0.2


def opening_inside(x, y, w, h, round_):
    """Whether a point (x, y) maps into the opening: a function of the point for its shrunk outline."""
    rx = w / 2 - max(OPENING_EDGE, OPENING_INSET * w)
    ry = h / 2 - max(OPENING_EDGE, OPENING_INSET * h)

    def inside(px, py):
        u, v = (px - x) / rx, (py - y) / ry
        if round_ is True:
            return u * u + v * v < 1
        if abs(u) >= 1 or abs(v) >= 1:
            return False
        if not round_:
            return True
        # The opening's own outline, shrunk by the inset.
        inset = min(w / 2 - rx, h / 2 - ry)
        n = len(round_)
        return inside_polygon(px, py, round_) and all(
            segment_distance(px, py, (round_[i][0], round_[i][1], round_[(i + 1) % n][0], round_[(i + 1) % n][1])) > inset
            for i in range(n))

    return inside, rx, ry


def stroke_enters(s, inside, x, y, rx, ry):
    """Whether a stroke passes through the shrunk opening: sampled densely against its size."""
    x1, y1, x2, y2 = s[:4]
    if max(x1, x2) < x - rx or min(x1, x2) > x + rx or max(y1, y2) < y - ry or min(y1, y2) > y + ry:
        return False
    n = max(2, int(math.hypot(x2 - x1, y2 - y1) / (0.05 * min(rx, ry))) + 1)
    return any(inside(x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n) for i in range(n + 1))


def check_openings(sheet, job, problems):
    """A fill or a hatch stroke anywhere inside an opening's outline covers it."""
    for layer, x, y, w, h, round_ in find_openings(sheet, job, problems):
        inside, rx, ry = opening_inside(x, y, w, h, round_)
        # The opening sampled on a grid of 21 x 21 points.
        grid = [(x + rx * i / 10, y + ry * j / 10) for i in range(-10, 11) for j in range(-10, 11)
                if inside(x + rx * i / 10, y + ry * j / 10)]
        for name, strokes, polygons in sheet.hatches:
            filled = any(
                any(inside(px, py) for px, py in p) or any(inside_polygon(px, py, p) for px, py in grid)
                for p in polygons
                if min(q[0] for q in p) < x + rx and max(q[0] for q in p) > x - rx
                and min(q[1] for q in p) < y + ry and max(q[1] for q in p) > y - ry)
            if filled or any(stroke_enters(s, inside, x, y, rx, ry) for s in strokes):
                problems.append("%s: %s covers the opening of %.2f x %.2f mm at %s" % (layer, name, w, h, fmt(x, y)))


def check_opening_centres(sheet, job, problems):
    """The earlier rule: a fill over an opening's centre, or a hatch stroke within 0.3 of its size of it."""
    for layer, x, y, w, h, _ in find_openings(sheet, job, problems):
        r = 0.6 * min(w, h) / 2
        for name, strokes, polygons in sheet.hatches:
            if any(inside_polygon(x, y, p) for p in polygons) or any(segment_distance(x, y, s) < r for s in strokes):
                problems.append("%s: %s covers the opening at %s" % (layer, name, fmt(x, y)))


# A head's corner drawn piece by piece: two pieces of at least this length (mm) meeting end to end within
# CORNER_GAP at an angle; a cone's arc is at least CONE_RADIUS round (a corrugated wall's waves are smaller).
CORNER_PIECE = 1.0
CORNER_GAP = 0.05
CONE_RADIUS = 2.0


def head_corner(view, end, outward):
    """Whether two pieces of View meet in a corner within 1 mm of x = End that belongs to a head: one of them
    reaches out of the pipe beyond its end (Outward -1 left, +1 right), or is the arc of a cone. The pipe's
    own corner there, its end line meeting its walls, is neither."""
    ends = []  # (x, y, direction away from the corner, reaches out, cone)
    for s in view["strokes"]:
        x1, y1, x2, y2 = s[:4]
        length = math.hypot(x2 - x1, y2 - y1)
        if length < CORNER_PIECE:
            continue
        for (px, py), (qx, qy) in (((x1, y1), (x2, y2)), ((x2, y2), (x1, y1))):
            if abs(px - end) <= 1:
                out = (qx - end) * outward >= 1
                ends.append((px, py, ((qx - px) / length, (qy - py) / length), out, False))
    for a in view["arcs"]:
        if a.length < CORNER_PIECE:
            continue
        cone = a.r >= CONE_RADIUS
        for p, d, q in ((a.start, a.start_direction, a.end), (a.end, a.end_direction, a.start)):
            if abs(p[0] - end) <= 1:
                ends.append((p[0], p[1], d, (q[0] - end) * outward >= 1, cone))
    ends.sort()
    for i, (px, py, d, out, cone) in enumerate(ends):
        for qx, qy, e, out2, cone2 in ends[i + 1:]:
            if qx - px > CORNER_GAP:
                break
            if abs(qy - py) > CORNER_GAP or not (out or out2 or cone or cone2):
                continue
            # Apart by 20 degrees or more, and not one piece going on straight through the other.
            if abs(d[0] * e[0] + d[1] * e[1]) < math.cos(math.radians(20)):
                return True
    return False


# How far, millimetres, a straight tray's strokes may stand off the design's levels: the drawing's noise (the
# levels print to the millimetre of the model, a hundredth of a millimetre of the sheet at 1:100).
TRAY_NOISE = 0.1


def long_origin(layer, ls):
    """The long section's origin (sheet millimetres of the model's 0, 0) from the design section drawn in red
    through the culvert's points ("design"); None where it is not drawn."""
    kh, kv = ls["kh"], ls["kv"]
    design = ls["design"]
    for e in layer["entities"]:
        if e.dxftype() not in ("POLYLINE", "LWPOLYLINE") or e.dxf.get("color", 256) != 1:
            continue
        pts, _ = polyline_points(e)
        if len(pts) != len(design):
            continue
        ox, oy = pts[0][0] - kh * design[0][0], pts[0][1] - kv * design[0][1]
        if all(abs(p[0] - (ox + kh * d[0])) < 0.01 and abs(p[1] - (oy + kv * d[1])) < 0.01 for p, d in zip(pts, design)):
            return ox, oy
    return None


def tray_line(ls, origin):
    """The tray's height on the sheet at a sheet x, from the design's tray ("tray") drawn from ORIGIN, carried
    on straight past its ends."""
    ox, oy = origin
    kh, kv = ls["kh"], ls["kv"]
    tx = [ox + kh * p[0] for p in ls["tray"]]
    ty = [oy + kv * p[1] for p in ls["tray"]]

    def tray_y(x):
        i = bisect.bisect_left(tx, x)
        if i <= 0:
            i = 1
        if i >= len(tx):
            i = len(tx) - 1
        x1, x2, y1, y2 = tx[i - 1], tx[i], ty[i - 1], ty[i]
        return y1 if x2 == x1 else y1 + (y2 - y1) * (x - x1) / (x2 - x1)

    return tray_y


def check_long(sheet, job, problems):
    ls = job["long"]
    name = ls["layer"]
    layer = sheet.layers.get(name)
    if layer is None:
        return
    kh = ls["kh"]
    origin = long_origin(layer, ls)
    if origin is None:
        problems.append("%s: the design section is not drawn in red through the culvert's points" % name)
        return
    ox, oy = origin
    tray_y = tray_line(ls, origin)
    xl, xr = ox + kh * ls["ends"][0], ox + kh * ls["ends"][1]
    # Straight strokes, and arcs by their chords (a corrugated wall draws the tray as a wave of arcs): a
    # piece lies on the tray when its ends and middle do, an arc's own middle included.
    pieces = [(s[0], s[1], s[2], s[3], None) for s in layer["strokes"]]
    # How far off the design's levels the tray's strokes may stand, millimetres: the drawing's noise for a
    # straight tray, a corrugated wall's waves for its own.
    off = ls.get("trayTolerance", TRAY_NOISE)
    pieces.extend((a.start[0], a.start[1], a.end[0], a.end[1], a.middle) for a in layer["arcs"])
    on = []
    for x1, y1, x2, y2, middle in pieces:
        if abs(x2 - x1) <= 0.5 or max(x1, x2) < xl - 0.5 or min(x1, x2) > xr + 0.5:
            continue
        a, b = max(min(x1, x2), xl), min(max(x1, x2), xr)
        ya = y1 + (y2 - y1) * (a - x1) / (x2 - x1)
        yb = y1 + (y2 - y1) * (b - x1) / (x2 - x1)
        ym = (ya + yb) / 2
        if abs(ya - tray_y(a)) > off or abs(yb - tray_y(b)) > off or abs(ym - tray_y((a + b) / 2)) > off:
            continue
        if middle is not None and xl <= middle[0] <= xr and abs(middle[1] - tray_y(middle[0])) > off:
            continue
        on.append((a, b))
    on.sort()
    runs = []
    for a, b in on:
        if runs and a <= runs[-1][1] + 2:
            runs[-1][1] = max(runs[-1][1], b)
        else:
            runs.append([a, b])
    covered = bool(runs) and runs[0][0] <= xl + 1 and runs[-1][1] >= xr - 1
    if len(runs) != 1 or not covered:
        gaps = ", ".join("%.2f..%.2f" % (a, b) for a, b in runs) or "nowhere"
        problems.append(
            "%s: the tray does not follow the variant's levels from %s to %s within %g mm; strokes on it run %s"
            % (name, fmt(xl, tray_y(xl)), fmt(xr, tray_y(xr)), off, gaps))
    # Heads at the pipe's ends: outlines of four vertices or more with a corner at each end, or a head's
    # corner there drawn line by line or with the arcs of its cones.
    plan_heads = ls.get("planHeads", [True, True])
    for view in (name, ls["plan"]):
        v = sheet.layers.get(view, {"strokes": [], "arcs": []})
        strokes = v["strokes"]
        for end, outward, drawn in ((xl, -1, plan_heads[0]), (xr, 1, plan_heads[1])):
            # A cement-soil bulkhead shows in the long section only.
            if view == ls["plan"] and not drawn:
                continue
            heads = sum(1 for s in strokes if s[4] >= 4 and (abs(s[0] - end) <= 1 or abs(s[2] - end) <= 1))
            if heads < 2 and not head_corner(v, end, outward):
                problems.append("%s: no head outline has a corner at the pipe's end x = %.2f" % (view, end))
    check_long_heads(layer, ls, origin, tray_y, xl, xr, problems)
    # Level marks: each name written with the value the design gives it (the job computes them).
    marks = {}
    for t in layer["texts"]:
        m = re.match(r"^(H\d+)=", t.text)
        if m:
            marks.setdefault(m.group(1), []).append(t)
    for key, level in ls["levels"].items():
        shown = marks.get(key, [])
        if not shown:
            problems.append("%s: no level mark %s" % (name, level["text"]))
        for t in shown:
            try:
                printed = float(t.text.split("=", 1)[1])
            except ValueError:
                printed = math.nan
            if not abs(printed - level["value"]) <= level["step"] / 2 + 1e-9:
                problems.append("%s: level mark %s, the design gives %s" % (name, t.name(), level["text"]))
    check_head_footings(layer, ls, origin, problems)
    check_band(layer, ls, origin, problems)


# How far (mm) the bottom of a head's footing may stand off the point its foundation's level mark names: the
# level's value drawn 0.01 m off is 0.1 mm at 1:100; the footing's bottom next above it (the end block's
# foundation) stands 0.2 m higher, 2 mm at 1:100.
FOOTING_SLACK = 0.5


def check_head_footings(layer, ls, origin, problems):
    """The foundation under a head is drawn where its level mark says ("headFootings": [{"mark": "H7", "x"}]):
    at x (metres along the section's horizontal: the point under the head's front, on the perpendicular to the
    pipe, at the depth of the design's foundation) and the design's level of the mark, a level stroke of an
    outline (four vertices or more) passes within FOOTING_SLACK; a footing drawn deeper or shallower than the
    level the mark prints is found."""
    ox, oy = origin
    kh, kv = ls["kh"], ls["kv"]
    for foot in ls.get("headFootings", []):
        level = ls["levels"].get(foot["mark"])
        if level is None:
            continue
        px, py = ox + kh * foot["x"], oy + kv * level["value"]
        nearest = math.inf
        for s in layer["strokes"]:
            dx, dy = s[2] - s[0], s[3] - s[1]
            if s[4] < 4 or abs(dx) < 0.5 or abs(dy) > 0.1 * abs(dx):
                continue
            t = max(0.0, min(1.0, ((px - s[0]) * dx + (py - s[1]) * dy) / (dx * dx + dy * dy)))
            nearest = min(nearest, math.hypot(s[0] + t * dx - px, s[1] + t * dy - py))
        if nearest > FOOTING_SLACK:
            problems.append("%s: no footing's bottom is drawn at the level of %s under the head's front, %s; the "
                            "nearest level outline stands %s mm off" % (
                                ls["layer"], level["text"], fmt(px, py),
                                "no" if nearest == math.inf else "%.2f" % nearest))


# The profile table's rows, by their captions.
BAND_GRADIENT = "Уклон лотка (o/oo)"
BAND_DESIGN = "Проектная отметка (м)"
BAND_GROUND = "Отметка земли (м)"
# How far (mm) a profile table's upright number may stand off its place beside its point's tick: the design's
# level ends 2.5 mm left of the tick, the pipe's bottom in parentheses starts 2.5 mm right of it, the ground's
# level stands centred on it.
BAND_SLACK = 0.5


def band_number(text):
    """A profile table's number and whether it is written in parentheses; (None, False) for other texts."""
    s = text.strip()
    paren = len(s) > 2 and s[0] == "(" and s[-1] == ")"
    try:
        return float((s[1:-1] if paren else s).replace("\u2212", "-").replace(",", ".")), paren
    except ValueError:
        return None, False


def check_band(layer, ls, origin, problems):
    """The profile table under the long section prints the design's levels (job "band"): the design
    section's level of each of its points left of the point's tick, the design's pipe bottom there (the
    channel level at the axis carried along the design's gradient) in parentheses right of it, each existing
    ground point's level on its tick, each to within half a step of the levels' precision; and the design's
    gradient on the gradient's row (the steep culvert's row gives its chute's and dampener's too)."""
    band = ls.get("band")
    if not band:
        return
    name = ls["layer"]
    ox, kh = origin[0], ls["kh"]
    captions = {}
    for t in layer["texts"]:
        captions.setdefault(t.text.strip(), t)
    missing = [c for c in (BAND_GRADIENT, BAND_DESIGN, BAND_GROUND) if c not in captions]
    if missing:
        problems.append("%s: the profile table has no row %s" % (name, ", ".join('"%s"' % c for c in missing)))
        return
    # An upright number belongs to the row its middle lies in: a row of levels is 5 h + 20 high, its caption's
    # baseline 3 h + 10 under its top (h the caption's height). Upright numbers elsewhere (the section's own
    # dimensions) are no rows'.
    upright = []
    for t in layer["texts"]:
        if abs(t.rotation - 90) > 0.01:
            continue
        value, paren = band_number(t.text)
        if value is None:
            continue
        for row in (BAND_DESIGN, BAND_GROUND):
            c = captions[row]
            if c.y - 2 * c.h - 10 <= t.centre[1] <= c.y + 3 * c.h + 10:
                upright.append((row, paren, value, t))
    step = band["step"]
    digits = max(0, int(round(-math.log10(step))))

    def printed(row, paren, at, value, what):
        x = ox + kh * at
        shown = ("(%.*f)" if paren else "%.*f") % (digits, value)
        there = []
        for r, p, v, t in upright:
            if r != row or p != paren:
                continue
            tick = t.box[0] - 2.5 if paren else t.box[2] + 2.5 if row == BAND_DESIGN else t.centre[0]
            if abs(tick - x) <= BAND_SLACK:
                there.append((v, t))
        if any(abs(v - value) <= step / 2 + 1e-9 for v, _ in there):
            return
        if there:
            problems.append("%s: the profile table's %s at x = %.2f prints %s, the design gives %s"
                            % (name, what, x, there[0][1].name(), shown))
        else:
            problems.append("%s: the profile table prints no %s at x = %.2f (the design gives %s)"
                            % (name, what, x, shown))

    s = band["gradient"] / 1000
    for x, y in ls["design"]:
        printed(BAND_DESIGN, False, x, y, "design level")
        printed(BAND_DESIGN, True, x, band["channel"] + s * x, "pipe bottom")
    for x, y in band["ground"]:
        printed(BAND_GROUND, False, x, y, "ground level")
    caption = captions[BAND_GRADIENT]
    grades = []
    for t in layer["texts"]:
        value, paren = band_number(t.text)
        if value is not None and not paren and abs(t.rotation) <= 0.01 and abs(t.y - caption.y) <= BAND_SLACK:
            grades.append(value)
    if not any(abs(v - band["gradient"]) <= band["gradeStep"] / 2 + 1e-9 for v in grades):
        problems.append("%s: the profile table's gradient row prints %s, the design gives %g"
                        % (name, ", ".join("%g" % v for v in grades) or "nothing", band["gradient"]))


# A head in the long section stands between the pipe's end and the head's front, where the pipe's first link
# begins: what is drawn there up to this many millimetres before the front is the head's, not the link's.
HEAD_FRONT_GAP = 0.5
# A head is looked for between the pipe's end and its front where they stand at least this far apart (mm): a
# head without a setback has no room of its own there.
HEAD_ROOM = 2.0
# The part of the opening's height a head's outlines rise over the tray at least (a portal stands about as
# high as the opening, its wings lower towards the end).
HEAD_RISE = 0.5


def check_long_heads(layer, ls, origin, tray_y, xl, xr, problems):
    """Each end of the pipe has its head drawn as its design gives it: between the pipe's end and the head's
    front (its setback from the end, "fronts"), outlines of the view (closed or open polylines of four
    vertices or more, arcs) rise over the tray at least HEAD_RISE of the opening's height ("rise"), as a
    head's portal and wings do. The design section, arrowheads and single lines (the tray's, the level marks' shelves and
    leaders, dimensions) are not a head: a head deleted with one line left on the tray is found."""
    fronts = ls.get("fronts")
    if not fronts or not ls.get("rise"):
        return
    ox, oy = origin
    kh, kv = ls["kh"], ls["kv"]
    need = kv * HEAD_RISE * ls["rise"]
    design = set()
    for e in layer["entities"]:
        if e.dxftype() in ("POLYLINE", "LWPOLYLINE") and e.dxf.get("color", 256) == 1:
            design.update(s[:4] for s in strokes_of(e))
    pieces = [s for s in layer["strokes"] if s[4] >= 4 and s[:4] not in design]
    arrowheads = set()
    for e in layer["entities"]:
        if e.dxftype() in ("POLYLINE", "LWPOLYLINE"):
            pts, _ = polyline_points(e)
            xs, ys = [p[0] for p in pts], [p[1] for p in pts]
            if pts and max(xs) - min(xs) < ARROWHEAD and max(ys) - min(ys) < ARROWHEAD:
                arrowheads.update(s[:4] for s in strokes_of(e))
    pieces = [s for s in pieces if s[:4] not in arrowheads]
    pieces.extend((a.start[0], a.start[1], a.middle[0], a.middle[1]) for a in layer["arcs"])
    pieces.extend((a.middle[0], a.middle[1], a.end[0], a.end[1]) for a in layer["arcs"])
    for end, front in ((xl, ox + kh * fronts[0]), (xr, ox + kh * fronts[1])):
        a, b = (end, front - HEAD_FRONT_GAP) if front > end else (front + HEAD_FRONT_GAP, end)
        if b - a < HEAD_ROOM - HEAD_FRONT_GAP:
            continue
        rise = -math.inf
        for x1, y1, x2, y2 in (p[:4] for p in pieces):
            lo, hi = max(min(x1, x2), a), min(max(x1, x2), b)
            if lo > hi:
                continue
            for x in (lo, hi):
                y = y1 if x2 == x1 else y1 + (y2 - y1) * (x - x1) / (x2 - x1)
                if x2 == x1:
                    y = max(y1, y2)
                rise = max(rise, y - tray_y(x))
        if rise < need - 0.05:
            problems.append("%s: no head stands between the pipe's end x = %.2f and its front x = %.2f: the outlines "
                            "there rise %s over the tray, less than %g of the opening's %.2f m" % (
                                ls["layer"], end, front, "nothing" if rise == -math.inf else "%.2f m" % (rise / kv),
                                HEAD_RISE, ls["rise"]))


# --- dimensions: a line with a 2 mm tick across each end at its middle, and the number written along it

# A dimension prints whole millimetres, or metres with a decimal point (the steep sections write the
# screen's "1.2" and "0.6" so). A whole number is read before a decimal one: a decimal number near a dimension
# line whose whole number is written is a level mark (series 1484 writes the road edge's level under the half
# width's dimension).
NUMBER = re.compile(r"^[-\u2212]?\d+$")
METRES = re.compile(r"^[-\u2212]?\d+[.,]\d+$")
TICK = 2.0


def dimension_value(t):
    """What a dimension's number prints, in millimetres, and how far from its length it may be: half a
    millimetre for whole millimetres, half the last printed digit for metres ("1.2": 1200 within 50)."""
    text = t.text.strip().replace("\u2212", "-").replace(",", ".")
    if NUMBER.match(text):
        return float(text), 0.5
    digits = len(text.split(".")[1])
    return float(text) * 1000, 0.5 * 10 ** (3 - digits)


def dimension_lines(layer, shortest=TICK):
    """The dimension lines of a layer: straight lines at least Shortest long (by default a tick's length:
    the lines the other rules read) with a tick of TICK mm crossing each end at the tick's middle (the
    ticks of DrawDimensionLine)."""
    lines = [s for s in layer["strokes"] if s[4] == 2]
    ticks = {}
    for s in lines:
        if abs(math.hypot(s[2] - s[0], s[3] - s[1]) - TICK) <= 0.01:
            mx, my = (s[0] + s[2]) / 2, (s[1] + s[3]) / 2
            ticks.setdefault((round(mx * 10), round(my * 10)), []).append(s)

    def ticked(x, y, s, length):
        kx, ky = round(x * 10), round(y * 10)
        for i in (-1, 0, 1):
            for j in (-1, 0, 1):
                for t in ticks.get((kx + i, ky + j), ()):
                    if t is s or math.hypot((t[0] + t[2]) / 2 - x, (t[1] + t[3]) / 2 - y) > 0.01:
                        continue
                    # Across the line, not along it.
                    cross = (s[2] - s[0]) * (t[3] - t[1]) - (s[3] - s[1]) * (t[2] - t[0])
                    if abs(cross) / (length * TICK) > 0.3:
                        return True
        return False

    found = []
    for s in lines:
        length = math.hypot(s[2] - s[0], s[3] - s[1])
        if length >= shortest and ticked(s[0], s[1], s, length) and ticked(s[2], s[3], s, length):
            found.append(s)
    return found


def carried_lines(line, layer):
    """The lines carrying a dimension line on past its ends (where a number longer than the room its line
    leaves is written): LINEs of the layer, not dimension lines themselves (a chain's next dimension is no
    carried line), with one end on an end of the line (within 0.01 mm), running on along it outward
    (0.001 rad); how far they reach before its start and past its end, millimetres."""
    ends = layer.get("_line_ends")
    if ends is None:
        ends = {}
        dims = {id(s) for s in dimension_lines(layer)}
        for s in layer["strokes"]:
            if s[4] == 2 and id(s) not in dims:
                for x, y in ((s[0], s[1]), (s[2], s[3])):
                    ends.setdefault((round(x * 10), round(y * 10)), []).append(s)
        layer["_line_ends"] = ends
    x1, y1, x2, y2 = line[:4]
    length = math.hypot(x2 - x1, y2 - y1)
    ux, uy = (x2 - x1) / length, (y2 - y1) / length
    reach = [0.0, 0.0]
    for k, (x, y, out) in enumerate(((x1, y1, -1), (x2, y2, 1))):
        seen = set()
        for i in (-1, 0, 1):
            for j in (-1, 0, 1):
                for s in ends.get((round(x * 10) + i, round(y * 10) + j), ()):
                    if s is line or id(s) in seen:
                        continue
                    seen.add(id(s))
                    for (ax, ay), (bx, by) in (((s[0], s[1]), (s[2], s[3])), ((s[2], s[3]), (s[0], s[1]))):
                        if math.hypot(ax - x, ay - y) > 0.01:
                            continue
                        d = math.hypot(bx - ax, by - ay)
                        if d > 0 and ((bx - ax) * ux + (by - ay) * uy) * out >= d * math.cos(0.001):
                            reach[k] = max(reach[k], d)
    return reach


def dimension_text(line, texts, carried=(0.0, 0.0)):
    """The number written along a dimension line: a numeric text (whole millimetres, or metres with a decimal
    point) parallel to it, its middle within the line's span (or over the line carried on Carried before its
    start and past its end, carried_lines) and no further from the line than its own height and 2.5 mm; a
    whole number before a decimal one, then the one whose box stands nearest 1 mm off the line (where the
    drawings write a dimension's number), then the one nearest the line's middle."""
    x1, y1, x2, y2 = line[:4]
    length = math.hypot(x2 - x1, y2 - y1)
    ux, uy = (x2 - x1) / length, (y2 - y1) / length
    best = None
    for t in texts:
        whole = bool(NUMBER.match(t.text.strip()))
        if not whole and not METRES.match(t.text.strip()):
            continue
        a = math.radians(t.rotation)
        if abs(abs(math.cos(a) * ux + math.sin(a) * uy) - 1) > 0.001:
            continue
        cx, cy = t.centre
        along = (cx - x1) * ux + (cy - y1) * uy
        if along < 0.05 - carried[0] or along > length + carried[1] - 0.05:
            continue
        across = abs((cx - x1) * -uy + (cy - y1) * ux)
        if across > t.h / 2 + 2.5:
            continue
        key = (not whole, round(abs(across - 1 - t.h / 2), 2), abs(along - length / 2))
        if best is None or key < best[0]:
            best = (key, t)
    return best[1] if best else None


# The shortest dimension line whose number check_dimensions reads, mm; a shorter one has no length
# (dimensions_of_no_length).
SHORTEST_DIMENSION = 0.01


def dimensions_of_no_length(layer):
    """The dimensions drawn between two ends on one point: a line of no length (0.01 mm) with two ticks of
    TICK mm crossing it at their middles, one for each end, drawn over each other (DrawDimensionLine
    draws a dimension of no length so). Where, in sheet millimetres."""
    found = []
    for s in layer["strokes"]:
        if s[4] != 2 or math.hypot(s[2] - s[0], s[3] - s[1]) > 0.01:
            continue
        crossing = tick_ends(s, layer)[0]
        if any(math.hypot(a[0] - b[0], a[1] - b[1]) <= 0.01 and math.hypot(a[2] - b[2], a[3] - b[3]) <= 0.01
               for n, a in enumerate(crossing) for b in crossing[n + 1:]):
            found.append((s[0], s[1]))
    return found


def check_dimensions(sheet, job, problems):
    """Each dimension's number is the distance between its ends at the view's scale, in whole millimetres or
    in metres to the digits it prints (dimension_value); none is negative or zero, and no dimension is drawn
    between two ends on one point (dimensions_of_no_length)."""
    for name, k in job.get("scales", {}).items():
        layer = sheet.layers.get(name)
        if layer is None:
            continue
        for x, y in dimensions_of_no_length(layer):
            problems.append("%s: a dimension of no length at %s" % (name, fmt(x, y)))
        # Dimensions shorter than their ticks too (a wall's 100 mm at 1:100, its number beside it on the
        # line carried on).
        for line in dimension_lines(layer, SHORTEST_DIMENSION):
            t = dimension_text(line, layer["texts"], carried_lines(line, layer))
            if t is None:
                continue
            value, within = dimension_value(t)
            length = math.hypot(line[2] - line[0], line[3] - line[1])
            where = "%s..%s" % (fmt(line[0], line[1]), fmt(line[2], line[3]))
            if value <= 0:
                problems.append("%s: dimension %s prints %s for a line of %.2f mm %s"
                                % (name, t.name(), "a negative number" if value < 0 else "zero", length, where))
                continue
            mm = length / k * 1000
            # Whole millimetres, halves to even: within half a millimetre of the model's length; metres within
            # half their last digit.
            if abs(value - mm) > within + 1e-6 * mm:
                problems.append("%s: dimension %s measures %.1f (%.2f mm %s at 1:%g)"
                                % (name, t.name(), mm, length, where, round(1000 / k)))


# A dimension's ticks cross its line's ends at 45 degrees (the sine of the angle between them within this of
# 1/sqrt(2)); a stroke of a tick's length crossing an end square to the line (a dash of a dashed line, a piece
# of an extension line) is none.
TICK_SINE = 0.02


def tick_ends(line, layer):
    """The strokes of TICK mm crossing an end of Line at their middle (as dimension_lines finds them), for
    each end."""
    ticks = layer.get("_ticks")
    if ticks is None:
        ticks = {}
        for s in layer["strokes"]:
            if s[4] == 2 and abs(math.hypot(s[2] - s[0], s[3] - s[1]) - TICK) <= 0.01:
                ticks.setdefault((round((s[0] + s[2]) * 5), round((s[1] + s[3]) * 5)), []).append(s)
        layer["_ticks"] = ticks
    out = ([], [])
    for k, (x, y) in enumerate(((line[0], line[1]), (line[2], line[3]))):
        for i in (-1, 0, 1):
            for j in (-1, 0, 1):
                for s in ticks.get((round(x * 10) + i, round(y * 10) + j), ()):
                    if math.hypot((s[0] + s[2]) / 2 - x, (s[1] + s[3]) / 2 - y) <= 0.01:
                        out[k].append(s)
    return out


def numbered_dimension_lines(layer):
    """The dimension lines of a layer that must carry a number (dimension_lines less two kinds of line that
    only look like one): a line whose ends strokes of a tick's length cross square to it, not at 45 degrees
    as ticks do (TICK_SINE: an outline's edge between the dashes of dashed lines, a line between pieces of
    extension lines), and a line drawn from one dimension line's end to another's, not along them (an extension line between
    the ticks of two dimensions: both its ends are ends of other dimension lines lying across it)."""
    dims = dimension_lines(layer)
    by_end = {}
    for s in dims:
        for x, y in ((s[0], s[1]), (s[2], s[3])):
            by_end.setdefault((round(x * 10), round(y * 10)), []).append(s)

    def other_dimension_across(line, x, y):
        length = math.hypot(line[2] - line[0], line[3] - line[1])
        for i in (-1, 0, 1):
            for j in (-1, 0, 1):
                for o in by_end.get((round(x * 10) + i, round(y * 10) + j), ()):
                    if o is line:
                        continue
                    if min(math.hypot(o[0] - x, o[1] - y), math.hypot(o[2] - x, o[3] - y)) > 0.01:
                        continue
                    ol = math.hypot(o[2] - o[0], o[3] - o[1])
                    cross = ((line[2] - line[0]) * (o[3] - o[1]) - (line[3] - line[1]) * (o[2] - o[0])) / (length * ol)
                    if abs(cross) > 0.01:
                        return True
        return False

    def at45(line, ticks):
        length = math.hypot(line[2] - line[0], line[3] - line[1])
        return any(abs(abs((line[2] - line[0]) * (t[3] - t[1]) - (line[3] - line[1]) * (t[2] - t[0]))
                       / (length * TICK) - math.sqrt(0.5)) <= TICK_SINE for t in ticks)

    found = []
    for line in dims:
        if not all(at45(line, ts) for ts in tick_ends(line, layer)):
            continue
        if all(other_dimension_across(line, x, y) for x, y in ((line[0], line[1]), (line[2], line[3]))):
            continue
        found.append(line)
    return found


# How far under a number's baseline the shelf it is set on runs, millimetres: 1, half a millimetre, or on it.
NUMBER_SHELVES = (1, 0.5, 0)


def shelf_numbers(layer):
    """(text, shelf, leaders) of the level whole numbers set on a shelf: shelved_numbers' numbers with their
    leaders, and each level whole number with a level line NUMBER_SHELVES under its baseline under at least
    half its length (a wall's thickness written beside a slanted dimension line too short to hold it, on a
    shelf drawn on from the line's end), no leaders."""
    found = list(shelved_numbers(layer))
    level = {}
    for s in layer["strokes"]:
        if s[4] == 2 and abs(s[1] - s[3]) <= 1e-6 and abs(s[2] - s[0]) > 0.5:
            level.setdefault(round(s[1] * 10), []).append(s)
    for t in layer["texts"]:
        if abs(t.rotation) > 0.01 or not NUMBER.match(t.text.strip()):
            continue
        for below in NUMBER_SHELVES:
            y = t.start[1] - below
            for key in (round(y * 10) - 1, round(y * 10), round(y * 10) + 1):
                for s in level.get(key, ()):
                    under = min(max(s[0], s[2]), t.start[0] + t.w) - max(min(s[0], s[2]), t.start[0])
                    if abs(s[1] - y) <= SHELF_NEAR and under >= t.w / 2:
                        found.append((t, s, []))
    return found


def shelved_number_of(line, shelved):
    """The number set level on a shelf of its own beside a dimension line (shelf_numbers: a slanted line too
    short to hold its number, a wall's thickness): one a leader from whose shelf ends on the line, or whose
    shelf ends on a line that is not level (within SHELF_NEAR of it); None where there is none."""
    length = math.hypot(line[2] - line[0], line[3] - line[1])
    for t, shelf, leaders in shelved:
        points = [far for _, far in leaders]
        # A level shelf from the line, not a line along it (the next dimension of a level chain).
        if abs(line[3] - line[1]) / length > 0.01:
            points += [(shelf[0], shelf[1]), (shelf[2], shelf[3])]
        if any(segment_distance(px, py, line) <= SHELF_NEAR for px, py in points):
            return t
    return None


def check_dimension_numbers(sheet, job, problems):
    """Every dimension line carries its number (numbered_dimension_lines): one the check reads on the line or
    on a line carrying it on past an end (dimension_text, carried_lines), or one set level on a shelf led from
    the line (shelved_number_of), which prints the line's length at the view's scale as check_dimensions
    holds a number on its line to. A number moved off its line's span with no line carried on under it stands
    beside nothing: its line is told as carrying no number."""
    for name, k in job.get("scales", {}).items():
        layer = sheet.layers.get(name)
        if layer is None:
            continue
        shelved = None
        for line in numbered_dimension_lines(layer):
            if dimension_text(line, layer["texts"], carried_lines(line, layer)) is not None:
                continue
            if shelved is None:
                shelved = shelf_numbers(layer)
            length = math.hypot(line[2] - line[0], line[3] - line[1])
            where = "%s..%s" % (fmt(line[0], line[1]), fmt(line[2], line[3]))
            t = shelved_number_of(line, shelved)
            if t is None:
                problems.append("%s: dimension line %s (%.2f mm) carries no number on it or on a line carried on "
                                "past its ends" % (name, where, length))
                continue
            value, within = dimension_value(t)
            mm = length / k * 1000
            if abs(value - mm) > within + 1e-6 * mm:
                problems.append("%s: dimension %s on a shelf measures %.1f (%.2f mm %s at 1:%g)"
                                % (name, t.name(), mm, length, where, round(1000 / k)))


def check_design_lengths(sheet, job, problems):
    """Each length of the design a view shows (job "lengths": {layer: [[millimetres, what]]}) is printed by
    one of the view's dimensions (whose line measures it, check_dimensions): a dimension drawn over a length
    of its own agrees with its line but not with the design."""
    for name, lengths in job.get("lengths", {}).items():
        layer = sheet.layers.get(name)
        if layer is None:
            continue
        printed = []
        for line in dimension_lines(layer):
            t = dimension_text(line, layer["texts"], carried_lines(line, layer))
            if t is not None:
                printed.append(dimension_value(t))
        for mm, what in lengths:
            if not any(abs(p - mm) <= within for p, within in printed):
                values = sorted(set(p for p, _ in printed))
                problems.append("%s: no dimension prints %s, %d mm (the view's dimensions print %s)"
                                % (name, what, mm, ", ".join("%g" % p for p in values) or "nothing"))


# --- scale captions: a view's "1:N" (N of 10 or more; a slope's "1:1.5" is not a scale) is its scale

SCALE = re.compile(r"(?<![\d.,])1:(\d+(?:[.,]\d+)?)")


def printed_scales(text):
    """The scales a text prints: (N, as written) of each "1:N" in it with N of 10 or more."""
    out = []
    for m in SCALE.finditer(text):
        n = float(m.group(1).replace(",", "."))
        if n >= 10:
            out.append((n, m.group(1)))
    return out


def check_scales(sheet, job, problems):
    """Every scale a view's caption prints is the scale the view is drawn at."""
    for name, k in job.get("scales", {}).items():
        layer = sheet.layers.get(name)
        if layer is None:
            continue
        scale = 1000.0 / k
        for t in layer["texts"]:
            for n, written in printed_scales(t.text):
                if abs(n - scale) > 0.5:
                    problems.append("%s: caption %s prints the scale 1:%s; the view is drawn at 1:%g"
                                    % (name, t.name(), written, round(scale)))


# --- leaders: a callout's shelf under, on or over its first line, leaders from an end of the shelf


# How far under its text's baseline a callout's shelf runs, millimetres: 1, the facade's 0.5.
SHELF_GAPS = (1, 0.5)


def callouts(layer):
    """(text, shelf, leaders) of a layer's callouts: a horizontal line from where a text starts, as long as
    the program's estimate of the text (its length times height and width factor), 1 or 0.5 mm under its
    baseline (SHELF_GAPS), on it or 1 mm over its top; the leaders are the other straight lines from either
    end. Found once a layer, several rules reading them (a tuple: no rule changes it)."""
    if "callouts" not in layer:
        layer["callouts"] = tuple(find_callouts(layer))
    return layer["callouts"]


def find_callouts(layer):
    """The callouts of a layer (callouts), looked for."""
    lines = [s for s in layer["strokes"] if s[4] == 2]
    by_end = {}
    for s in lines:
        for px, py in ((s[0], s[1]), (s[2], s[3])):
            by_end.setdefault((round(px * 10), round(py * 10)), []).append(s)

    def from_point(x, y, shelf):
        out = []
        kx, ky = round(x * 10), round(y * 10)
        for i in (-1, 0, 1):
            for j in (-1, 0, 1):
                for s in by_end.get((kx + i, ky + j), ()):
                    if s is shelf:
                        continue
                    if math.hypot(s[0] - x, s[1] - y) <= 0.01:
                        out.append((s, (s[2], s[3])))
                    elif math.hypot(s[2] - x, s[3] - y) <= 0.01:
                        out.append((s, (s[0], s[1])))
        return out

    found = []
    horizontal = {}
    for s in lines:
        if abs(s[1] - s[3]) <= 1e-6 and abs(s[2] - s[0]) > 0.5:
            horizontal.setdefault(round(min(s[0], s[2]) * 10), []).append(s)
    for t in layer["texts"]:
        if abs(t.rotation) > 0.01 or not t.text.strip():
            continue
        estimate = len(t.text) * t.h * t.wf
        for key in (round(t.start[0] * 10) - 1, round(t.start[0] * 10), round(t.start[0] * 10) + 1):
            for s in horizontal.get(key, ()):
                left = min(s[0], s[2])
                if abs(left - t.start[0]) > 0.01 or abs(abs(s[2] - s[0]) - estimate) > 0.01:
                    continue
                if not any(abs(t.start[1] - s[1] - d) <= 0.01 for d in SHELF_GAPS + (0, -1 - t.h)):
                    continue
                leaders = from_point(s[0], s[1], s) + from_point(s[2], s[3], s)
                found.append((t, s, leaders))
    return found


def closed_outlines(layer):
    """The closed polylines of a layer (three vertices or more; an open one whose ends meet within 0.01 mm is
    closed), each as (entity, its points, its extents), read once a layer."""
    if "closed" not in layer:
        out = []
        for e in layer["entities"]:
            if e.dxftype() in ("POLYLINE", "LWPOLYLINE"):
                pts, is_closed = polyline_points(e)
                if len(pts) >= 3 and (is_closed or math.hypot(pts[0][0] - pts[-1][0], pts[0][1] - pts[-1][1]) <= 0.01):
                    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
                    out.append((e, pts, (min(xs), min(ys), max(xs), max(ys))))
        layer["closed"] = out
    return layer["closed"]


# How near a stroke of its view a leader's end must lie to end on it, millimetres: the program ends a leader
# on the stroke it meets (its arcs cut into chords standing off them by up to 0.05 mm).
LEADER_NEAR = 0.1
# A leader's end inside a hatch's extents ends in its filled area when a stroke of the hatch's pattern lies
# within this, millimetres (the sparsest pattern, a gravel's, leaves up to about 3 mm between its strokes).
HATCH_NEAR = 5.0


def stroke_index(strokes, cell=10.0):
    """Strokes filed by the cells of a grid their extents cover, so that a point's near strokes are found
    without walking them all."""
    index = {}
    for s in strokes:
        x1, y1, x2, y2 = s[:4]
        for i in range(int(math.floor(min(x1, x2) / cell)), int(math.floor(max(x1, x2) / cell)) + 1):
            for j in range(int(math.floor(min(y1, y2) / cell)), int(math.floor(max(y1, y2) / cell)) + 1):
                index.setdefault((i, j), []).append(s)
    return index, cell


def nearest_stroke(index, point, reach):
    """The distance from Point to the nearest stroke of the index within Reach (inf when none is)."""
    cells, cell = index
    px, py = point
    best = math.inf
    for i in range(int(math.floor((px - reach) / cell)), int(math.floor((px + reach) / cell)) + 1):
        for j in range(int(math.floor((py - reach) / cell)), int(math.floor((py + reach) / cell)) + 1):
            for s in cells.get((i, j), ()):
                best = min(best, segment_distance(px, py, s))
    return best


def in_hatch(layer, point):
    """Whether a point lies in a hatch's filled area: inside the hatch's extents with a stroke of its pattern
    within HATCH_NEAR."""
    px, py = point
    for _, strokes, polygons, b in layer["hatches"]:
        if b is None or not (b[0] <= px <= b[2] and b[1] <= py <= b[3]):
            continue
        if polygons or any(segment_distance(px, py, s) <= HATCH_NEAR for s in strokes):
            return True
    return False


def anchored(layer, point, skip, reach):
    """Whether a leader's end lies on an entity of the layer: within 0.3 mm of a stroke or an arc, or in a
    cell closed by strokes on all four sides within Reach (a slab's cell)."""
    px, py = point
    sides = [False, False, False, False]
    # A corrugated wall's arcs close a cell by their chords (a slab cut by the pipe's wavy wall).
    chords = [(a.start[0], a.start[1], a.end[0], a.end[1]) for a in layer["arcs"]]
    for s in layer["strokes"] + chords:
        if id(s) in skip:
            continue
        if segment_distance(px, py, s) <= 0.3:
            return True
        x1, y1, x2, y2 = s[:4]
        if min(y1, y2) <= py <= max(y1, y2) and y1 != y2:
            x = x1 + (x2 - x1) * (py - y1) / (y2 - y1)
            if 0 < x - px <= reach:
                sides[0] = True
            elif 0 < px - x <= reach:
                sides[1] = True
        if min(x1, x2) <= px <= max(x1, x2) and x1 != x2:
            y = y1 + (y2 - y1) * (px - x1) / (x2 - x1)
            if 0 < y - py <= reach:
                sides[2] = True
            elif 0 < py - y <= reach:
                sides[3] = True
    if all(sides):
        return True
    for a in layer["arcs"]:
        if math.hypot(px - a.middle[0], py - a.middle[1]) <= a.r * 2 + 0.3:
            return True
    return False


def check_leaders(sheet, job, problems):
    """Each callout's leaders start at its shelf and end on the element they point at, inside the view's
    frame: within LEADER_NEAR of a stroke of the view (a line, a polyline's piece, an arc or a circle; not
    a callout's shelf or leader), or in a hatch's filled area (in_hatch). A shelf with a leader that carries
    no text (a horizontal line as long as a text of its view, with a line leaving an end) is a callout
    moved off its shelf. The job's "leaders" keeps a family whose drawings are not yet mended on an earlier
    rule: "ends" leaves out the bare shelves, "boxed" takes a leader's end boxed in by strokes on all four
    sides within a cell as large as the largest slab, 2.5 m, or the widest head (anchored) as ending on a
    face, and leaves out the bare shelves."""
    rule = job.get("leaders", "strict")
    for name, element in job["elements"].items():
        layer = sheet.layers.get(name)
        if layer is None or not element["view"]:
            continue
        l, b, r, t = element["frame"]
        found = callouts(layer)
        skip = set()
        for _, shelf, leaders in found:
            skip.add(id(shelf))
            skip.update(id(s) for s, _ in leaders)
        if rule == "boxed":
            reach = max([2.5] + [h["width"] for h in job.get("plan", {}).get("heads", []) if h]) \
                * job.get("scales", {}).get(name, 10)
            on = lambda end: anchored(layer, end, skip, reach)
        else:
            index = stroke_index([s for s, _ in sheet_texts.layer_strokes(layer, sys.modules[__name__])
                                  if id(s) not in skip])
            on = lambda end: nearest_stroke(index, end, LEADER_NEAR) <= LEADER_NEAR or in_hatch(layer, end)
        for text, shelf, leaders in found:
            for s, end in leaders:
                if not (l - FRAME_SLACK <= end[0] <= r + FRAME_SLACK and b - FRAME_SLACK <= end[1] <= t + FRAME_SLACK):
                    problems.append("%s: the leader of %s ends at %s, outside its view %s"
                                    % (name, text.name(), fmt(*end), box_text(element["frame"])))
                elif not on(end):
                    problems.append("%s: the leader of %s ends at %s on nothing of its view"
                                    % (name, text.name(), fmt(*end)))
        if rule != "strict":
            continue
        for shelf in bare_shelves(layer, skip):
            problems.append("%s: the shelf %s-%s with its leader carries no text (its callout moved off it)"
                            % (name, fmt(shelf[0], shelf[1]), fmt(shelf[2], shelf[3])))


# --- leaders through foreign outlines: a leader runs from its shelf to what it points at, crossing no other
# outline on its way


# How near its end a leader may cross an outline that is not its target, millimetres: the leader's end is
# drawn on the face it points at, whose outline may be doubled by a neighbour's (a joint, a wall's two faces).
LEADER_END_ALLOWANCE = 1.0
# How near its end an outline must come to be the one the leader ends on, millimetres.
LEADER_TARGET_NEAR = 0.3


# A level mark: "H4=99.63", or a level written with its decimal point ("99.98"). Its leader drops upright to the
# level it marks, over whatever the view draws between (a pipe's level under its wall).
LEVEL = re.compile(r"^(H\d+=.*|[-\u2212]?\d+[.,]\d+)$")


def shelved_numbers(layer):
    """(text, shelf, leaders) of the numbers set level on a shelf of their own, off the line they measure: a
    horizontal line 1 mm under a level number's baseline, from 1 mm before its start to 1 mm past its end
    (within 0.1 mm), the leaders the other straight lines leaving either end of it (not level). Found once a
    layer (a tuple)."""
    if "shelved numbers" not in layer:
        layer["shelved numbers"] = tuple(find_shelved_numbers(layer))
    return layer["shelved numbers"]


def find_shelved_numbers(layer):
    """The shelved numbers of a layer (shelved_numbers), looked for."""
    lines = [s for s in layer["strokes"] if s[4] == 2]
    by_end = {}
    level = {}
    for s in lines:
        for px, py in ((s[0], s[1]), (s[2], s[3])):
            by_end.setdefault((round(px * 10), round(py * 10)), []).append(s)
        if abs(s[1] - s[3]) <= 1e-6 and abs(s[2] - s[0]) > 0.5:
            level.setdefault(round(s[1] * 10), []).append(s)
    found = []
    for t in layer["texts"]:
        if abs(t.rotation) > 0.01 or not NUMBER.match(t.text.strip()):
            continue
        y = t.start[1] - 1
        seen = set()
        for key in (round(y * 10) - 1, round(y * 10), round(y * 10) + 1):
            for s in level.get(key, ()):
                if id(s) in seen or abs(s[1] - y) > SHELF_NEAR:
                    continue
                seen.add(id(s))
                if abs(min(s[0], s[2]) - (t.start[0] - 1)) > 0.1 or abs(max(s[0], s[2]) - (t.start[0] + t.w + 1)) > 0.1:
                    continue
                leaders = []
                for px, py in ((s[0], s[1]), (s[2], s[3])):
                    for i in (-1, 0, 1):
                        for j in (-1, 0, 1):
                            for o in by_end.get((round(px * 10) + i, round(py * 10) + j), ()):
                                if o is s or abs(o[1] - o[3]) <= 1e-6 or any(o is m for m, _ in leaders):
                                    continue
                                if math.hypot(o[0] - px, o[1] - py) <= 0.01:
                                    leaders.append((o, (o[2], o[3])))
                                elif math.hypot(o[2] - px, o[3] - py) <= 0.01:
                                    leaders.append((o, (o[0], o[1])))
                if leaders:
                    found.append((t, s, leaders))
    return found


def leader_outlines(layer):
    """The outlines a leader may not run through: the layer's closed outlines (closed polylines, arrowheads
    left out) and circles, each as (strokes, whether a point lies inside it, extents, description)."""
    out = []
    for e, pts, box in wall_outlines(layer):
        out.append((strokes_of(e), lambda x, y, pts=pts: inside_polygon(x, y, pts), box, "outline %s" % box_text(box)))
    for e in layer["entities"]:
        if e.dxftype() == "CIRCLE" and e.dxf.radius > 0:
            cx, cy, r = e.dxf.center.x, e.dxf.center.y, e.dxf.radius
            out.append((sheet_texts.chords(cx, cy, r, 0, 2 * math.pi),
                        lambda x, y, cx=cx, cy=cy, r=r: math.hypot(x - cx, y - cy) < r,
                        (cx - r, cy - r, cx + r, cy + r), "circle %s r %.2f" % (fmt(cx, cy), r)))
    return out


def segment_crossing(a, b):
    """Where segments A and B cross (their parameters and the point), None where they do not."""
    x1, y1, x2, y2 = a[:4]
    x3, y3, x4, y4 = b[:4]
    d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3)
    if abs(d) < 1e-12:
        return None
    t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / d
    u = ((x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1)) / d
    if 0 <= t <= 1 and 0 <= u <= 1:
        return x1 + t * (x2 - x1), y1 + t * (y2 - y1)
    return None


def long_opening(layer, ls):
    """Whether a sheet point lies in the long section's opening: between the pipe's ends ("ends") and over its
    tray by less than the opening's height ("rise"); None where the job gives no opening or the section's
    origin is not found."""
    if not ls or not ls.get("rise") or layer is None:
        return None
    origin = long_origin(layer, ls)
    if origin is None:
        return None
    tray_y = tray_line(ls, origin)
    xl, xr = (origin[0] + ls["kh"] * e for e in ls["ends"])
    height = ls["kv"] * ls["rise"]
    return lambda x, y: min(xl, xr) < x < max(xl, xr) and 0 < y - tray_y(x) < height


# The straight ways out of a point a leader's end is held to: up, down, right and left.
WAYS_OUT = ((0, 1), (0, -1), (1, 0), (-1, 0))


def ways_across(outlines, point, counted, way):
    """How many of OUTLINES (leader_outlines) that COUNTED takes a straight way from POINT along WAY (one of
    WAYS_OUT) crosses."""
    dx, dy = way
    # Along y (up or down) the coordinate across the way is x; along x it is y.
    a, b0 = (point[0], point[1]) if dx == 0 else (point[1], point[0])
    d = dy if dx == 0 else dx
    n = 0
    for k, (strokes, _, b, _) in enumerate(outlines):
        lo, hi, near, far = (b[0], b[2], b[1], b[3]) if dx == 0 else (b[1], b[3], b[0], b[2])
        if not lo <= a <= hi or (far <= b0 if d > 0 else near >= b0) or not counted(k):
            continue
        for o in strokes:
            p1, q1, p2, q2 = (o[0], o[1], o[2], o[3]) if dx == 0 else (o[1], o[0], o[3], o[2])
            if p1 != p2 and min(p1, p2) <= a <= max(p1, p2) and (q1 + (q2 - q1) * (a - p1) / (p2 - p1) - b0) * d > 0:
                n += 1
                break
    return n


def along_face(outlines, targets, point, way):
    """Whether a straight way from POINT along WAY (one of WAYS_OUT) runs along a face of one of TARGETS (indices
    into OUTLINES): a stroke of it parallel to the way, within LEADER_TARGET_NEAR of POINT across the way and
    running on from there along the way for more than LEADER_END_ALLOWANCE. A leader drawn that way would lie
    on the face it points at: no way out a reader could follow."""
    dx, dy = way
    for k in targets:
        for o in outlines[k][0]:
            ox, oy = o[2] - o[0], o[3] - o[1]
            length = math.hypot(ox, oy)
            if length == 0 or abs(ox * dy - oy * dx) > 0.01 * length:
                continue
            if abs((point[0] - o[0]) * dy - (point[1] - o[1]) * dx) > LEADER_END_ALLOWANCE:
                continue
            t1 = (o[0] - point[0]) * dx + (o[1] - point[1]) * dy
            t2 = (o[2] - point[0]) * dx + (o[3] - point[1]) * dy
            if min(t1, t2) <= LEADER_TARGET_NEAR and max(t1, t2) > LEADER_END_ALLOWANCE:
                return True
    return False


def check_leaders_through_outlines(sheet, job, problems):
    """No leader of a view runs through an outline that is not its own: of a callout (callouts) or of a
    number set on a shelf (shelved_numbers), each leader from its shelf to its end crosses no closed outline
    and no circle of its view but its targets (an outline its end lies inside or within LEADER_TARGET_NEAR
    of: the face it points at and what holds it), except within LEADER_END_ALLOWANCE of its end or
    LEADER_NEAR of its shelf. Hatches, axes, dimension and extension lines and the other open strokes are
    no outlines: a leader may cross them."""
    for name, element in job["elements"].items():
        layer = sheet.layers.get(name)
        if layer is None or not element["view"] or name == job.get("plan", {}).get("layer"):
            continue
        found = callouts(layer) + shelved_numbers(layer)
        if not found:
            continue
        outlines = leader_outlines(layer)
        # Each outline filed by the grid cells its extents cover.
        cells = {}
        for k, (_, _, b, _) in enumerate(outlines):
            for c in cells_of(b, 0, GRID):
                cells.setdefault(c, []).append(k)
        in_opening = long_opening(layer, job.get("long")) if name == job.get("long", {}).get("layer") else None
        for text, _, leaders in found:
            if LEVEL.match(text.text.strip()):
                continue
            for s, end in leaders:
                start = (s[0], s[1]) if (s[2], s[3]) == end else (s[2], s[3])
                near = set()
                for c in cells_of((min(s[0], s[2]), min(s[1], s[3]), max(s[0], s[2]), max(s[1], s[3])), 0, GRID):
                    near.update(cells.get(c, ()))
                # The targets: the outlines the end lies on or inside, and what those it lies inside hold.
                holders = set()
                ends = set()
                for c in cells_of((end[0], end[1], end[0], end[1]), LEADER_TARGET_NEAR, GRID):
                    ends.update(cells.get(c, ()))
                for k in ends:
                    strokes, inside, b, _ = outlines[k]
                    if inside(*end) or (b[0] - LEADER_TARGET_NEAR <= end[0] <= b[2] + LEADER_TARGET_NEAR and
                                        b[1] - LEADER_TARGET_NEAR <= end[1] <= b[3] + LEADER_TARGET_NEAR and
                                        min(segment_distance(end[0], end[1], o) for o in strokes) <= LEADER_TARGET_NEAR):
                        holders.add(k)
                def foreign(k):
                    if k in holders:
                        return False
                    strokes, _, b, _ = outlines[k]
                    mx, my = (strokes[0][0] + strokes[0][2]) / 2, (strokes[0][1] + strokes[0][3]) / 2
                    return not any(outlines[h][2][0] - 0.05 <= b[0] and b[2] <= outlines[h][2][2] + 0.05 and
                                   outlines[h][2][1] - 0.05 <= b[1] and b[3] <= outlines[h][2][3] + 0.05 and
                                   outlines[h][1](mx, my) for h in holders)

                # Every foreign outline the leader crosses; the first met from its shelf is reported.
                hits = []
                for k in sorted(near):
                    if not foreign(k):
                        continue
                    strokes, _, _, what = outlines[k]
                    for o in strokes:
                        x = segment_crossing(s, o)
                        if x and math.hypot(x[0] - end[0], x[1] - end[1]) > LEADER_END_ALLOWANCE \
                                and math.hypot(x[0] - start[0], x[1] - start[1]) > LEADER_NEAR:
                            hits.append((math.hypot(x[0] - start[0], x[1] - start[1]), what, x))
                            break
                # A part that other outlines cover (a block under the slope's pitching) is reached only across
                # them: its leader may cross as many outlines as the fewest of the straight ways out of its end
                # does, no more. Seen through the long section's opening (the far wall's blocks) a part is
                # walled in along the pipe: its ways out are up through the roof and down through the floor. A
                # way along the face the leader ends on (along_face) is none.
                if hits:
                    ways = WAYS_OUT[:2] if in_opening is not None and in_opening(*end) else WAYS_OUT
                    ways = [w for w in ways if not along_face(outlines, holders, end, w)] or ways
                    if len(hits) <= min(ways_across(outlines, end, foreign, w) for w in ways):
                        hits = []
                hit = min(hits)[1:] if hits else None
                if hit:
                    problems.append("%s: the leader of %s from %s to %s runs through the %s at %s"
                                    % (name, text.name(), fmt(*start), fmt(*end), hit[0], fmt(*hit[1])))


# How far a text's base line may stand off its shelf's gaps and still stand on it, millimetres.
SHELF_NEAR = 0.05


def bare_shelves(layer, skip):
    """The shelves of a layer no callout stands on: horizontal lines not already a callout's, as long as a
    text of the layer written on the sheet's shelves would make its shelf (the program's estimate of it),
    with a line (not a 2 mm dimension tick, not horizontal, not upright) leaving one of its ends. A line a
    dimension's tick stands on (the tick's middle on it) is an extension line, no shelf."""
    lengths = set()
    for t in layer["texts"]:
        if abs(t.rotation) <= 0.01 and t.text.strip():
            lengths.add(round(len(t.text) * t.h * t.wf, 2))
    lines = [s for s in layer["strokes"] if s[4] == 2]
    ends = {}
    for s in lines:
        for px, py in ((s[0], s[1]), (s[2], s[3])):
            ends.setdefault((round(px, 2), round(py, 2)), []).append(s)
    # The middles of the dimension ticks, by the level they stand at.
    ticks = {}
    for o in lines:
        if abs(o[1] - o[3]) > 1e-6 and abs(o[0] - o[2]) > 1e-6 and abs(math.hypot(o[2] - o[0], o[3] - o[1]) - TICK) <= 0.01:
            ticks.setdefault(round((o[1] + o[3]) / 2, 2), []).append((o[0] + o[2]) / 2)
    out = []
    for s in lines:
        if id(s) in skip or abs(s[1] - s[3]) > 1e-6 or round(abs(s[2] - s[0]), 2) not in lengths:
            continue
        if any(min(s[0], s[2]) - 0.01 <= x <= max(s[0], s[2]) + 0.01
               for level in (round(s[1], 2) - 0.01, round(s[1], 2), round(s[1], 2) + 0.01)
               for x in ticks.get(round(level, 2), ())):
            continue
        # A text along the shelf with its base line from 1 mm over it to 1 mm under its own top (slid along
        # the shelf by the text movers, or a level mark's text) stands on it.
        if any(abs(t.rotation) <= 0.01 and t.box[0] < max(s[0], s[2]) and t.box[2] > min(s[0], s[2])
               and s[1] - SHELF_NEAR <= t.start[1] + (0 if t.start[1] >= s[1] else t.h) and t.start[1] <= s[1] + 1 + SHELF_NEAR
               for t in layer["texts"]):
            continue
        for px, py in ((s[0], s[1]), (s[2], s[3])):
            leaving = [o for o in ends.get((round(px, 2), round(py, 2)), ()) if o is not s
                       and abs(o[1] - o[3]) > 1e-6 and abs(o[0] - o[2]) > 1e-6
                       and abs(math.hypot(o[2] - o[0], o[3] - o[1]) - TICK) > 0.01]
            if leaving:
                out.append(s)
                break
    return out


# --- texts on the lines of their view: a label lying on a wall or a block, its box crossed by an outline

# A text's box shrunk by this part of its height on every side: an outline grazing the box's edge (a shelf
# under it, a wall beside it) does not cross the letters.
TEXT_INSET = 0.2
# Outlines smaller than this both ways (the arrowheads of leaders and marks) are not walls.
ARROWHEAD = 2.0
GRID = 10.0


def crosses_box(t, s):
    """Whether stroke S passes through text T's box shrunk by TEXT_INSET of its height (clipped in the
    text's own frame, along and across its baseline)."""
    (c, sn), _ = t.axes
    x0, y0 = t.start
    m = TEXT_INSET * t.h
    lo = (m, m)
    hi = (t.w - m, t.h - m)
    if hi[0] <= lo[0] or hi[1] <= lo[1]:
        return False
    u1 = (s[0] - x0) * c + (s[1] - y0) * sn
    v1 = -(s[0] - x0) * sn + (s[1] - y0) * c
    u2 = (s[2] - x0) * c + (s[3] - y0) * sn
    v2 = -(s[2] - x0) * sn + (s[3] - y0) * c
    a, b = 0.0, 1.0
    for p0, d, low, high in ((u1, u2 - u1, lo[0], hi[0]), (v1, v2 - v1, lo[1], hi[1])):
        if abs(d) < 1e-12:
            if p0 <= low or p0 >= high:
                return False
            continue
        ta, tb = (low - p0) / d, (high - p0) / d
        if ta > tb:
            ta, tb = tb, ta
        a, b = max(a, ta), min(b, tb)
        if a >= b:
            return False
    return True


def wall_outlines(layer):
    """A layer's closed outlines (walls, blocks, slabs, plates) with arrowheads (under ARROWHEAD both ways)
    left out, as closed_outlines gives them."""
    return [o for o in closed_outlines(layer)
            if o[2][2] - o[2][0] >= ARROWHEAD or o[2][3] - o[2][1] >= ARROWHEAD]


def outline_strokes(layer):
    """The strokes of a layer's closed outlines, arrowheads left out."""
    return [s for e, _, _ in wall_outlines(layer) for s in strokes_of(e)]


def check_texts_on_lines(sheet, job, problems):
    """No text of a view lies on one of its view's outlines: a closed outline's stroke crossing the text's
    box (shrunk by TEXT_INSET of its height). Leaders, shelves, dimension lines and hatches are not
    outlines."""
    for name, element in job["elements"].items():
        layer = sheet.layers.get(name)
        if layer is None or not element["view"]:
            continue
        grid = {}
        for s in outline_strokes(layer):
            for i in range(int(math.floor(min(s[0], s[2]) / GRID)), int(math.floor(max(s[0], s[2]) / GRID)) + 1):
                for j in range(int(math.floor(min(s[1], s[3]) / GRID)), int(math.floor(max(s[1], s[3]) / GRID)) + 1):
                    grid.setdefault((i, j), []).append(s)
        for t in layer["texts"]:
            if not t.text.strip():
                continue
            b = t.box
            seen = set()
            hit = None
            for i in range(int(math.floor(b[0] / GRID)), int(math.floor(b[2] / GRID)) + 1):
                for j in range(int(math.floor(b[1] / GRID)), int(math.floor(b[3] / GRID)) + 1):
                    for s in grid.get((i, j), ()):
                        if id(s) in seen:
                            continue
                        seen.add(id(s))
                        if crosses_box(t, s):
                            hit = s
                            break
                    if hit:
                        break
                if hit:
                    break
            if hit:
                problems.append("%s: text %s %s lies on the outline stroke %s..%s"
                                % (name, t.name(), box_text(t.box), fmt(hit[0], hit[1]), fmt(hit[2], hit[3])))


def check_marks_on_shelves(sheet, job, problems):
    """Each level mark of the long section ("H4=...") stands on its shelf: a level line 1 mm under its
    baseline under at least half of its width, which reaches the upright leader going from it to the level
    marked (a leader ending on the shelf's line within the shelf); a mark of a level pipe has a shelf of no
    length, its leader starting 1 mm under the text's baseline, under it."""
    ls = job.get("long")
    layer = sheet.layers.get(ls["layer"]) if ls else None
    if layer is None:
        return
    # The upright pieces by their ends, every length (a leader drawn on to its shelf by a short piece is
    # reached by that piece); the ends of the other strokes (an arrowhead's sides meet at the leader's far end).
    shelves, pieces, heads = {}, {}, {}
    for s in layer["strokes"]:
        if abs(s[1] - s[3]) <= 1e-6 and abs(s[2] - s[0]) > 0.5:
            shelves.setdefault(round(s[1] * 10), []).append(s)
        elif abs(s[0] - s[2]) <= 1e-6 and abs(s[3] - s[1]) > 1e-6:
            for end, far in ((s[1], s[3]), (s[3], s[1])):
                pieces.setdefault(round(end * 10), []).append((s[0], end, far))
        if abs(s[0] - s[2]) > 1e-6:
            for x, y in ((s[0], s[1]), (s[2], s[3])):
                heads.setdefault((round(x * 10), round(y * 10)), []).append((x, y))

    def near(index, x, y):
        return [p for i in (-1, 0, 1) for j in (-1, 0, 1) for p in index.get((round(x * 10) + i, round(y * 10) + j), ())
                if math.hypot(p[0] - x, p[1] - y) <= 0.05]

    def arrowed(x, end, far):
        """Whether the upright leader leaving (X, End) towards Far, followed on through the upright pieces
        that go on from its far end, ends in an arrowhead: a stroke other than an upright one meeting it at a
        far end. A hidden line's dash ending on a shelf leads nowhere."""
        for _ in range(64):
            if near(heads, x, far):
                return True
            step = [q for key in (round(far * 10) - 1, round(far * 10), round(far * 10) + 1)
                    for q in pieces.get(key, ()) if abs(q[0] - x) <= 1e-6 and abs(q[1] - far) <= 0.01
                    and (q[2] - far) * (far - end) > 0]
            if not step:
                return False
            far = max(step, key=lambda q: abs(q[2] - far))[2]
        return False
    for t in layer["texts"]:
        if abs(t.rotation) > 0.01 or not re.match(r"^H\d+=", t.text):
            continue
        y = t.start[1] - 1
        keys = (round(y * 10) - 1, round(y * 10), round(y * 10) + 1)
        # The pieces leaving the shelf's line that lead to an arrowhead, and how long each is.
        reaching = [(x, abs(far - end)) for key in keys for x, end, far in pieces.get(key, ())
                    if abs(end - y) <= 0.05 and arrowed(x, end, far)]
        under, reached = 0.0, False
        for key in keys:
            for s in shelves.get(key, ()):
                if abs(s[1] - y) <= 0.05:
                    left, right = min(s[0], s[2]), max(s[0], s[2])
                    over = min(right, t.box[2]) - max(left, t.box[0])
                    under = max(under, over)
                    reached = reached or (over > 0 and any(left - 0.05 <= x <= right + 0.05 for x, _ in reaching))
        # A leader longer than 0.5 mm under the text: a mark of a level pipe on a shelf of no length.
        led = any(t.box[0] <= x <= t.box[2] and length > 0.5 for x, length in reaching)
        if under < t.w / 2 and not led:
            problems.append("%s: level mark %s stands off its shelf (no line 1 mm under it)" % (ls["layer"], t.name()))
        elif not reached and not led:
            problems.append("%s: level mark %s: its shelf reaches no leader to its level" % (ls["layer"], t.name()))


# --- footings: in the facade the head stands on the ground line, its footing drawn hidden under it; the
# footing is at least as wide as what stands on it


# A hidden line drawn in dashes of 2 mm and gaps of 1 mm may stop short of its end by up to a gap.
FOOTING_GAP = 1.05


def check_footings(sheet, job, problems):
    for name in job.get("footings", []):
        layer = sheet.layers.get(name)
        if layer is None:
            continue
        skip = set(id(s) for s in dimension_lines(layer))
        for _, shelf, leaders in callouts(layer):
            skip.add(id(shelf))
            skip.update(id(s) for s, _ in leaders)
        pieces = [s for s in layer["strokes"] if id(s) not in skip
                  and not (s[4] == 2 and abs(math.hypot(s[2] - s[0], s[3] - s[1]) - DASH) <= 0.01)]
        flat = [s for s in pieces if abs(s[1] - s[3]) <= 1e-6]
        if not flat:
            continue
        # The ground: the longest level stroke of the view.
        ground = max(flat, key=lambda s: abs(s[2] - s[0]))
        y = ground[1]
        # What stands on the ground: strokes rising from it at least half a millimetre, by their feet on it.
        feet = []
        for s in pieces:
            if s is ground or math.hypot(s[2] - s[0], s[3] - s[1]) < 1:
                continue
            for (px, py), (qx, qy) in (((s[0], s[1]), (s[2], s[3])), ((s[2], s[3]), (s[0], s[1]))):
                if abs(py - y) <= 0.05 and qy >= y + 0.5:
                    feet.append(px)
        # The footing: level strokes under the ground (drawn hidden), within the ground's length.
        under = [s for s in flat if s[1] < y - 0.05 and min(s[0], s[2]) >= min(ground[0], ground[2]) - 0.05
                 and max(s[0], s[2]) <= max(ground[0], ground[2]) + 0.05]
        if not feet or not under:
            continue
        head = (min(feet), max(feet))
        foot = (min(min(s[0], s[2]) for s in under), max(max(s[0], s[2]) for s in under))
        if DEBUG:
            sys.stderr.write("FOOT %s %s head %.3f..%.3f footing %.3f..%.3f\n" % (job["title"], name, head[0], head[1],
                                                                              foot[0], foot[1]))
        if foot[0] > head[0] + FOOTING_GAP or foot[1] < head[1] - FOOTING_GAP:
            problems.append("%s: the footing under the ground at y = %.2f spans x = %.2f..%.2f, narrower than the "
                            "head standing on it, x = %.2f..%.2f" % (name, y, foot[0], foot[1], head[0], head[1]))


# --- stray elements: far from the rest of their view, or on a layer no element owns

# How far from the rest of its view a view's entity or text may stand, millimetres: the drawing's own
# entities and texts stand within 3 mm of the rest of it (a plan's axis run out past its ends); a view's title
# lines, the texts standing wholly above its drawing, up to 48 mm above it.
STRAY_NEAR = 5.0
STRAY_MARGIN = 50.0
# The lines of a view's title (a line printing the scale and the lines over and under it) stand at most this
# many text heights apart, box to box.
TITLE_LEADING = 1.5


def box_gap(a, b):
    """How far apart two boxes lie (0 when they touch or overlap)."""
    dx = max(a[0] - b[2], b[0] - a[2], 0)
    dy = max(a[1] - b[3], b[1] - a[3], 0)
    return math.hypot(dx, dy)


def check_strays(sheet, job, problems):
    """Every entity of a view lies within STRAY_NEAR of the view's other entities, every text within it
    of the view's entities but its title lines, within STRAY_MARGIN: the texts standing wholly above them
    that print a scale (a "1:N" of N 10 or more) and those above them set next over or under a title line
    (within TITLE_LEADING of their height, side by side), so that no other text passes for a title by
    standing high; a
    text or any other entity on a layer no element owns (a hatch the builder put on the drawing's layer 0) is
    a problem too."""
    owned = set(job["elements"]) | {"FRAME"}
    for name, layer in sheet.layers.items():
        if name not in owned:
            for t in layer["texts"][:8]:
                problems.append("text %s lies on a layer no element of the sheet owns" % t.name())
            kinds = {}
            for e in layer["entities"]:
                kinds[e.dxftype()] = kinds.get(e.dxftype(), 0) + 1
            if kinds:
                problems.append("layer %s, which no element of the sheet owns, holds %s"
                                % (name, ", ".join("%d %s" % (n, k) for k, n in sorted(kinds.items()))))
    for name, element in job["elements"].items():
        layer = sheet.layers.get(name)
        if layer is None or not element["view"]:
            continue
        boxes = []
        for e in layer["entities"]:
            eb = sheet.box(e)
            if eb is not None:
                boxes.append((e, eb))
        if not boxes:
            continue
        # The two most outlying values of each side, so that the box of all but one entity is at hand.
        sides = []
        for i, pick in ((0, min), (1, min), (2, max), (3, max)):
            order = sorted(range(len(boxes)), key=lambda j: boxes[j][1][i], reverse=pick is max)[:2]
            sides.append(order)

        def others(j):
            out = []
            for i, order in enumerate(sides):
                k = order[0] if order[0] != j else (order[1] if len(order) > 1 else None)
                out.append(boxes[k][1][i] if k is not None else math.nan)
            return out

        everything = others(-1)
        for j, (e, b) in enumerate(boxes):
            rest = others(j)
            if len(boxes) > 1 and box_gap(b, rest) > STRAY_NEAR:
                problems.append("%s: %s %s stands %.1f mm off the rest of its view %s"
                                % (name, e.dxftype(), box_text(b), box_gap(b, rest), box_text(rest)))
        above = [t for t in layer["texts"] if t.box[1] >= everything[3]]
        titles = {id(t) for t in above if printed_scales(t.text)}
        grown = True
        while grown:
            grown = False
            for t in above:
                if id(t) not in titles and any(
                        id(u) in titles and t.box[0] < u.box[2] and u.box[0] < t.box[2] and
                        max(t.box[1] - u.box[3], u.box[1] - t.box[3]) <= TITLE_LEADING * max(t.h, u.h)
                        for u in above):
                    titles.add(id(t))
                    grown = True
        for t in layer["texts"]:
            gap = box_gap(t.box, everything)
            if gap > (STRAY_MARGIN if id(t) in titles else STRAY_NEAR):
                problems.append("%s: text %s stands %.1f mm off its view's drawing %s"
                                % (name, t.name(), gap, box_text(everything)))


# --- tables: quantities and cells

QUANTITY = re.compile(r"^[-\u2212]\s*\d")


def check_tables(sheet, job, problems):
    """No table of quantities prints a negative number (the main indicators print signed values, a gradient
    among them), and each text of a table fits the cell its start lies in."""
    quantities = set(job.get("quantities", []))
    for name, element in job["elements"].items():
        layer = sheet.layers.get(name)
        if layer is None or element["view"]:
            continue
        uprights = [s for s in layer["strokes"] if abs(s[0] - s[2]) <= 1e-6 and abs(s[1] - s[3]) > 0.5]
        for t in layer["texts"]:
            if name in quantities and QUANTITY.match(t.text.strip()):
                problems.append("%s: text %s prints a negative quantity" % (name, t.name()))
            if abs(t.rotation) > 0.01 or not t.text.strip():
                continue
            # The cell's walls: the nearest uprights left of the text's start and right of it at its baseline.
            y = t.start[1] + t.h / 2
            left = max((s[0] for s in uprights if s[0] <= t.start[0] + 0.05
                        and min(s[1], s[3]) <= y <= max(s[1], s[3])), default=None)
            right = min((s[0] for s in uprights if s[0] > t.start[0] + 0.05
                         and min(s[1], s[3]) <= y <= max(s[1], s[3])), default=None)
            if left is not None and right is not None and (t.box[2] > right + TEXT_SLACK or t.box[0] < left - TEXT_SLACK):
                problems.append("%s: text %s %s does not fit its cell between x = %.2f and %.2f"
                                % (name, t.name(), box_text(t.box), left, right))


# --- the plan: its axes, the pipe from head to head, the heads, the pitching fields

DASH = 12.0
# How far apart, metres, the two heads' outlines in plan may stand out of their own widths.
HEAD_ALIKE = 0.1
# How far, metres, a head's outline in plan may stand out of its own width where its family does not say how
# far its head stands out (a self-test's job without "outstand"): its walls' thickness, at most 0.3 m a side
# (the northern box's; a round pipe's head stands 0.465 m out in all), and 0.1 m more.
HEAD_OUTSTAND = 0.7
# How far, sheet millimetres, a head's outline in plan may span across off the width its family's head
# geometry gives it (the head's width and its outstand: the wings' or the walls' thickness, the portal
# standing past the width), either way: the drawing's noise only.
HEAD_NOISE = 0.1
# VELTA_SHEET_DEBUG=1 writes the sizes the plan's rules measure to the reader's standard error.
DEBUG = os.environ.get("VELTA_SHEET_DEBUG") == "1"


def plan_axes(layer):
    """The plan's origin, the culvert's axis point: where the pipe's axis (horizontal dash-dot line of 12 mm
    dashes) crosses the road's (upright at a square crossing); None when either is missing."""
    ys, xs = {}, {}
    for s in layer["strokes"]:
        if s[4] != 2 or abs(math.hypot(s[2] - s[0], s[3] - s[1]) - DASH) > 0.01:
            continue
        if abs(s[1] - s[3]) <= 1e-6:
            ys[round(s[1], 2)] = ys.get(round(s[1], 2), 0) + 1
        elif abs(s[0] - s[2]) <= 1e-6:
            xs[round(s[0], 2)] = xs.get(round(s[0], 2), 0) + 1
    if not ys or not xs:
        return None
    return max(xs, key=xs.get), max(ys, key=ys.get)


def polygon_widths(pts, x):
    """The lowest and highest crossing of a closed outline with the upright line at x (None off it)."""
    ys = []
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % n]
        if min(x1, x2) <= x <= max(x1, x2):
            if x1 == x2:
                ys.extend((y1, y2))
            else:
                ys.append(y1 + (y2 - y1) * (x - x1) / (x2 - x1))
    return (min(ys), max(ys)) if ys else None


def on_or_inside(px, py, pts, slack):
    if inside_polygon(px, py, pts):
        return True
    n = len(pts)
    return any(segment_distance(px, py, (pts[i][0], pts[i][1], pts[(i + 1) % n][0], pts[(i + 1) % n][1])) <= slack
               for i in range(n))


def pitching_field(pts, y0, slope, slack):
    """Whether a polyline is an outline of the slope's pitching field laid over a head: one outline across
    the axis at Y0 that reaches on both sides to within Slack of the Slope's pitched width (sheet units; the
    field's inner outline stands 0.05 m inside its outer one). A head's own outlines across the axis, its
    portal and walls, are no wider than the head, and a slope is pitched wider than its head by its side
    margins, 0.3 m a side."""
    if slope <= 0:
        return False
    ys = [y - y0 for _, y in pts]
    return min(ys) <= -(slope / 2 - slack) and max(ys) >= slope / 2 - slack


# How far inside the slope's pitched width, metres, an outline of the field pitched over a head may reach
# across: the field's inner outline stands 0.05 m inside it.
PITCHING_SLACK = 0.1


def head_outline(walls, outlines, vertices, end, inward, y0, reach_least, slope=0, slack=0):
    """The strokes of a plan head's own outline among the outline strokes Walls drawn about the pipe's End
    (Outlines: a stroke's polylines; Vertices: a polyline's points): the innermost polylines inside the end
    that reach Reach_least or further off the axis at Y0 (they span the head's width across). The pitching drawn round a head stands further out (the
    slopes' strips and slabs beside its wings, as wide as their pitching row gives whatever the head's type)
    or beyond the end (the channel's field and slabs, reaching further past the end than inside it; a
    flared wall's squared end pokes a little past it); the slope's field pitched over the head's top spans
    the Slope's width across (pitching_field) and is no outline of the head. Nothing when no outline inside
    the end reaches so far: no head of that width is drawn there."""
    reach, inside = {}, {}
    for s in walls:
        for i in outlines[s]:
            if i not in inside:
                along = [(x - end) * inward for x, _ in vertices[i]]
                inside[i] = max(along) + min(along) > 0 and not pitching_field(vertices[i], y0, slope, slack)
            if inside[i]:
                reach[i] = max(reach.get(i, 0), abs(s[1] - y0), abs(s[3] - y0))
    spanning = [r for r in reach.values() if r >= reach_least]
    if not spanning:
        return []
    innermost = min(spanning) + 0.01
    return [s for s in walls if any(reach.get(i, math.inf) <= innermost for i in outlines[s])]


def outline_shape(pts):
    """A polyline's shape up to where it lies: its vertex count and its extents' size (0.01 mm)."""
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return len(pts), round(max(xs) - min(xs), 2), round(max(ys) - min(ys), 2)


def check_heads_over_pipe(name, vertices, heads, inner, y0, band, problems):
    """No outline of a head's shape (a polyline of the heads found at the pipe's ends, Heads, reaching across
    at least Band, half the narrowest head's width: a portal or a wing, not a joint's or a socket's small
    piece, which the pipe repeats) is drawn again over the pipe between the heads (Inner, within Band of the
    axis at Y0): a head stands at an end only."""
    shapes = {outline_shape(vertices[i]) for i in heads}
    shapes = {shape for shape in shapes if shape[2] >= band - 0.05}
    for i, pts in vertices.items():
        if i in heads or outline_shape(pts) not in shapes:
            continue
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        if min(xs) > inner[0] + 0.05 and max(xs) < inner[1] - 0.05 and min(ys) < y0 + band and max(ys) > y0 - band:
            problems.append("%s: an outline of a head's shape %s stands over the pipe between its heads at x = "
                            "%.2f..%.2f" % (name, box_text((min(xs), min(ys), max(xs), max(ys))), inner[0], inner[1]))


# How near, metres, a vertex of one of a head's outlines stands to a piece of another to touch it: the joints
# between a precast head's blocks are drawn up to this wide.
HEAD_TOUCH = 0.05
# How large, metres, one way at least, an outline of a head is to be one of its parts that must hold together
# (a wing, a wall): the collars and sockets of the pipe's end beside the portal are smaller.
HEAD_PIECE = 0.5


def check_head_joined(name, end, piece, own, outlines, vertices, problems):
    """A head's outlines in plan hold together: its own outlines (Own: the innermost spanning its width, the
    portal and the wings reaching as far out) touch the portal (the one of them spanning the most across),
    or an outline touching it (within HEAD_TOUCH, or crossing it): a wing drawn off its portal touches
    nothing of it. Outlines smaller than Piece both ways (a collar, a socket) are not the head's parts. A
    family whose heads have parts standing free says so (headsJoined false); an end under slope pitching is
    not looked at."""
    portal = set(i for st in own for i in outlines[st])
    if not portal:
        return
    gap = HEAD_TOUCH * piece / HEAD_PIECE

    def small(pts):
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        return max(xs) - min(xs) < piece and max(ys) - min(ys) < piece

    group = [i for i in portal if not small(vertices[i])]
    boxes = {}
    for i in group:
        xs, ys = [p[0] for p in vertices[i]], [p[1] for p in vertices[i]]
        boxes[i] = (min(xs) - gap, min(ys) - gap, max(xs) + gap, max(ys) + gap)

    def segments(i):
        pts = vertices[i]
        return [(pts[j - 1][0], pts[j - 1][1], pts[j][0], pts[j][1]) for j in range(len(pts))]

    def crossing(s, t):
        def side(ax, ay, bx, by, px, py):
            return (bx - ax) * (py - ay) - (by - ay) * (px - ax)
        return (side(*s[:4], *t[:2]) * side(*s[:4], *t[2:4]) < 0 and
                side(*t[:4], *s[:2]) * side(*t[:4], *s[2:4]) < 0)

    def touch(a, b):
        """Whether two outlines touch: a vertex of one within HEAD_TOUCH of a piece of the other, or a piece
        of one crossing a piece of the other (a wing laid over the portal's end)."""
        ba, bb = boxes[a], boxes[b]
        if ba[0] > bb[2] or bb[0] > ba[2] or ba[1] > bb[3] or bb[1] > ba[3]:
            return False
        sa, sb = segments(a), segments(b)
        if any(segment_distance(x, y, seg) <= gap for x, y in vertices[a] for seg in sb):
            return True
        if any(segment_distance(x, y, seg) <= gap for x, y in vertices[b] for seg in sa):
            return True
        return any(crossing(s, t) for s in sa for t in sb)

    # From the outline spanning the most across (the portal; the wings, which reach as far out, are shorter
    # across), every other outline of the head is reached by touching.
    seed = max((i for i in portal if i in boxes), key=lambda i: boxes[i][3] - boxes[i][1], default=None)
    if seed is None:
        return
    joined = {seed}
    left = [i for i in group if i not in joined]
    grown = True
    while grown and left:
        grown = False
        for i in list(left):
            if any(touch(i, j) for j in joined):
                joined.add(i)
                left.remove(i)
                grown = True
    for i in left:
        b = boxes[i]
        problems.append("%s: an outline of the head at the pipe's end x = %.2f %s touches nothing of the head's "
                        "outline" % (name, end, box_text((b[0] + gap, b[1] + gap, b[2] - gap, b[3] - gap))))


def check_plan(sheet, job, problems):
    plan = job["plan"]
    name = plan["layer"]
    layer = sheet.layers.get(name)
    if layer is None:
        return
    axes = plan_axes(layer)
    if axes is None:
        problems.append("%s: the pipe's and the road's axes (dash-dot lines of %g mm dashes) are not found" % (name, DASH))
        return
    x0, y0 = axes
    k = plan["k"]
    ends = [x0 + k * plan["ends"][0], x0 + k * plan["ends"][1]]
    dims = set(id(s) for s in dimension_lines(layer))
    # What the plan draws of the culvert: strokes that are neither the axes' dashes nor dimension lines.
    drawn = [s for s in layer["strokes"]
             if id(s) not in dims and not (s[4] == 2 and abs(math.hypot(s[2] - s[0], s[3] - s[1]) - DASH) <= 0.01)]

    # The heads stand inside the structure's ends, each as long along the pipe as the variant's head is:
    # the pipe runs between them.
    lengths = [k * h["length"] if h else 0 for h in plan["heads"]]
    inner = [ends[0] + lengths[0], ends[1] - lengths[1]]

    # The pipe: strokes along it, within the narrowest head's width of the axis, run from one head to the
    # other (dashed under the embankment: gaps of up to 1.5 mm).
    band = k * min([h["width"] for h in plan["heads"] if h] or [plan["width"]]) / 2
    # A corrugated wall is drawn as a wave of arcs: their chords along the pipe are its lines.
    chords = [(a.start[0], a.start[1], a.end[0], a.end[1]) for a in layer["arcs"]]
    runs = sorted((min(s[0], s[2]), max(s[0], s[2])) for s in drawn + chords
                  if abs(s[1] - s[3]) <= 1e-6 and 0.05 < abs(s[1] - y0) <= band + 0.05
                  and max(s[0], s[2]) > inner[0] and min(s[0], s[2]) < inner[1])
    covered = inner[0]
    for a, b in runs:
        if a > covered + 1.5:
            break
        covered = max(covered, b)
    if covered < inner[1] - 0.5:
        problems.append("%s: the pipe's lines run from its head at x = %.2f only to x = %.2f, not to the other "
                        "head at x = %.2f (%.2f m short)" % (name, inner[0], covered, inner[1], (inner[1] - covered) / k))

    # The heads: at each end the head's own outline (head_outline), drawn within its length inside the end,
    # spans at least its own width across, and with the links drawn line by line (within some more either
    # way) its own length along (the outline of a head's wings and walls stands out of the sizes the
    # variant gives by up to their thickness).
    # Both heads are drawn alike, their outlines standing out of their own widths by their walls' thickness:
    # where the two stand out by more than HEAD_ALIKE apart, one of them is not of the width its type gives
    # (a head of another type, a few tenths wider or narrower, drawn at that end).
    # A head is drawn in outlines, polylines of its walls and wings, that span its width across; with the
    # links it takes (drawn line by line) it spans its length along. A family that draws its heads line by
    # line has them found by their corner at the pipe's end (check_long).
    outlines, vertices = {}, {}
    for i, e in enumerate(layer["entities"]):
        if e.dxftype() in ("POLYLINE", "LWPOLYLINE") and len(polyline_points(e)[0]) >= 3:
            vertices[i] = polyline_points(e)[0]
            for s in strokes_of(e):
                outlines.setdefault(s, set()).add(i)
    outstands = []
    heads_drawn = set()
    slopes = [k * w for w in plan.get("slopes", [0, 0])]
    for end, inward, head, slope in ((ends[0], 1, plan["heads"][0], slopes[0]),
                                     (ends[1], -1, plan["heads"][1], slopes[1])):
        if not head or not plan.get("headOutlines", True):
            continue
        length, width = k * head["length"], k * head["width"]
        # The width across the head's outline its family's head geometry gives: its width and what its wings,
        # walls or portal stand out of it. The head's own outline is the innermost one spanning it.
        outstand = head.get("outstand")
        span = width if outstand is None else width + k * outstand
        inside = [s for s in drawn
                  if all(abs(y - y0) <= 0.65 * width for y in (s[1], s[3]))
                  and all(-0.15 * length - 0.5 <= (x - end) * inward <= 1.15 * length for x in (s[0], s[2]))
                  and math.hypot(s[2] - s[0], s[3] - s[1]) > 0.05]
        own = head_outline([s for s in inside if s in outlines], outlines, vertices, end, inward, y0,
                           width / 2 - 0.5 if outstand is None else (span - HEAD_NOISE) / 2, slope,
                           PITCHING_SLACK * k)
        heads_drawn.update(i for st in own for i in outlines[st])
        # Across, the head's own outline; along, that outline with the links drawn line by line: no outline
        # of the pitching round the head nor of the channel's field stands in for a head that is not drawn.
        carried = own + [s for s in inside if s not in outlines]
        across = (max((max(s[1], s[3]) for s in own), default=y0)
                  - min((min(s[1], s[3]) for s in own), default=y0))
        along = (max((max((x - end) * inward for x in (s[0], s[2])) for s in carried), default=0)
                 - min((min((x - end) * inward for x in (s[0], s[2])) for s in carried), default=0))
        if DEBUG:
            sys.stderr.write("HEAD %s %.2f width %.3f across %.3f length %.3f along %.3f\n"
                             % (job["title"], end, head["width"], across / k, head["length"], along / k))
        if outstand is not None and along >= length - 1 and abs(across - span) > HEAD_NOISE:
            problems.append("%s: the head at the pipe's end x = %.2f spans %.3f m across, not the %.3f m of its "
                            "%.3f m width and the %.3f m its head stands out of it" %
                            (name, end, across / k, span / k, head["width"], outstand))
            outstands.append((end, head["width"], across / k))
        elif across < width - 1 or along < length - 1:
            problems.append("%s: no head of %.2f m along by %.2f m across at the pipe's end x = %.2f: the outline "
                            "there spans %.2f m along and %.2f m across" % (name, head["length"], head["width"],
                                                                            end, along / k, across / k))
        else:
            if outstand is None and across > width + k * HEAD_OUTSTAND + 0.05:
                problems.append("%s: the head at the pipe's end x = %.2f spans %.2f m across, more than its %.2f m "
                                "and its walls' %.2f m" % (name, end, across / k, head["width"], HEAD_OUTSTAND))
            outstands.append((end, head["width"], across / k))
            if slope <= 0 and plan.get("headsJoined", True):
                check_head_joined(name, end, k * HEAD_PIECE, own, outlines, vertices, problems)
    check_heads_over_pipe(name, vertices, heads_drawn, inner, y0, band, problems)
    if len(outstands) == 2 and abs((outstands[0][2] - outstands[0][1]) - (outstands[1][2] - outstands[1][1])) > HEAD_ALIKE:
        (e0, w0, a0), (e1, w1, a1) = outstands
        problems.append("%s: the heads are not drawn alike: the one at x = %.2f spans %.2f m across for its %.2f m, "
                        "the one at x = %.2f %.2f m for its %.2f m" % (name, e0, a0, w0, e1, a1, w1))

    # The pitching fields of the channels: the zone's outline (the largest closed outline beyond the pipe's
    # end) no longer or wider than the pitching row gives, within one slab; its other outlines inside it;
    # the outlet's widening downstream, never narrowing.
    closed, opened = [], []
    for e in layer["entities"]:
        if e.dxftype() in ("POLYLINE", "LWPOLYLINE"):
            pts, is_closed = polyline_points(e)
            if len(pts) >= 3 and (is_closed or math.hypot(pts[0][0] - pts[-1][0], pts[0][1] - pts[-1][1]) <= 0.01):
                closed.append(pts)
            elif len(pts) >= 3:
                opened.append(pts)
    ticks = zone_ticks(layer, dims)
    for zone in plan.get("zones", []):
        end = x0 + k * zone["end"]
        d = zone["dir"]
        slab = k * zone["slab"] + ZONE_NOISE
        beyond = [p for p in closed if min((x - end) * d for x, _ in p) >= -0.05]
        # A field may be drawn open towards its pipe's end, which the head's stop closes, and begin up to a
        # bevelled end's cut (0.5 m) before that end: such an outline, both its ends at the pipe's end and
        # closed across its open side there, is the zone's too.
        cut = 0.5 * k + 0.05
        fields = beyond + [p for p in opened if min((x - end) * d for x, _ in p) >= -cut
                           and all(abs(x - end) <= cut for x, _ in (p[0], p[-1]))]
        if not fields:
            problems.append("%s: the %s draws no outline beyond the pipe's end x = %.2f" % (name, zone["name"], end))
            continue
        area = lambda p: (max(x for x, _ in p) - min(x for x, _ in p)) * (max(y for _, y in p) - min(y for _, y in p))
        # The zone's outline starts at the pipe's end; a field beyond it (the ending) may be larger.
        start = min(min((x - end) * d for x, _ in p) for p in fields)
        outline = max((p for p in fields if min((x - end) * d for x, _ in p) <= start + 0.05), key=area)
        far = max((x - end) * d for x, _ in outline)
        wide = max(abs(y - y0) for _, y in outline) * 2
        if far > k * zone["length"] + slab or wide > k * zone["width"] + slab:
            problems.append("%s: the %s reaches %.2f m from the pipe's end and %.2f m across; its pitching row gives "
                            "%.2f by %.2f m" % (name, zone["name"], far / k, wide / k, zone["length"], zone["width"]))
        check_zone_row(name, zone, k, slab, end, d, y0, far, fields, drawn, ticks, problems)
        # The outlines outside the zone's, the furthest out first.
        def off(p):
            return max(0.0 if on_or_inside(x, y, outline, 0.05) else
                       min(segment_distance(x, y, (outline[i][0], outline[i][1], outline[(i + 1) % len(outline)][0],
                                                   outline[(i + 1) % len(outline)][1])) for i in range(len(outline)))
                       for x, y in p)
        outside = sorted(((off(p), p) for p in beyond if p is not outline and min((x - end) * d for x, _ in p) < far),
                         key=lambda o: -o[0])
        for distance, p in [o for o in outside if o[0] > 0][:4]:
            problems.append("%s: an outline of the %s at %s lies %.2f m outside the zone's outline"
                            % (name, zone["name"], fmt(*p[0]), distance / k))
        if zone.get("widens"):
            last = None
            steps = 40
            for i in range(1, steps):
                x = end + d * far * i / steps
                w = polygon_widths(outline, x)
                if w is None:
                    continue
                if last is not None and w[1] - w[0] < last[1] - 0.05:
                    problems.append("%s: the %s narrows downstream: %.2f m across at x = %.2f, %.2f m at x = %.2f"
                                    % (name, zone["name"], last[1] / k, last[0], (w[1] - w[0]) / k, x))
                    break
                last = (x, w[1] - w[0])


# How far, millimetres, a channel's pitching zone in plan may reach beyond its row and its pieces' overhang
# (the zone's slab): the drawing's noise.
ZONE_NOISE = 0.05
# How much shorter or narrower, metres, a channel's pitching zone in plan may be drawn than its row gives.
ZONE_SHORT = 0.1
# How near, millimetres, a stroke or another outline stands to an outline of a channel's pitching to touch it.
ZONE_TOUCH = 0.05


def zone_ticks(layer, dims):
    """The ticks across the ends of a layer's dimension lines (Dims: their ids), by their end points."""
    ends = set()
    for s in layer["strokes"]:
        if id(s) in dims:
            ends.update(((round(s[0], 2), round(s[1], 2)), (round(s[2], 2), round(s[3], 2))))
    return set(id(s) for s in layer["strokes"]
               if abs(math.hypot(s[2] - s[0], s[3] - s[1]) - TICK) <= 0.01
               and (round((s[0] + s[2]) / 2, 2), round((s[1] + s[3]) / 2, 2)) in ends)


def check_zone_row(name, zone, k, slab, end, d, y0, far, fields, drawn, ticks, problems):
    """A channel's pitching zone as long and as wide as its row gives, and nothing of it past its far end
    on its own. The zone's pieces are the outlines beyond the pipe's end (Fields, closed or open towards the
    end) that start within the row's length and a slab of the end: the channel's field, the stop block at
    the end, the outlet's ending drawn as a field of its own. The inlet's reach no less than the row's length
    from the pipe's end and span no less than the row's width across the axis at Y0, each within ZONE_SHORT
    (the outlet's row, its channel and ending, bounds it from above only: a rock fill draws no ending in
    plan, its field shorter and narrower than the ending's row). A closed outline starting past the far end
    of the zone's outline (Far) that no other outline and no stroke of the plan (Drawn: not the axes nor
    dimension lines, nor their Ticks) touches is a slab moved downstream off its zone."""
    pieces = [p for p in fields if min((x - end) * d for x, _ in p) <= k * zone["length"] + slab]
    reach = max((max((x - end) * d for x, _ in p) for p in pieces), default=0)
    wide = 2 * max((max(abs(y - y0) for _, y in p) for p in pieces), default=0)
    # The outlet's row bounds its channel from below (its "least"), whatever its ending.
    least = zone.get("least") or ({} if zone.get("widens") else zone)
    if DEBUG:
        sys.stderr.write("ZONE %s reach %.3f wide %.3f row %s\n" % (zone["name"], reach / k, wide / k,
                                                                   json.dumps(zone)))
    if least and (reach < k * (least["length"] - ZONE_SHORT) or wide < k * (least["width"] - ZONE_SHORT)):
        problems.append("%s: the %s reaches only %.2f m from the pipe's end and spans %.2f m across; its pitching "
                        "row gives %.2f by %.2f m" % (name, zone["name"], reach / k, wide / k, least["length"],
                                                      least["width"]))

    def box(p):
        return (min(x for x, _ in p) - ZONE_TOUCH, min(y for _, y in p) - ZONE_TOUCH,
                max(x for x, _ in p) + ZONE_TOUCH, max(y for _, y in p) + ZONE_TOUCH)

    def meets(s, b):
        """Whether the stroke S runs into the box B (clipped to it, something of it is left)."""
        t0, t1 = 0.0, 1.0
        dx, dy = s[2] - s[0], s[3] - s[1]
        for q, r in ((-dx, s[0] - b[0]), (dx, b[2] - s[0]), (-dy, s[1] - b[1]), (dy, b[3] - s[1])):
            if q == 0:
                if r < 0:
                    return False
            elif q < 0:
                t0 = max(t0, r / q)
            else:
                t1 = min(t1, r / q)
        return t0 <= t1

    boxes = [box(p) for p in fields]
    for i, p in enumerate(fields):
        if len(p) < 3 or min((x - end) * d for x, _ in p) < far - ZONE_TOUCH:
            continue
        b = boxes[i]
        n = len(p)
        own = set()
        for j in range(n):
            (x1, y1), (x2, y2) = p[j], p[(j + 1) % n]
            own.add((round(x1, 3), round(y1, 3), round(x2, 3), round(y2, 3)))
            own.add((round(x2, 3), round(y2, 3), round(x1, 3), round(y1, 3)))
        if any(j != i and boxes[j][0] <= b[2] and b[0] <= boxes[j][2] and boxes[j][1] <= b[3] and b[1] <= boxes[j][3]
               for j in range(len(fields))):
            continue
        if any((round(s[0], 3), round(s[1], 3), round(s[2], 3), round(s[3], 3)) not in own and id(s) not in ticks
               and meets(s, b) for s in drawn):
            continue
        problems.append("%s: an outline of the %s at %s lies past the zone's outline, %.2f m from the pipe's end, "
                        "and touches nothing" % (name, zone["name"], fmt(*p[0]), min((x - end) * d for x, _ in p) / k))


# --- hatches in their outlines: a hatch fills the element whose closed outline it matches, and stays inside it
# (the square blocks' rule, for the families not run under the rule of every outline below)

# How far, millimetres, a hatch's stroke or fill may stand outside the closed outline it fills (the pattern's
# pieces are clipped to the outline's own points).
HATCH_SLACK = 0.05
# How much of the hatch's extents and of the outline's, each, their common part is at least for the hatch to
# fill that outline: a hatch of a part of a larger outline (a band under a ground line, a strip of a wall) or
# of an outline drawn piece by piece has no outline of its own and is not looked at.
BLOCK_MATCH = 0.7


def check_block_hatches(sheet, job, problems):
    """Every hatch of a view that fills a block's outline of its view (a closed outline of four vertices, its
    sides square to the sheet: a bed, a foundation block, a slab, whose extents and the hatch's match, their
    common part at least BLOCK_MATCH of each) lies inside one such outline within HATCH_SLACK: a bed's or a
    block's hatch moved off its outline stands out of it. Hatches of slanted or many-sided outlines are not
    looked at: the long sections' slope pitching and the corrugated pipes' beds are drawn as several
    outlines overlapping, each hatch across more than one."""
    for name, element in job["elements"].items():
        layer = sheet.layers.get(name)
        if layer is None or not element["view"] or not layer["hatches"]:
            continue
        blocks = [b for _, pts, b in closed_outlines(layer) if len(pts) == 4 and all(
            abs(pts[i][0] - pts[i - 1][0]) < 1e-9 or abs(pts[i][1] - pts[i - 1][1]) < 1e-9 for i in range(4))]
        for described, strokes, polygons, hb in layer["hatches"]:
            if hb is None:
                continue
            harea = (hb[2] - hb[0]) * (hb[3] - hb[1])
            best = None
            for b in blocks:
                w = min(hb[2], b[2]) - max(hb[0], b[0])
                h = min(hb[3], b[3]) - max(hb[1], b[1])
                barea = (b[2] - b[0]) * (b[3] - b[1])
                if w <= 0 or h <= 0 or harea <= 0 or barea <= 0 or min(w * h / harea, w * h / barea) < BLOCK_MATCH:
                    continue
                # The hatch's pieces lie within the hatch's extents, which stand out of the block's by at most
                # the largest of their sides' offsets.
                out = max(b[0] - hb[0], b[1] - hb[1], hb[2] - b[2], hb[3] - b[3], 0.0)
                if best is None or out < best[0]:
                    best = (out, b)
            if best is not None and best[0] > HATCH_SLACK:
                problems.append("%s: %s stands %.2f mm outside the block's outline %s it fills"
                                % (name, described, best[0], box_text(best[1])))


# --- hatches in every outline: a hatch fills the element whose closed outlines (of any shape, arcs included,
# touching or overlapping ones as one) hold most of it, and every end of its lines lies in them or on the
# strokes drawn round it (for the families whose sheets are run under it: TDesign::HatchesInOutlines)

# How much of a hatch's pieces' ends, at least, lie in closed outlines of its view for the hatch to fill them:
# a band with no outline of its own (the ground under a ground line) or a face drawn stroke by stroke lies
# in none and is not looked at; a bed's hatch moved off its bed by a tenth of its size keeps more than this
# in its outline.
OUTLINE_MATCH = 0.5
# How far, millimetres, an arc of an outline may stand off the chords that take it.
ARC_CHORD = 0.01
# The side, millimetres, of the cells the outlines and strokes of a view are indexed by.
HATCH_CELL = 5.0
# The longest gap, millimetres, between two dashes of one line that the outline runs across: a hatch of a
# half section ends on the axis, drawn dashed.
HATCH_DASH_GAP = 3.0


def bulge_points(pts, closed):
    """The points of a polyline of (x, y, bulge) vertices with each arc taken by chords ARC_CHORD off it."""
    out = []
    n = len(pts)
    for i in range(n if closed else n - 1):
        x1, y1, b = pts[i]
        x2, y2 = pts[(i + 1) % n][0], pts[(i + 1) % n][1]
        out.append((x1, y1))
        chord = math.hypot(x2 - x1, y2 - y1)
        if not b or chord == 0:
            continue
        angle = 4 * math.atan(b)  # the arc's turn from its start to its end, counter-clockwise when positive
        r = chord * (1 + b * b) / (4 * abs(b))
        # The centre off the chord's middle along its left normal (negative: right).
        off = chord * (1 - b * b) / (4 * b)
        cx = (x1 + x2) / 2 - (y2 - y1) / chord * off
        cy = (y1 + y2) / 2 + (x2 - x1) / chord * off
        a1 = math.atan2(y1 - cy, x1 - cx)
        out.extend(arc_points(cx, cy, r, a1, angle)[1:-1])
    if not closed and n:
        out.append((pts[-1][0], pts[-1][1]))
    return out


def arc_points(cx, cy, r, a1, turn):
    """The points of an arc from angle A1 turning Turn (radians, counter-clockwise when positive), ends
    included, its chords ARC_CHORD off it."""
    step = 2 * math.acos(max(-1.0, 1 - ARC_CHORD / r))
    pieces = max(1, int(math.ceil(abs(turn) / step)))
    return [(cx + r * math.cos(a1 + turn * k / pieces), cy + r * math.sin(a1 + turn * k / pieces))
            for k in range(pieces + 1)]


def cells_of(b, slack, cell=None):
    """The cells of Cell millimetres (HATCH_CELL unless given) that extents B, grown by Slack, span."""
    cell = cell or HATCH_CELL
    for cx in range(int(math.floor((b[0] - slack) / cell)), int(math.floor((b[2] + slack) / cell)) + 1):
        for cy in range(int(math.floor((b[1] - slack) / cell)), int(math.floor((b[3] + slack) / cell)) + 1):
            yield cx, cy


def dash_gaps(pieces):
    """The gaps of HATCH_DASH_GAP or less between lines drawn along one line (the dashes of an axis), as pieces:
    the lines grouped by their line (direction and offset, to 0.001 mm), sorted along it."""
    lines = {}
    for q in pieces:
        dx, dy = q[2] - q[0], q[3] - q[1]
        length = math.hypot(dx, dy)
        if length == 0:
            continue
        ux, uy = dx / length, dy / length
        if ux < -1e-9 or (abs(ux) <= 1e-9 and uy < 0):
            ux, uy = -ux, -uy
        off = q[0] * uy - q[1] * ux
        line = lines.setdefault((round(ux, 4), round(uy, 4), round(off, 3)), (ux, uy, off, []))
        ux, uy, off = line[:3]
        a, b = q[0] * ux + q[1] * uy, q[2] * ux + q[3] * uy
        line[3].append((min(a, b), max(a, b)))
    gaps = []
    for ux, uy, off, spans in lines.values():
        if len(spans) < 2:
            continue
        spans.sort()
        reach = spans[0][1]
        for a, b in spans[1:]:
            if 0 < a - reach <= HATCH_DASH_GAP:
                # The point at distance t along the line (ux, uy) offset Off from the origin.
                gaps.append((reach * ux + off * uy, reach * uy - off * ux, a * ux + off * uy, a * uy - off * ux))
            reach = max(reach, b)
    return gaps


def line_ends(pieces):
    """The outermost ends of each line of a hatch's pieces (its dashes grouped by direction and offset, to
    0.001 mm): where the pattern meets the outline, not the gaps between its dashes."""
    lines = {}
    for q in pieces:
        dx, dy = q[2] - q[0], q[3] - q[1]
        length = math.hypot(dx, dy)
        if length == 0:
            lines[(q[0], q[1])] = [(0.0, (q[0], q[1]))]
            continue
        ux, uy = dx / length, dy / length
        if ux < -1e-9 or (abs(ux) <= 1e-9 and uy < 0):
            ux, uy = -ux, -uy
        key = (round(ux, 4), round(uy, 4), round(q[0] * uy - q[1] * ux, 3))
        lines.setdefault(key, []).extend(((q[0] * ux + q[1] * uy, (q[0], q[1])), (q[2] * ux + q[3] * uy, (q[2], q[3]))))
    ends = set()
    for spans in lines.values():
        ends.add(min(spans)[1])
        ends.add(max(spans)[1])
    return ends


def hatch_outlines(sheet, layer):
    """What of a view a hatch may fill, read once a layer: its closed outlines (closed polylines, those whose
    ends meet, circles) as (points, extents), and every straight piece of its strokes (an arc's by its chords),
    each indexed by the cells of HATCH_CELL its extents span (a piece's grown by HATCH_SLACK) where a hatch
    of the view lies: what lies away from every hatch is not read."""
    if "filled" not in layer:
        wanted = set()
        for _, _, _, hb in layer["hatches"]:
            if hb is not None:
                wanted.update(cells_of(hb, HATCH_SLACK))
        shapes, pieces, lines = [], [], []
        for e in layer["entities"]:
            kind = e.dxftype()
            b = sheet.box(e) if kind != "INSERT" else None
            if b is None or not any(c in wanted for c in cells_of(b, HATCH_SLACK)):
                continue
            closed = False
            if kind == "LINE":
                line = [(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)]
                lines.append((line[0][0], line[0][1], line[1][0], line[1][1]))
            elif kind in ("LWPOLYLINE", "POLYLINE") and (kind == "LWPOLYLINE" or e.is_2d_polyline):
                if kind == "LWPOLYLINE":
                    pts, closed = [(p[0], p[1], p[2]) for p in e.get_points("xyb")], e.closed
                else:
                    pts = [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices]
                    closed = e.is_closed
                if not closed and len(pts) >= 3 and math.hypot(pts[0][0] - pts[-1][0], pts[0][1] - pts[-1][1]) <= 0.01:
                    pts, closed = pts[:-1], True
                line = bulge_points(pts, closed)
            elif kind == "CIRCLE" and e.dxf.radius > 0:
                c = e.dxf.center
                line, closed = arc_points(c.x, c.y, e.dxf.radius, 0.0, 2 * math.pi)[:-1], True
            elif kind == "ARC" and e.dxf.radius > 0:
                c = e.dxf.center
                a1 = math.radians(e.dxf.start_angle)
                turn = (math.radians(e.dxf.end_angle) - a1) % (2 * math.pi) or 2 * math.pi
                line = arc_points(c.x, c.y, e.dxf.radius, a1, turn)
            else:
                continue
            if closed and len(line) >= 3:
                xs, ys = [q[0] for q in line], [q[1] for q in line]
                shapes.append((line, (min(xs), min(ys), max(xs), max(ys))))
                line = line + line[:1]
            pieces.extend((line[i - 1][0], line[i - 1][1], line[i][0], line[i][1]) for i in range(1, len(line)))
        pieces.extend(dash_gaps(lines))
        cells, strokes = {}, {}
        for i, (_, b) in enumerate(shapes):
            for c in cells_of(b, 0.0):
                if c in wanted:
                    cells.setdefault(c, []).append(i)
        floor, k, slack = math.floor, HATCH_CELL, HATCH_SLACK
        for q in pieces:
            x1, x2 = (q[0], q[2]) if q[0] <= q[2] else (q[2], q[0])
            y1, y2 = (q[1], q[3]) if q[1] <= q[3] else (q[3], q[1])
            for cx in range(int(floor((x1 - slack) / k)), int(floor((x2 + slack) / k)) + 1):
                for cy in range(int(floor((y1 - slack) / k)), int(floor((y2 + slack) / k)) + 1):
                    if (cx, cy) in wanted:
                        strokes.setdefault((cx, cy), []).append(q)
        layer["filled"] = (shapes, cells, strokes)
    return layer["filled"]


def on_outline(px, py, shapes, cells, strokes):
    """Where a point lies: 2 inside a closed outline of the view or within HATCH_SLACK of one, 1 within it of
    another stroke of the view, 0 off them all."""
    c = (int(math.floor(px / HATCH_CELL)), int(math.floor(py / HATCH_CELL)))
    for i in cells.get(c, ()):
        pts, b = shapes[i]
        if b[0] - HATCH_SLACK <= px <= b[2] + HATCH_SLACK and b[1] - HATCH_SLACK <= py <= b[3] + HATCH_SLACK \
                and polygon_reach(px, py, pts):
            return 2
    for q in strokes.get(c, ()):
        if min(q[0], q[2]) - HATCH_SLACK <= px <= max(q[0], q[2]) + HATCH_SLACK and \
                min(q[1], q[3]) - HATCH_SLACK <= py <= max(q[1], q[3]) + HATCH_SLACK and \
                segment_distance(px, py, q) <= HATCH_SLACK:
            return 1
    return 0


def polygon_reach(px, py, pts):
    """Whether a point lies inside a polygon or within HATCH_SLACK of its edges."""
    inside = False
    x1, y1 = pts[-1]
    for x2, y2 in pts:
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
        if min(x1, x2) - HATCH_SLACK <= px <= max(x1, x2) + HATCH_SLACK and \
                min(y1, y2) - HATCH_SLACK <= py <= max(y1, y2) + HATCH_SLACK and \
                segment_distance(px, py, (x1, y1, x2, y2)) <= HATCH_SLACK:
            return True
        x1, y1 = x2, y2
    return inside


# --- the embankment's slope in plan: the bare slope between each road edge and the slope's foot is hatched as a
# strip across the road edge line's length, a band with no outline of its own (like the ground under a ground
# line): it is told from the fills of the outlines it lies over by the design's road edges and slopes


def slope_strips(name, layer, shapes, job, problems):
    """The hatches of the plan that are the embankment's bare slope, by their place in Layer's hatches: a hatch
    of lines each running from one line parallel to the road (upright on the plan of a square crossing) to
    another, the band between the two lying across the slope of one side between the design's road edge and
    the slope's foot (the job's plan "roadEdges" and "slopeFeet", metres along the pipe's axis from the axis
    point), more than half of it, and no closed outline of the view (Shapes, hatch_outlines) spanning that
    band along the pipe as its own (a band drawn round, the plates' overhang beyond a head, is a fill of its
    outline). Such a strip starts on that side's road edge line (a stroke along the road through the design's
    edge, drawn across the pipe's axis) within HATCH_SLACK, its lines' ends within the road edge line's length,
    and reaches down the slope no further than the slope's foot: a strip moved off its road edge, or past the
    foot, is a problem. The strips are not fills of the outlines they lie over (check_hatches_in_outlines)."""
    plan = job.get("plan") or {}
    if plan.get("layer") != name or not plan.get("roadEdges") or not plan.get("slopeFeet"):
        return set()
    axes = plan_axes(layer)
    if axes is None:
        return set()
    x0, y0 = axes
    k = plan["k"]
    sides = []
    for edge, foot in zip(plan["roadEdges"], plan["slopeFeet"]):
        if edge is None or foot is None:
            continue
        xe, xf = x0 + k * edge, x0 + k * foot
        # The road edge line: strokes along the road through the edge, the one across the pipe's axis and
        # those continuing it.
        along = [s for s in layer["strokes"]
                 if abs(s[0] - xe) <= HATCH_SLACK and abs(s[2] - xe) <= HATCH_SLACK and abs(s[1] - s[3]) > 0]
        if not any(min(s[1], s[3]) < y0 < max(s[1], s[3]) for s in along):
            continue
        sides.append((xe, xf, min(min(s[1], s[3]) for s in along), max(max(s[1], s[3]) for s in along)))
    strips = set()
    for i, (described, pieces, polygons, hb) in enumerate(layer["hatches"]):
        ends = line_ends(pieces)
        if polygons or len(ends) < 2:
            continue
        xs = [p[0] for p in ends]
        a, b = min(xs), max(xs)
        if b - a <= 2 * HATCH_SLACK or any(min(x - a, b - x) > HATCH_SLACK for x in xs):
            continue
        for xe, xf, yb, yt in sides:
            out = 1 if xf > xe else -1
            near, far = (a, b) if out > 0 else (b, a)
            # The band lies across the slope of this side: between the road edge and the foot, more than half
            # of it.
            lo, hi = min(xe, xf), max(xe, xf)
            if min(b, hi) - max(a, lo) <= (b - a) / 2:
                continue
            if any(abs(sb[0] - a) <= HATCH_SLACK and abs(sb[2] - b) <= HATCH_SLACK and sb[1] < hb[3] and hb[1] < sb[3]
                   for _, sb in shapes):
                break
            strips.add(i)
            if abs(near - xe) > HATCH_SLACK:
                problems.append("%s: %s, the embankment's slope, starts %.2f mm off the road edge line at x = %.2f"
                                % (name, described, abs(near - xe), xe))
            if out * (far - xf) > HATCH_SLACK:
                problems.append("%s: %s, the embankment's slope, reaches %.2f mm past the slope's foot at x = %.2f"
                                % (name, described, out * (far - xf), xf))
            ys = [p[1] for p in ends]
            if min(ys) < yb - HATCH_SLACK or max(ys) > yt + HATCH_SLACK:
                problems.append("%s: %s, the embankment's slope, reaches %.2f mm past the road edge line's ends"
                                % (name, described, max(yb - min(ys), max(ys) - yt)))
            break
    return strips


def check_hatches_in_outlines(sheet, job, problems):
    """Every hatch of a view that fills closed outlines of it (OUTLINE_MATCH of its lines' ends, at least, in
    them: a bed, a block, a cushion, a slope's pitching, outlines overlapping) has every end of its lines
    (the outermost of each line's dashes, see line_ends) and every corner of its fills inside them or on a
    stroke of the view (a gap of HATCH_DASH_GAP or less between dashes of one line included) within HATCH_SLACK: a
    hatch moved off its bed stands out of it. A hatch of a band with no outline (the ground under a ground
    line) or of a face drawn stroke by stroke only is not looked at; the plan's strips of the embankment's
    bare slope are looked at by their own rule (slope_strips), never as fills of the outlines they lie over.
    Each point is looked up in the cell of the view's index it lies in."""
    for name, element in job["elements"].items():
        layer = sheet.layers.get(name)
        if layer is None or not element["view"] or not layer["hatches"]:
            continue
        shapes, cells, strokes = hatch_outlines(sheet, layer)
        strips = slope_strips(name, layer, shapes, job, problems)
        for i, (described, pieces, polygons, hb) in enumerate(layer["hatches"]):
            if i in strips:
                continue
            points = line_ends(pieces)
            points.update(q for p in polygons for q in p)
            if not points:
                continue
            where = [(q, on_outline(q[0], q[1], shapes, cells, strokes)) for q in points]
            out = [q for q, w in where if w == 0]
            if not out or sum(1 for _, w in where if w == 2) < OUTLINE_MATCH * len(points):
                continue
            # How far the furthest stands from the nearest stroke within two cells of it (two cells: none nearer).
            far, at = 0.0, out[0]
            for px, py in out:
                near = [q for c in cells_of((px, py, px, py), 2 * HATCH_CELL) for q in strokes.get(c, ())]
                d = min((segment_distance(px, py, q) for q in near), default=2 * HATCH_CELL)
                if d > far:
                    far, at = d, (px, py)
            problems.append("%s: %s stands %.2f mm off the outline it fills at %s (%d of its %d lines' ends)"
                            % (name, described, far, fmt(*at), len(out), len(points)))


# --- overlap: the outlines of neighbouring pipe lines, their links and heads in the facade and the
# cross-section are drawn congruent, side by side; two congruent outlines may touch but not overlap


def check_overlaps(sheet, job, problems):
    for name in job.get("overlaps", []):
        layer = sheet.layers.get(name)
        if layer is None:
            continue
        shapes = []  # (size key, kind, geometry, description)
        for e in layer["entities"]:
            kind = e.dxftype()
            if kind == "CIRCLE" and e.dxf.radius > 0.5:
                c, r = (e.dxf.center.x, e.dxf.center.y), e.dxf.radius
                shapes.append((("circle", round(r, 2)), c, r, "circle of %.2f mm at %s" % (r, fmt(*c))))
            elif kind in ("POLYLINE", "LWPOLYLINE"):
                pts, is_closed = polyline_points(e)
                if len(pts) < 3 or not is_closed:
                    continue
                xs, ys = [p[0] for p in pts], [p[1] for p in pts]
                b = (min(xs), min(ys), max(xs), max(ys))
                if b[2] - b[0] < 1 or b[3] - b[1] < 1:
                    continue
                key = ("outline", len(pts), round(b[2] - b[0], 2), round(b[3] - b[1], 2))
                shapes.append((key, b, pts, "outline %s" % box_text(b)))
        groups = {}
        for s in shapes:
            groups.setdefault(s[0], []).append(s)
        for key, group in groups.items():
            if len(group) < 2:
                continue
            if key[0] == "circle":
                group.sort(key=lambda s: s[1])
                for i, a in enumerate(group):
                    for b in group[i + 1:]:
                        if b[1][0] - a[1][0] > 2 * a[2]:
                            break
                        d = math.hypot(a[1][0] - b[1][0], a[1][1] - b[1][1])
                        if 0.05 < d < 2 * a[2] - 0.05:
                            problems.append("%s: outline %s overlaps its neighbour %s by %.2f mm"
                                            % (name, a[3], b[3], 2 * a[2] - d))
            else:
                group.sort(key=lambda s: s[1][0])
                for i, a in enumerate(group):
                    for b in group[i + 1:]:
                        if b[1][0] >= a[1][2]:
                            break
                        dx = min(a[1][2], b[1][2]) - max(a[1][0], b[1][0])
                        dy = min(a[1][3], b[1][3]) - max(a[1][1], b[1][1])
                        # Congruent outlines side by side, one moved onto the other (not the same place).
                        moved = math.hypot(a[1][0] - b[1][0], a[1][1] - b[1][1])
                        if dx > 0.05 and dy > 0.05 and moved > 0.05:
                            problems.append("%s: %s overlaps its neighbour %s by %.2f x %.2f mm"
                                            % (name, a[3], b[3], dx, dy))


def draw_png(sheet, path, size):
    """A picture of the sheet, black on white at about 3 pixels a millimetre: every line, polyline, arc and
    circle (a hatch's block exploded into its pieces) as thin strokes, every text at its place, height and
    angle in a stand-in font. Drawn from the pieces the reader found, not through a full DXF renderer, so
    that a failing sheet's picture costs a second, not half a minute."""
    import logging

    import matplotlib

    # The sheets' shape fonts are not system fonts; the stand-in matplotlib takes needs no warning.
    logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.collections import LineCollection
    from ezdxf import path as dxfpath

    segments = []

    def add(e):
        kind = e.dxftype()
        if kind == "LINE":
            segments.append(((e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)))
        elif kind == "INSERT":
            for v in e.virtual_entities():
                add(v)
        elif kind in ("LWPOLYLINE", "POLYLINE", "ARC", "CIRCLE", "ELLIPSE", "SPLINE", "SOLID", "TRACE"):
            try:
                pts = [(v.x, v.y) for v in dxfpath.make_path(e).flattening(0.05)]
            except (TypeError, ValueError):
                return
            segments.extend(zip(pts, pts[1:]))

    for e in sheet.msp:
        if e.dxftype() != "TEXT":
            add(e)
    fig = plt.figure(figsize=(size[0] / 100, size[1] / 100))
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(0, size[0])
    ax.set_ylim(0, size[1])
    ax.set_axis_off()
    ax.add_collection(LineCollection(segments, colors="black", linewidths=0.2))
    # A millimetre of the sheet is 0.01 inch of the figure, 0.72 point: a text's capitals are its height.
    for t in sheet.texts:
        ax.text(t.x, t.y, t.text, fontsize=t.h * 0.72 / 0.7, rotation=t.rotation, rotation_mode="anchor",
                ha="left", va="baseline", color="black")
    fig.savefig(path, dpi=300, facecolor="#ffffff")
    plt.close(fig)


def check_sheets(job):
    """The problems of each sheet of a job, in its order."""
    global CHARACTER_WIDTH, FONT
    out = []
    for s in job["sheets"]:
        # The earlier rules: texts boxed at 0.8 of their height a character, openings tested at their
        # centres, none of the rules of dimensions, leaders, strays, tables, overlaps and the plan.
        earlier = s.get("rules") == "earlier"
        CHARACTER_WIDTH = 0.8 if earlier else 0.95
        FONT = None if earlier or not s.get("font") else font(s["font"])
        sheet = Sheet(s["dxf"])
        problems = []
        check_frames(sheet, s, problems)
        problems.extend(overprints(sheet.texts))
        if earlier:
            check_opening_centres(sheet, s, problems)
        else:
            check_openings(sheet, s, problems)
            check_dimensions(sheet, s, problems)
            if s.get("numbersOnLines"):
                check_dimension_numbers(sheet, s, problems)
            check_design_lengths(sheet, s, problems)
            check_scales(sheet, s, problems)
            check_leaders(sheet, s, problems)
            if s.get("leaderOutlines"):
                check_leaders_through_outlines(sheet, s, problems)
            check_strays(sheet, s, problems)
            check_tables(sheet, s, problems)
            check_overlaps(sheet, s, problems)
            if s.get("hatches") == "outlines":
                check_hatches_in_outlines(sheet, s, problems)
            else:
                check_block_hatches(sheet, s, problems)
            if s.get("strokes") == "outlines":
                check_texts_on_lines(sheet, s, problems)
            else:
                sheet_texts.check_strokes_through_texts(sheet, s, problems, sys.modules[__name__])
            check_marks_on_shelves(sheet, s, problems)
            check_footings(sheet, s, problems)
        if s.get("long"):
            check_long(sheet, s, problems)
        if s.get("plan") and not earlier:
            check_plan(sheet, s, problems)
        problems = ["%s: %s" % (s["title"], p) for p in problems]
        if problems and s.get("png"):
            draw_png(sheet, s["png"], (s["frame"][2] + 5, s["frame"][3] + 5))
        out.append(problems)
    return {"sheets": out}


FONTS = {}


def font(path):
    """The font of the SHP file at Path, read once a reader."""
    if path not in FONTS:
        FONTS[path] = ShpFont(path)
    return FONTS[path]


def read_job(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def serve():
    """Answers the jobs named on standard input, one path a line, each with one line of JSON: a test
    program's sheets all read by one reader, which imports ezdxf once. A job the reader fails on answers
    {"error": traceback} and the reader goes on with the next."""
    import traceback

    for line in sys.stdin:
        path = line.strip()
        if not path:
            continue
        try:
            answer = check_sheets(read_job(path))
        except Exception:
            answer = {"error": traceback.format_exc()}
        sys.stdout.write(json.dumps(answer, ensure_ascii=False) + "\n")
        sys.stdout.flush()


def main(path):
    json.dump(check_sheets(read_job(path)), sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    if sys.argv[1] == "--serve":
        serve()
    else:
        main(sys.argv[1])
