#!/usr/bin/env python3
"""Writes the constructions-library source of the box culverts of series 179_94: one construction with a
root for precast walls and one for monolithic walls, each holding the foundations, the sections by head
type and the heads by head type (no foundation-type level), and the pitching and the precast blocks below
the construction itself.

Its folder is numbered 40 (the series owns 40 to 49, data/library/README.md), in the layout tools/cclc
compiles; it lives in the installation's library data/library, the series' classes being registered. The
values are plausible sample data of our
own, not the standard series: the hole widths and heights, the hole counts, the permissible fill heights
and the largest capacities per hole are those the construction offers; everything else is made up to look
like a real box (quantities rising with the size and the number of holes), with every head's wall above
0.2 m and its length and wing spread above 0. data/library/README.md ("Box culverts") says more.

Run it after changing it: python3 scripts/make_box179_library.py [LIBRARY] (data/library unless LIBRARY
names another library folder; it replaces the folders numbered 40 to 49 and touches no other).
"""
import os

from make_box_library import (BRANCH, FOUNDATIONS, HEADS, KEY, PORTAL, SECTION, SECTIONS, Blocks,
                              block_layout, cm, entries, main, mark, pitching, pitching_layouts, plausible, r3,
                              record)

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
# The head-dimension block that ends every head row: 14 numbers.
BLOCK_FIELDS = ["B%02d" % k for k in range(14)]


def sizes():
    for h, widths, outers in FAMILIES:
        for w, outer in zip(widths, outers):
            for n in HOLES:
                yield n, w, h, outer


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
        for k, fill in enumerate(FILLS[h][w], 1):
            row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": fill}
            width = n * w + (n - 1) * 0.65 + 2 * WALL
            if monolithic:
                mark(row, 180, blocks.add("ФМ%s.30-%d" % (cm(width), k), SECTION, width + 0.4, 0.35, 3.0), n)
                mark(row, 199, blocks.add("ФМ%s.40-%d" % (cm(width), k), SECTION, width + 0.4, 0.35, 4.0), n)
            else:
                for group, (first, length) in enumerate(((228, 3.0), (323, 4.0))):
                    names = [("ПП%s.%d-%d" % (cm(w), 10 * length, k), w + 0.4, 0.2),
                             ("ПД%s.%d" % (cm(width), 10 * length), width, 0.15),
                             ("ФБ%s.%d" % (cm(width), 10 * length), width + 0.4, 0.35),
                             ("СП%s.%d-%d" % (cm(h), 10 * length, k), h + 0.2, 0.2),
                             ("СПС%s.%d-%d" % (cm(h), 10 * length, k), h + 0.2, 0.25)]
                    for e, (text, a, b) in enumerate(names):
                        # The middle wall panels only between two holes.
                        count = (n - 1) if e == 4 else n if e == 0 else 2 if e == 3 else 1
                        if count:
                            mark(row, first + 19 * e, blocks.add(text, SECTION, a, b, length), count)
            rows.append(plausible(found_layout, row, n * w * h * (1 + 0.1 * k)))
    r.child("Фундаменты", FOUNDATIONS, found_layout, rows)

    sections = r.child("Секции", SECTIONS)
    for b, (bguid, bname) in enumerate(BRANCH):
        rows = []
        for n, w, h, outer in sizes():
            hh = h + 0.5 * b
            for k, fill in enumerate(FILLS[h][w], 1):
                row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": fill}
                span = n * w + (n - 1) * 0.65 + 2 * WALL
                end_link = [("ПК%s%s" % (letter, cm(w)), 1.0, 0.2, w + 0.4, 3 * n),
                            ("ПБ%s%s.%s" % (letter, cm(span), cm(hh)), span, 0.4, 0.5, 1)]
                if monolithic:
                    facade = 298
                else:
                    end_link += [("ПЛ%s.%s" % (cm(w), cm(hh)), w + 0.4, 0.2, 1.0, n),
                                 ("ПЛС%s.%s" % (cm(w), cm(hh)), w + 0.4, 0.25, 1.0, n - 1),
                                 ("СТ%s-%d" % (cm(hh), k), hh + 0.2, 0.2, 1.0, 2),
                                 ("СТС%s-%d" % (cm(hh), k), hh + 0.2, 0.25, 1.0, n - 1)]
                    facade = 414
                for e, (text, a, bb, length, count) in enumerate(end_link):
                    if count:
                        mark(row, 300 - 40 * monolithic + 19 * e, blocks.add(text, PORTAL, a, bb, length), count)
                wing = [("ОС%s%s-%d" % (letter, cm(hh), b), SECTION, 2.0, 0.32, hh + 0.5, 2),
                        ("ОСФ%s%s" % (letter, cm(hh)), SECTION, 2.0, 0.32, 0.2, n - 1),
                        ("ПТ%s%s.%s" % (letter, cm(span), cm(hh)), PORTAL, span + 0.4, 0.4, 0.6, 1),
                        ("ПТК%s%s" % (letter, cm(span)), PORTAL, span + 0.4, 0.2, 0.6, n - 1)]
                for e, (text, kind, a, bb, length, count) in enumerate(wing):
                    if count:
                        mark(row, facade + 19 * e, blocks.add(text, kind, a, bb, length), count)
                rows.append(plausible(pipe_layout, row, n * w * hh * (1 + 0.1 * k)))
        sections.child(bname, bguid, pipe_layout, rows)

    heads = r.child("Оголовки", HEADS)
    for b, (bguid, bname) in enumerate(BRANCH):
        rows = []
        for n, w, h, outer in sizes():
            for fill in FILLS[h][w]:
                row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": fill, "Q036": 0.2}
                # The slab line, the inner line of monolithic sections and the head foundation depth.
                if monolithic:
                    row.update({"Q084": r3(h + 0.05), "Q092": r3(h + 0.12), "Q108": r3(0.4 + 0.05 * w)})
                else:
                    row.update({"Q076": r3(h + 0.12), "Q092": r3(0.4 + 0.05 * w)})
                for k, value in enumerate(head_block(n, w, outer, b)):
                    row["Q%03d" % (block_at + 8 * k)] = value
                rows.append(plausible(head_layout, row, 0.4 + 0.1 * w))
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
