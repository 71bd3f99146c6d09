#!/usr/bin/env python3
"""Writes the constructions-library source of the box culverts of series 179_94: one construction with a
root for precast walls and one for monolithic walls, each holding the foundations, the sections by head
type and the heads by head type (no foundation-type level), and the pitching and the precast blocks below
the construction itself.

Its folder is numbered 40 (the series owns 40 to 49, data/library/README.md), in the layout tools/cclc
compiles; it lives in the installation's library data/library, the series' classes being registered. The
values are sample data of our own, not the standard series: the hole widths and heights, the hole counts,
the permissible fill heights and the largest capacities per hole are those the construction offers; the
blocks, heads and works quantities follow from the box's geometry, its foundation and its layers (the
rules of make_box_library.py), and so do the pitching rows' quantities; a number no report reads is 0. data/library/README.md ("Box culverts") says more.

Run it after changing it: python3 scripts/make_box179_library.py [LIBRARY] (data/library unless LIBRARY
names another library folder; it replaces the folders numbered 40 to 49 and touches no other).
"""
import os

from make_box_library import (BRANCH, FOUNDATIONS, GROUT, HEADS, KEY, PORTAL, REBAR, SECTION, SECTIONS, Blocks,
                              block_layout, cm, entries, head_quantities, main, mark, pipe_quantities, pitching,
                              pitching_layouts, r3, record, set_fields, zero_rest)

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY = os.path.join(os.path.dirname(HERE), "data", "library")

SERIES179 = "{8571BB7C-DADF-4E42-8E1D-750469B8D3E8}"
PRECAST_ROOT = "{D8D15BC4-B250-449E-86EB-5DB82EF89B96}"
MONOLITHIC_ROOT = "{F82EBD9D-AD7D-4F3C-9C6A-749D9CA6D31E}"

# The two size families: hole height, widths and the outer height of the box for each width.
FAMILIES = [(2.0, [1.5, 2.0, 3.0], [2.2, 2.23, 2.32]),
            (3.0, [2.0, 3.0, 4.0, 5.0, 6.0], [3.23, 3.32, 3.38, 3.46, 3.53])]
HOLES = [1, 2]
# The largest capacity per hole over both flow regimes and head types, and the rock-fill limits.
CAPACITY = {2.0: {1.5: 15.22, 2.0: 20.29, 3.0: 30.44},
            3.0: {2.0: 24.35, 3.0: 38.2, 4.0: 51.5, 5.0: 64.0, 6.0: 76.5}}
ROCK = {2.0: {1.5: 1.3, 2.0: 1.7, 3.0: 2.6}, 3.0: {2.0: 1.8, 3.0: 2.8, 4.0: 3.5, 5.0: 4.3, 6.0: 5.2}}
# The permissible fill heights over both foundation types and road kinds; a row at each, rising.
FILLS = {2.0: {w: [19.0, 20.0] for w in (1.5, 2.0, 3.0)},
         3.0: {2.0: [19.0, 20.0], 3.0: [19.0, 20.0], 4.0: [19.0, 20.0], 5.0: [16.0, 17.0, 19.0, 20.0],
               6.0: [13.5, 14.5, 19.0, 20.0]}}
# The wall thickness of the series.
WALL = 0.55
# The roof slab at mid-span and at the edges, the floor line (the precast floor's middle below the base
# line, the monolithic floor at the wall faces), the monolithic wall foot beyond the hole and the pad
# under a hole's floor on the separate foundation.
ROOF_MIDDLE = 0.2
ROOF_EDGE = 0.16
FLOOR_LINE = 0.2
MONO_FOOT = 0.8
PAD = 1.0


def clear_span(n, w):
    """The clear width between the outer walls, with middle walls 0.65 m wide."""
    return r3(n * w + (n - 1) * 0.65)


def wall_foot(h):
    """How far the precast wall's foot reaches beyond the hole edge: 1.15 m at 2.0 m high, else 1.3 m."""
    return 1.15 if abs(h - 2.0) <= 0.001 else 1.3


def wall_top(w):
    """The height of the precast wall's head block above the wall's top: 0.15 m for 1.5 m holes."""
    return 0.15 if abs(w - 1.5) <= 0.001 else 0.25


def polygon_area(points):
    return abs(sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]))) / 2


def panel_area(h, c):
    """The outer wall block as the precast cross-section draws it, from its inner face: 0.6 m thick at
    0.5 m under the wall's top, widening to the foot C wide, 0.35 m deep, with the floor's haunch."""
    return r3(polygon_area([(0, h - 0.5), (-0.6, h - 0.5), (-c, 0), (-c, -0.35), (0.35, -0.35), (0.35, 0),
                            (0, 0.35)]))


def top_area(e):
    """The head block on top of an outer wall: 0.6 x 0.5 m with its 0.28 m wide rim E high."""
    return r3(polygon_area([(0, 0), (-0.32, 0), (-0.32, e), (-0.6, e), (-0.6, -0.5), (0, -0.5)]))


# The head-dimension block that ends every head row: 14 numbers.
BLOCK_FIELDS = ["B%02d" % k for k in range(14)]


def sizes():
    for h, widths, outers in FAMILIES:
        for w, outer in zip(widths, outers):
            for n in HOLES:
                yield n, w, h, outer


# The tray (the concrete levelling the floor of every hole) and the sections' joints filled in place, a
# 0.03 m joint every 3 m.
TRAY = 0.1
JOINT_SHARE = 0.01


def foundation_depth(w):
    """The foundation's thickness under the box and its heads (head row P/M foundation depth)."""
    return r3(0.4 + 0.05 * w)


def continuous_width(n, w, h, monolithic):
    """The continuous foundation's width (head row P24 or M24): under the wall feet and their overhangs."""
    span = clear_span(n, w)
    return r3(span + 2 * (MONO_FOOT + 0.1)) if monolithic else r3(span + 2 * (wall_foot(h) + 0.2))


def separate_strips(n, w, h, monolithic):
    """The separate foundation's strips, one under each wall foot and 0.2 m wider a side, m³ a metre (the
    pads under the holes' floors, PAD wide, are the other part)."""
    foot = (MONO_FOOT if monolithic else wall_foot(h)) + 0.35 + 0.4
    return r3((n + 1) * foot * foundation_depth(w))


def pads(n, w):
    """The pads under the holes' floors on the separate foundation, 0.2 m thick, m³ a metre."""
    return r3(n * min(PAD, w) * 0.2)


def head_block(n, w, outer, raised):
    """The head-dimension block: portal cap width b0, structure height b1, wing footing level b2, head
    length b3, wing spread b4, wall height b5 and the footing outline b6 to b13."""
    cap = r3(n * w + (n - 1) * 0.65 + 2 * WALL + 0.4)
    wall = r3(outer + 0.5 * raised - 0.4)
    spread = r3(1.0 + 0.3 * w)
    values = [cap, r3(outer + 0.5 * raised + 0.6), r3(wall + 1.0), r3(1.5 + 0.25 * w), spread, wall,
              r3(cap + 0.4), r3(0.2 * w), 0.3, r3(0.5 + 0.1 * w), r3(cap + 2 * spread + 0.6), r3(cap + 0.6),
              0.2, 0.5]
    return values


def wall_root(c, blocks, monolithic):
    guid, name = (MONOLITHIC_ROOT, "Из монолитного бетона") if monolithic else (PRECAST_ROOT,
                                                                              "Со сборными стенками")
    r = c.child(name, guid)
    if monolithic:
        found_layout = record("Box179LibMonolithicFoundation.htf", 218, KEY, marks=entries(180, 2),
                              doubles=[36, 172])
        pipe_layout = record("Box179LibMonolithicSection.htf", 374, KEY, marks=entries(260, 6),
                             doubles=[36, 252])
        head_size, block_at = 236, 124
    else:
        found_layout = record("Box179LibPrecastFoundation.htf", 418, KEY, marks=entries(228, 10),
                              doubles=[36, 220])
        pipe_layout = record("Box179LibPrecastSection.htf", 490, KEY, marks=entries(300, 10),
                             doubles=[36, 292])
        head_size, block_at = 220, 108
    head_layout = record("Box179Lib%sHead.htf" % ("Monolithic" if monolithic else "Precast"), head_size, KEY,
                         doubles=list(range(28, head_size, 8)))
    letter = "М" if monolithic else "С"

    rows = []
    for n, w, h, outer in sizes():
        span = clear_span(n, w)
        c = wall_foot(h)
        for k, fill in enumerate(FILLS[h][w], 1):
            row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": fill}
            cover = blocks.add("ПП%s.10-%d" % (cm(w), k), SECTION, w + 0.6, ROOF_MIDDLE, 1.0)
            if monolithic:
                # The roof of the monolithic box is laid of precast cover blocks, 1 m long, one row
                # over each hole: three per hole under a 3.02 m section, four under a 4.03 m one.
                mark(row, 180, cover, 3 * n)
                mark(row, 199, cover, 4 * n)
                # Concrete of the roof per metre of net length (works quantities, column 10).
                row["Q036"] = r3(n * blocks.volume(cover))
            else:
                # A section's blocks as the long section labels them: G1 the cover blocks of 1 m over
                # each hole, G2 (+ G3) the head blocks on top of the outer walls (and of the middle
                # wall), G4 (+ G5) the outer wall panels (and the middle one), as long as the section.
                walls, tops = 0.0, 0.0
                for first, length in ((228, 3.0), (323, 4.0)):
                    e = wall_top(w)
                    top = blocks.add("ПД%s.%d" % (cm(e + 0.5), 10 * length), SECTION, 0.6, e + 0.5, length,
                                     area=top_area(e))
                    top_mid = blocks.add("ПДС%s.%d" % (cm(e + 0.5), 10 * length), SECTION, 0.65, e + 0.5,
                                         length)
                    panel = blocks.add("СП%s.%d-%d" % (cm(h), 10 * length, k), SECTION, c + 0.35, h - 0.15,
                                       length, area=panel_area(h, c))
                    panel_mid = blocks.add("СПС%s.%d-%d" % (cm(h), 10 * length, k), SECTION, 0.65 + 0.7,
                                           h - 0.15, length, area=r3(0.65 * (h - 0.5) + 1.35 * 0.35))
                    entries_ = [(cover, int(length) * n), (top, 2), (top_mid, n - 1), (panel, 2),
                                (panel_mid, n - 1)]
                    for e, (name, count) in enumerate(entries_):
                        if count:
                            mark(row, first + 19 * e, name, count)
                    walls = r3((2 * blocks.volume(panel) + (n - 1) * blocks.volume(panel_mid)) / length)
                    tops = r3((int(length) * n * blocks.volume(cover) + 2 * blocks.volume(top)
                               + (n - 1) * blocks.volume(top_mid)) / length)
                # Precast concrete per metre of net length: the wall panels (works quantities,
                # column 13, outer and middle) and the cover and top blocks (column 15).
                row.update({"Q036": walls, "Q060": 0.0, "Q084": tops})
            # A metre of pipe on the continuous (4) or the separate (5) foundation: bedding, cushion,
            # rebar, waterproofing, backfill and pit as the box culvert's (make_box_library), the
            # foundation's concrete (the separate one its strips and the holes' pads), the trays, the
            # joints grouted in place and filled between sections.
            width = continuous_width(n, w, h, monolithic)
            d = foundation_depth(w)
            body = span + 2 * WALL
            q = pipe_quantities(width, body, outer, d, True)
            tray = r3(n * w * TRAY)
            if monolithic:
                # The walls and floor cast under the cover blocks.
                cast = r3(body * (outer - ROOF_MIDDLE) - n * w * h)
                separate = r3(separate_strips(n, w, h, True) + pads(n, w))
                # The rebar per metre of either foundation with the walls and floor cast on it: the
                # continuous foundation's (68), the separate one's (100).
                set_fields(row, {76: q["bedding"], 124: q["bedding"], 60: r3(width * d),
                                 92: separate, 140: cast, 100: r3(REBAR * (separate + cast)),
                                 68: r3(REBAR * (width * d + cast)), 148: tray, 164: q["coating"],
                                 156: q["pasted"], 84: q["backfill"], 132: q["backfill"], 172: q["pit"]})
            else:
                precast = row["Q036"] + row["Q060"] + row["Q084"]
                set_fields(row, {124: q["bedding"], 164: q["bedding"], 108: r3(width * d),
                                 148: separate_strips(n, w, h, False), 156: pads(n, w),
                                 116: r3(REBAR * width * d), 100: tray, 140: tray, 188: r3(GROUT * precast),
                                 204: q["cushion"], 212: q["cushion"], 196: r3(q["coating"] + q["pasted"]),
                                 180: r3(JOINT_SHARE * precast), 132: q["backfill"], 172: q["backfill"],
                                 220: q["pit"]})
            rows.append(zero_rest(found_layout, row))
    r.child("Фундаменты", FOUNDATIONS, found_layout, rows)

    sections = r.child("Секции", SECTIONS)
    for b, (bguid, bname) in enumerate(BRANCH):
        rows = []
        for n, w, h, outer in sizes():
            hh = h + 0.5 * b
            for k, fill in enumerate(FILLS[h][w], 1):
                row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": fill}
                span = clear_span(n, w)
                # The end link beside the head, 3.0 m long as drawn: K1 its cover blocks of 1 m, K2 its
                # portal block, and with precast walls K3 (+ K4) its cover slabs and K5 (+ K6) its wall
                # panels.
                end_link = [("ПК%s%s" % (letter, cm(w)), w + 0.6, ROOF_MIDDLE, 1.0, 3 * n),
                            ("ПБ%s%s.%s" % (letter, cm(span), cm(hh)), span, 0.4, 0.5, 1)]
                if monolithic:
                    facade = 298
                else:
                    end_link += [("ПЛ%s.%s" % (cm(w), cm(hh)), w + 0.6, 0.2, 3.0, n),
                                 ("ПЛС%s.%s" % (cm(w), cm(hh)), 0.65 + 0.6, 0.2, 3.0, n - 1),
                                 ("СТ%s-%d" % (cm(hh), k), wall_foot(h) + 0.35, hh - 0.15, 3.0, 2),
                                 ("СТС%s-%d" % (cm(hh), k), 0.65 + 0.7, hh - 0.15, 3.0, n - 1)]
                    facade = 414
                volume = 0.0
                for e, (text, a, bb, length, count) in enumerate(end_link):
                    if count:
                        name = blocks.add(text, PORTAL, a, bb, length)
                        mark(row, 300 - 40 * monolithic + 19 * e, name, count)
                        volume += count * blocks.volume(name)
                wing = [("ОС%s%s-%d" % (letter, cm(hh), b), SECTION, 2.0, 0.32, hh + 0.5, 2),
                        ("ОСФ%s%s" % (letter, cm(hh)), SECTION, 2.0, 0.32, 0.2, n - 1),
                        ("ПТ%s%s.%s" % (letter, cm(span), cm(hh)), PORTAL, span + 0.4, 0.4, 0.6, 1),
                        ("ПТК%s%s" % (letter, cm(span)), PORTAL, span + 0.4, 0.2, 0.6, n - 1)]
                for e, (text, kind, a, bb, length, count) in enumerate(wing):
                    if count:
                        name = blocks.add(text, kind, a, bb, length)
                        mark(row, facade + 19 * e, name, count)
                        volume += count * blocks.volume(name)
                # The precast concrete of a head, all its blocks: works quantities column 14 (precast
                # walls: bytes 36, 60 and 100; bytes 84 and 124 of column 16 stay 0) or column 11
                # (monolithic walls: bytes 36 and 92).
                if monolithic:
                    row.update({"Q036": r3(volume), "Q092": 0.0})
                else:
                    row.update({"Q036": r3(volume), "Q060": 0.0, "Q100": 0.0, "Q084": 0.0, "Q124": 0.0})
                # The head's plan: its 3.0 m end link and its length (b3) along the pipe, its wings'
                # spread (b0 + 2 b4) across; its footing as thick as the foundation, the trays of the end
                # link's holes, the rest as the box culvert's heads (make_box_library).
                block = head_block(n, w, outer, b)
                length, width = r3(3.0 + block[3]), r3(block[0] + 2 * block[4])
                hq = head_quantities(length, width, outer + 0.5 * b, span + 2 * WALL, volume, False)
                footing = r3(foundation_depth(w) * length * width)
                tray = r3(n * w * TRAY * 3.0)
                if monolithic:
                    # The end link's walls and floor are cast.
                    cast = r3(3.0 * ((span + 2 * WALL) * (outer + 0.5 * b - ROOF_MIDDLE) - n * w * hh))
                    set_fields(row, {236: hq["backfill"], 212: hq["bedding"], 220: hq["bedding"],
                                     228: hq["cushion"], 60: footing, 76: footing, 116: cast,
                                     68: r3(REBAR * footing + hq["rebar"]), 84: r3(REBAR * footing + hq["rebar"]),
                                     124: r3(REBAR * cast),
                                     148: hq["grout"], 180: tray, 196: hq["coating"], 204: hq["coating"],
                                     188: hq["pasted"], 244: 0.0, 252: 0.0})
                else:
                    set_fields(row, {276: hq["backfill"], 252: hq["bedding"], 260: hq["bedding"],
                                     268: hq["cushion"], 140: footing, 156: footing,
                                     148: r3(REBAR * footing + hq["rebar"]), 164: r3(REBAR * footing + hq["rebar"]),
                                     204: tray, 212: tray,
                                     220: hq["grout"], 236: hq["coating"], 244: hq["coating"], 228: hq["pasted"],
                                     284: 0.0, 292: 0.0})
                rows.append(zero_rest(pipe_layout, row))
        sections.child(bname, bguid, pipe_layout, rows)

    heads = r.child("Оголовки", HEADS)
    for b, (bguid, bname) in enumerate(BRANCH):
        rows = []
        for n, w, h, outer in sizes():
            span = clear_span(n, w)
            for fill in FILLS[h][w]:
                row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": fill,
                       # The roof slab: ROOF_MIDDLE at mid-span (also the cover blocks' height), thinner at
                       # the edges; its top rises over the run R52 so that the waterproofing's apex lies
                       # on the roof's middle.
                       "Q036": ROOF_MIDDLE, "Q044": ROOF_EDGE, "Q052": r3(span + 0.6)}
                foundation = foundation_depth(w)
                if monolithic:
                    # M56 the outer wall face's distance from the hole edge at the foot, M48 the outer
                    # wall step, M40 the haunch, M32 the floor at the wall faces (also the slab line A,
                    # so that the separate foundation's top lies 0.55 - A below the invert), M24 the
                    # continuous foundation under the wall feet and M8 the pad under a hole's floor.
                    row.update({"Q068": MONO_FOOT, "Q076": r3(h - 0.5), "Q084": 0.5, "Q092": FLOOR_LINE,
                                "Q100": r3(span + 2 * (MONO_FOOT + 0.1)), "Q108": foundation,
                                "Q116": PAD})
                else:
                    # P32 the floor's middle below the base line (also the slab line A), P24 the
                    # continuous foundation under the wall feet with 0.2 m overhangs, P8 the pad.
                    row.update({"Q076": FLOOR_LINE, "Q084": r3(span + 2 * (wall_foot(h) + 0.2)),
                                "Q092": foundation, "Q100": PAD})
                for k, value in enumerate(head_block(n, w, outer, b)):
                    row["Q%03d" % (block_at + 8 * k)] = value
                rows.append(zero_rest(head_layout, row))  # the rest is read by nothing
        heads.child(bname, bguid, head_layout, rows)


def series179(root):
    c = root.child("Прямоугольная 179_94", SERIES179, kind="construction",
                   caption="Прямоугольная железобетонная труба серии 179_94")
    blocks = Blocks(block_layout("Box179Lib"))
    wall_root(c, blocks, False)
    wall_root(c, blocks, True)
    holes = [(n, w, h, True) for n, w, h, _ in sizes()]
    pitching(c, pitching_layouts("Box179Lib"), holes, lambda w, h: CAPACITY[h][w], lambda w, h: ROCK[h][w],
             types=(0, 1, 3))
    blocks.write(c)


if __name__ == "__main__":
    main(LIBRARY, range(40, 50), {SERIES179}, "box culverts of series 179_94", [series179])
