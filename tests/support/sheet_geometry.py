"""Checks drawing sheets by their geometry, read with ezdxf, and prints the problems found as JSON.

Usage: sheet_geometry.py JOB.json
The job lists sheets, each with what the program reported and computed for it (see SheetGeometryCheck.h):
  dxf, png          the written file, and where a picture of it goes when the sheet has problems
  title             how a problem names the sheet
  frame             the sheet's inner frame [left, bottom, right, top], millimetres
  elements          {layer: {"frame": [l, b, r, t], "view": bool}}: each drawn element on a layer of its
                    own with the frame it reported; views are drawings, the rest tables
  openings          [{"layers": [...], "width": mm, "height": mm}]: the outline size of a pipe's or a
                    box's opening as the cross-section and facade draw it on the sheet
  long              optional: {"layer", "plan", "kh", "kv", "design": [[x, y]...], "tray": [[x, level]...],
                    "ends": [left, right], "planHeads": [left, right], "channels": bool,
                    "levels": {"H1": "H1=..."}}
                    (model metres; tray sampled densely between the pipe's ends)
Prints {"sheets": [[problem, ...], ...]} in the job's order; any failure of the reader ends with a
traceback. A sheet with problems is drawn to its PNG with ezdxf's drawing add-on.
"""
import bisect
import json
import math
import re
import sys

import ezdxf
from ezdxf import bbox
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


# --- texts: a box as wide as the sheet's stroke font writes them: on average 0.8 of the height a
# character, times the width factor

CHARACTER_WIDTH = 0.8


class Text:
    def __init__(self, e):
        self.layer = e.dxf.layer
        self.text = decode_dxf_unicode(caret_decode(e.dxf.text))
        self.x, self.y = e.dxf.insert.x, e.dxf.insert.y
        h = e.dxf.get("height", 2.5)
        w = len(self.text) * CHARACTER_WIDTH * h * e.dxf.get("width", 1.0)
        a = math.radians(e.dxf.get("rotation", 0.0))
        halign = e.dxf.get("halign", 0)
        x0, y0 = self.x, self.y
        if halign in (1, 2, 4) and e.dxf.hasattr("align_point"):
            ax, ay = e.dxf.align_point.x, e.dxf.align_point.y
            shift = w / 2 if halign in (1, 4) else w
            x0, y0 = ax - shift * math.cos(a), ay - shift * math.sin(a)
        c, s = math.cos(a), math.sin(a)
        self.corners = [
            (x0 + u * c - v * s, y0 + u * s + v * c) for u, v in ((0, 0), (w, 0), (w, h), (0, h))
        ]
        self.axes = [(c, s), (-s, c)]
        xs = [p[0] for p in self.corners]
        ys = [p[1] for p in self.corners]
        self.box = (min(xs), min(ys), max(xs), max(ys))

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
        self.cache = cache = bbox.Cache()
        for e in self.msp:
            layer = self.layers.setdefault(e.dxf.layer, {"entities": [], "texts": [], "strokes": [], "arcs": []})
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
                strokes = []
                polygons = []
                for v in e.virtual_entities():
                    strokes.extend(strokes_of(v))
                    if v.dxftype() in ("SOLID", "TRACE"):
                        polygons.append(solid_corners(v))
                self.hatches.append(
                    ("hatch %s at %s on %s" % (e.dxf.name, fmt(e.dxf.insert.x, e.dxf.insert.y), e.dxf.layer),
                     strokes, polygons))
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
            ext = bbox.extents(layer["entities"], cache=cache) if layer["entities"] else None
            b = [math.inf, math.inf, -math.inf, -math.inf]
            if ext is not None and ext.has_data:
                b = [ext.extmin.x, ext.extmin.y, ext.extmax.x, ext.extmax.y]
            for t in layer["texts"]:
                b = [min(b[0], t.box[0]), min(b[1], t.box[1]), max(b[2], t.box[2]), max(b[3], t.box[3])]
            layer["box"] = b

    def outliers(self, layer, frame):
        """The entities of a layer that reach outside Frame, each named with its extents."""
        out = []
        l, b, r, t = frame
        for e in self.layers[layer]["entities"]:
            ext = bbox.extents([e], cache=self.cache)
            if not ext.has_data:
                continue
            eb = [ext.extmin.x, ext.extmin.y, ext.extmax.x, ext.extmax.y]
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
    """Centres of the closed outlines of each opening's size, with the radius of their clear middle."""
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
                        hits.append((e.dxf.center.x, e.dxf.center.y))
                elif kind in ("POLYLINE", "LWPOLYLINE"):
                    pts, closed = polyline_points(e)
                    if len(pts) < 3:
                        continue
                    if not closed and math.hypot(pts[0][0] - pts[-1][0], pts[0][1] - pts[-1][1]) > 0.01:
                        continue
                    ext = bbox.extents([e])
                    if abs(ext.size.x - w) <= tol and abs(ext.size.y - h) <= tol:
                        hits.append((ext.center.x, ext.center.y))
            if not hits:
                hits = bounded_openings(sheet.layers.get(layer, {"strokes": [], "arcs": []}), w, h, tol)
            unique = []
            for p in hits:
                if all(math.hypot(p[0] - q[0], p[1] - q[1]) > 0.1 for q in unique):
                    unique.append(p)
            if not unique:
                problems.append("%s: no opening outline of %.2f x %.2f mm" % (layer, w, h))
            found.extend((layer, x, y, 0.6 * min(w, h) / 2) for x, y in unique)
    return found


# An opening drawn as the room between blocks may have its floor dip at the middle by up to this part of its
# height (a box's floor falling to a drain along the axis).
FLOOR_DIP = 0.15


def bounded_openings(view, w, h, tol):
    """Centres of openings W x H drawn as the room between blocks rather than as one outline: two upright
    edges W apart beside the room's middle, an edge spanning from one to the other above it, and under
    the middle, H lower (the floor may dip by FLOOR_DIP x H there), an edge crossing. Hatches and fills
    are not edges: an opening hatched over is still found, and the hatch found on it."""
    pieces = [s[:4] for s in view["strokes"]]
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
                    found.append((xc, (top + max(floor)) / 2))
                    break
    return found


def check_openings(sheet, job, problems):
    for layer, x, y, r in find_openings(sheet, job, problems):
        for name, strokes, polygons in sheet.hatches:
            if any(inside_polygon(x, y, p) for p in polygons) or any(
                segment_distance(x, y, s) < r for s in strokes
            ):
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


def check_long(sheet, job, problems):
    ls = job["long"]
    name = ls["layer"]
    layer = sheet.layers.get(name)
    if layer is None:
        return
    kh, kv = ls["kh"], ls["kv"]
    design = ls["design"]
    # The section's origin from the design section drawn in red through the culvert's points.
    origin = None
    for e in layer["entities"]:
        if e.dxftype() not in ("POLYLINE", "LWPOLYLINE") or e.dxf.get("color", 256) != 1:
            continue
        pts, _ = polyline_points(e)
        if len(pts) != len(design):
            continue
        ox, oy = pts[0][0] - kh * design[0][0], pts[0][1] - kv * design[0][1]
        if all(abs(p[0] - (ox + kh * d[0])) < 0.01 and abs(p[1] - (oy + kv * d[1])) < 0.01 for p, d in zip(pts, design)):
            origin = (ox, oy)
            break
    if origin is None:
        problems.append("%s: the design section is not drawn in red through the culvert's points" % name)
        return
    ox, oy = origin
    tray = ls["tray"]
    tx = [ox + kh * p[0] for p in tray]
    ty = [oy + kv * p[1] for p in tray]

    def tray_y(x):
        i = bisect.bisect_left(tx, x)
        if i <= 0:
            i = 1
        if i >= len(tx):
            i = len(tx) - 1
        x1, x2, y1, y2 = tx[i - 1], tx[i], ty[i - 1], ty[i]
        return y1 if x2 == x1 else y1 + (y2 - y1) * (x - x1) / (x2 - x1)

    xl, xr = ox + kh * ls["ends"][0], ox + kh * ls["ends"][1]
    # Straight strokes, and arcs by their chords (a corrugated wall draws the tray as a wave of arcs): a
    # piece lies on the tray when its ends and middle do, an arc's own middle included.
    pieces = [(s[0], s[1], s[2], s[3], None) for s in layer["strokes"]]
    pieces.extend((a.start[0], a.start[1], a.end[0], a.end[1], a.middle) for a in layer["arcs"])
    on = []
    for x1, y1, x2, y2, middle in pieces:
        if abs(x2 - x1) <= 0.5 or max(x1, x2) < xl - 0.5 or min(x1, x2) > xr + 0.5:
            continue
        a, b = max(min(x1, x2), xl), min(max(x1, x2), xr)
        ya = y1 + (y2 - y1) * (a - x1) / (x2 - x1)
        yb = y1 + (y2 - y1) * (b - x1) / (x2 - x1)
        ym = (ya + yb) / 2
        if abs(ya - tray_y(a)) >= 1 or abs(yb - tray_y(b)) >= 1 or abs(ym - tray_y((a + b) / 2)) >= 1:
            continue
        if middle is not None and xl <= middle[0] <= xr and abs(middle[1] - tray_y(middle[0])) >= 1:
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
            "%s: the tray does not follow the variant's levels from %s to %s within 1 mm; strokes on it run %s"
            % (name, fmt(xl, tray_y(xl)), fmt(xr, tray_y(xr)), gaps))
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
    # Level marks: each name written once with the variant's value.
    marks = {}
    for t in layer["texts"]:
        m = re.match(r"^(H\d+)=", t.text)
        if m:
            marks.setdefault(m.group(1), []).append(t)
    for key, text in ls["levels"].items():
        shown = marks.get(key, [])
        if not shown:
            problems.append("%s: no level mark %s" % (name, text))
        for t in shown:
            if t.text != text:
                problems.append("%s: level mark %s, the variant's value is %s" % (name, t.name(), text))


def draw_png(sheet, path, size):
    import logging

    import matplotlib

    # The sheets' shape fonts are not system fonts; the stand-in matplotlib takes needs no warning.
    logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
    from ezdxf.addons.drawing.properties import LayoutProperties

    # About 3 pixels a millimetre of the sheet, black on white.
    fig = plt.figure(figsize=(size[0] / 100, size[1] / 100))
    ax = fig.add_axes([0, 0, 1, 1])
    properties = LayoutProperties.from_layout(sheet.msp)
    properties.set_colors("#ffffff")
    Frontend(RenderContext(sheet.doc), MatplotlibBackend(ax)).draw_layout(
        sheet.msp, finalize=True, layout_properties=properties)
    fig.savefig(path, dpi=300, facecolor="#ffffff")
    plt.close(fig)


def main(path):
    with open(path, encoding="utf-8") as f:
        job = json.load(f)
    out = []
    for s in job["sheets"]:
        sheet = Sheet(s["dxf"])
        problems = []
        check_frames(sheet, s, problems)
        problems.extend(overprints(sheet.texts))
        check_openings(sheet, s, problems)
        if s.get("long"):
            check_long(sheet, s, problems)
        problems = ["%s: %s" % (s["title"], p) for p in problems]
        if problems and s.get("png"):
            draw_png(sheet, s["png"], (s["frame"][2] + 5, s["frame"][3] + 5))
        out.append(problems)
    json.dump({"sheets": out}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
