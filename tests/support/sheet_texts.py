"""Strokes through texts: the rule of the sheet check (sheet_geometry.py) that finds a text of a view crossed
by a stroke that is not its own.

A stroke is a line, a piece of a polyline, or a piece of an arc or a circle (cut into chords that stand off
the curve by less than CHORD_SAG); it crosses a text when it passes through the text's box shrunk by the
check's TEXT_INSET of its height on every side (rotated texts in their own frame), so a line grazing the
box's edge does not count. The only strokes that may cross a text are a dimension number's own (the number
the check reads for the dimension line): that line, the ticks across its ends and the lines carrying it on
past an end (under a number written outside a short line). A shelf and the leaders from its ends leave the
text's letters clear, so any stroke through them strikes, wherever it ends: a leader run back through its
callout, a level mark's arrow rising from its shelf through a text set over it, an axis's dash or an
extension line that happens to end on a number's base line, a dimension line ending on a slope ratio's.
Everything else of the view crosses the text as a fault: outlines, the axis, the design section, extension
lines, foreign dimension lines and leaders, circles and arcs. Hatches and fills are not strokes. A crossing
stroke of a closed outline is told as the text lying on the outline stroke, any other as the text struck
through.
"""
import math

# A curve is cut into chords standing off it by at most this, millimetres.
CHORD_SAG = 0.02


def chords(cx, cy, r, a1, a2):
    """The chords of an arc from angle A1 to A2 (radians, counter-clockwise), each as a stroke."""
    span = a2 - a1
    step = 2 * math.acos(max(-1.0, 1 - CHORD_SAG / r)) if r > CHORD_SAG else span
    n = max(1, int(math.ceil(span / max(step, 1e-6))))
    pts = [(cx + r * math.cos(a1 + span * i / n), cy + r * math.sin(a1 + span * i / n)) for i in range(n + 1)]
    return [(pts[i - 1][0], pts[i - 1][1], pts[i][0], pts[i][1], 2) for i in range(1, n + 1)]


def layer_strokes(layer, geometry):
    """Every stroke of a layer with whether it belongs to a closed outline: (stroke, closed) pairs, the line
    and polyline strokes being the layer's own tuples (so the check's dimension lines are found among them)."""
    # The closed outlines' strokes are built afresh by outline_strokes: they are told by their ends.
    ends = {tuple(round(v, 6) for v in s[:4]) for s in geometry.outline_strokes(layer)}
    out = [(s, tuple(round(v, 6) for v in s[:4]) in ends) for s in layer["strokes"]]
    for e in layer["entities"]:
        kind = e.dxftype()
        if kind == "ARC" and e.dxf.radius > 0:
            a1, a2 = math.radians(e.dxf.start_angle), math.radians(e.dxf.end_angle)
            while a2 <= a1:
                a2 += 2 * math.pi
            out.extend((s, False) for s in chords(e.dxf.center.x, e.dxf.center.y, e.dxf.radius, a1, a2))
        elif kind == "CIRCLE" and e.dxf.radius > 0:
            out.extend((s, True) for s in chords(e.dxf.center.x, e.dxf.center.y, e.dxf.radius, 0, 2 * math.pi))
    return out


def own_dimension_strokes(layer, geometry):
    """{id(text): [strokes]}: each dimension number's line and the ticks across its ends."""
    own = {}
    lines = geometry.dimension_lines(layer)
    if not lines:
        return own
    ticks = {}
    for s in layer["strokes"]:
        if s[4] == 2 and abs(math.hypot(s[2] - s[0], s[3] - s[1]) - geometry.TICK) <= 0.01:
            ticks.setdefault((round((s[0] + s[2]) * 5), round((s[1] + s[3]) * 5)), []).append(s)
    for line in lines:
        carried = geometry.carried_lines(line, layer)
        t = geometry.dimension_text(line, layer["texts"], carried)
        if t is None:
            continue
        mine = own.setdefault(id(t), [])
        mine.append(line)
        if carried[0] or carried[1]:
            # The line carried on under a number written past its end.
            ends = {(round(line[0] * 10), round(line[1] * 10)), (round(line[2] * 10), round(line[3] * 10))}
            mine.extend(s for s in layer["strokes"] if s[4] == 2 and s is not line and
                        ({(round(s[0] * 10), round(s[1] * 10)), (round(s[2] * 10), round(s[3] * 10))} & ends) and
                        abs((line[2] - line[0]) * (s[3] - s[1]) - (line[3] - line[1]) * (s[2] - s[0])) <=
                        1e-3 * math.hypot(line[2] - line[0], line[3] - line[1]) * math.hypot(s[2] - s[0], s[3] - s[1]))
        for x, y in ((line[0], line[1]), (line[2], line[3])):
            for i in (-1, 0, 1):
                for j in (-1, 0, 1):
                    mine.extend(s for s in ticks.get((round(x * 10) + i, round(y * 10) + j), ())
                                if math.hypot((s[0] + s[2]) / 2 - x, (s[1] + s[3]) / 2 - y) <= 0.01)
    return own


def check_strokes_through_texts(sheet, job, problems, geometry):
    """No text of a view is crossed by a stroke of its view that is not its own (see the module's text).
    Geometry is the check's module, whose strokes, dimension lines and text boxes this rule reads."""
    grid_size = geometry.GRID
    for name, element in job["elements"].items():
        layer = sheet.layers.get(name)
        if layer is None or not element["view"] or not layer["texts"]:
            continue
        strokes = layer_strokes(layer, geometry)
        grid = {}
        for k, (s, _) in enumerate(strokes):
            for i in range(int(math.floor(min(s[0], s[2]) / grid_size)), int(math.floor(max(s[0], s[2]) / grid_size)) + 1):
                for j in range(int(math.floor(min(s[1], s[3]) / grid_size)), int(math.floor(max(s[1], s[3]) / grid_size)) + 1):
                    grid.setdefault((i, j), []).append(k)
        dimensions = own_dimension_strokes(layer, geometry)
        for t in layer["texts"]:
            if not t.text.strip():
                continue
            mine = {id(s) for s in dimensions.get(id(t), ())}
            b = t.box
            seen = set()
            hit = None
            for i in range(int(math.floor(b[0] / grid_size)), int(math.floor(b[2] / grid_size)) + 1):
                for j in range(int(math.floor(b[1] / grid_size)), int(math.floor(b[3] / grid_size)) + 1):
                    for k in grid.get((i, j), ()):
                        if k in seen:
                            continue
                        seen.add(k)
                        s, closed = strokes[k]
                        if id(s) in mine or not geometry.crosses_box(t, s):
                            continue
                        if hit is None or (closed and not hit[1]):
                            hit = (s, closed)
            if hit:
                s, closed = hit
                what = "lies on the outline stroke" if closed else "is struck through by the stroke"
                problems.append("%s: text %s %s %s %s..%s"
                                % (name, t.name(), geometry.box_text(t.box), what,
                                   geometry.fmt(s[0], s[1]), geometry.fmt(s[2], s[3])))
