#!/usr/bin/env python3
"""Writes the constructions-library source of the round pipes of series 1484.

One construction folder in the layout tools/cclc compiles (data/library/README.md): the road and the
railway builds of the pipe, each with its foundations, its pipes at the heads and its heads, then the
pitching and the precast blocks, in the installation's library source data/library.
The values are sample data of our own, not a standard series: the diameters, fill limits, capacities,
head types and block marks are those the construction offers; the sizes are ours, the drawings' sizes of
blocks (wing heights, cradle widths) are those of the blocks, the precast quantities of the works are the
concrete of the blocks the block specification lists, and the other quantities of the links and heads
follow from the cross-section the drawings draw, whatever the fill class; the pitching rows are the round
pipes' generic ones (make_round_library.generic_pitching) for this series' pipes and heads.
data/library/README.md ("Round pipes of series 1484") tells which values are fixed and which are ours.

Run it after changing it: python3 scripts/make_round1484_library.py [LIBRARY]. It owns the construction
folders numbered 20 to 29 of the library folder (data/library unless LIBRARY names another):
it replaces them and never touches another family's folders. It stops without writing when a folder of
its range holds another construction or the construction lies outside its range.
"""
import math
import os
import re
import shutil
import sys

from make_round_library import (BLOCK, FOUNDATION, FOUNDATION_NAME, HEAD_BRANCH, KEY, KEYQ, Blocks, Folder,
                                Layout, box, cone_ring, generic_pitching, pairs, pitching_layout,
                                pitching_zones, quantities, r3, ring)

HERE = os.path.dirname(os.path.abspath(__file__))
INSTALLED = os.path.join(os.path.dirname(HERE), "data", "library")

CONSTRUCTION = "{52087D91-75B1-48DE-8035-538E5883E298}"
RAILWAY_ROOT = "{0BD1AFFE-7A6E-40F7-AF72-E387B89EDBE0}"
ROAD_ROOT = "{C1291049-E4AC-4FCB-9CAA-73F3A07BB130}"
LINKS = "{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}"
PIPES = "{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}"
HEADS = "{EADDB09B-93FF-4732-8AC5-158B30BA47F6}"
BLOCKS = "{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}"
BASIS = {**FOUNDATION, 2: "{793F6EB4-FC69-4D6A-BC32-1851B845B600}"}
BASIS_NAME = {**FOUNDATION_NAME, 1: "Сборный фундамент (тип 1)", 2: "Сборный фундамент (тип 2)"}

# --------------------------------------------------------------------------------- the offered pipes

# Permissible fill height by diameter and foundation type; a type a diameter does not offer is missing.
FILL = {
    "road": {0.5: {0: 1.1}, 0.75: {0: 2.3}, 1.0: {0: 7.0, 1: 7.0, 3: 7.0}, 1.25: {0: 7.0, 1: 20.0, 3: 20.0},
             1.5: {0: 8.0, 1: 20.0, 3: 20.0}, 2.0: {0: 8.0, 1: 20.0, 3: 20.0}},
    "railway": {1.0: {1: 6.0, 2: 6.0, 3: 6.0}, 1.25: {1: 19.0, 2: 19.0, 3: 19.0},
                1.5: {1: 19.0, 2: 19.0, 3: 19.0}, 2.0: {1: 19.0, 2: 19.0, 3: 19.0}},
}
# The largest capacity of one pipe line over the builds, head types and flow regimes (the pitching rows of
# every type reach it, riprap's limits included).
CAPACITY = {0.75: 0.81, 1.0: 4.27, 1.25: 6.67, 1.5: 9.61, 2.0: 17.08}

# Ours: the link walls, the fill classes of the links (the fill up to which a class carries, and the
# suffix of its mark) and the numbers of the link marks.
WALL = {0.5: 0.06, 0.75: 0.08, 1.0: 0.1, 1.25: 0.12, 1.5: 0.14, 2.0: 0.18}
CLASSES = {
    "road": {0.5: [(0.6, "100"), (1.1, "300")], 0.75: [(1.2, "100"), (2.3, "300")],
             1.0: [(4.0, "100"), (7.0, "150")]},
    "railway": {1.0: [(3.0, "100"), (6.0, "150")]},
}
BIG_CLASSES = [(8.0, "100"), (14.0, "150"), (20.0, "200")]
LINK_NUMBER = {"road": {0.5: 1, 0.75: 2, 1.0: 3, 1.25: 4, 1.5: 5, 2.0: 6},
               "railway": {1.0: 7, 1.25: 8, 1.5: 9, 2.0: 10}}
# The large diameters in order: their cradle blocks БЛ1-4, railway lower slabs БЛ5-8, blocks under the
# raised head links БЛ9-12, portals СТК4-7 and wings СТК10-13 follow this order.
LARGE = [1.0, 1.25, 1.5, 2.0]


def holes_of(d):
    """The hole counts a diameter is built for: the 0.5 m pipe has a single line."""
    return [1] if d < 0.6 else [1, 2, 3]


def head_types(build, d, n):
    """The head types a pipe is offered with: normal only below 1 m, raised only on the railway, from
    2 m and for more than one line, both for a single road line of 1.0 to 1.5 m."""
    if d < 0.999:
        return [0]
    if build == "railway" or n != 1 or d > 1.999:
        return [1]
    return [0, 1]


def outer(d):
    return r3(d + 2 * WALL[d])


def mouth(d, head):
    """The inner diameter at the head: the pipe's, or the wide end of the raised head's link."""
    return r3(1.2 * d) if head else d


def spacing(d):
    """The axis distance of the pipe lines: room for the raised heads' links of large pipes."""
    return r3(mouth(d, 1 if d > 0.999 else 0) + 2 * WALL[d] + (0.2 if d > 0.999 else 0.3))


def cradle_width(d):
    """The width of a cradle block under a pipe line (and of the block under a raised head's link)."""
    return r3(outer(d) + 0.3)


def slab_width(d):
    """The width of a railway lower slab under a cradle."""
    return r3(outer(d) + 0.4)


def foundation_depth(build, basis, d):
    """The variant's foundation depth below the invert: v = the wall + 0.01, then the railway's v + 0.35,
    v + 0.87 or v + 0.8 (types 1, 2, 3); the road's 0.3 and 0.4 for the pipes of 0.5 and 0.75 m without
    foundation, v + 0.3 for the others, v + 0.35 on type 1 and v + 0.4 on type 3."""
    v = WALL[d] + 0.01
    if build == "railway":
        return v + {1: 0.35, 2: 0.87}.get(basis, 0.8)
    if basis == 0:
        return {0.5: 0.3, 0.75: 0.4}.get(d, v + 0.3)
    return v + (0.35 if basis == 1 else 0.4)


def segment(r, h):
    """The circular segment of height H cut off a circle of radius R."""
    return r * r * math.acos((r - h) / r) - (r - h) * math.sqrt(2 * r * h - h * h)


def pit(a, b, h):
    """A pit of base A x B and depth H with sides of 1:1."""
    return h * (a * b + h * (a + b) + 4.0 / 3 * h * h)


# The filler between the pipe lines rises this far above the pipes' tops at the row's middle.
FILL_ABOVE = 0.2
# Concrete layers ("подготовка") under the foundations and the head footings.
LAYER = 0.1


# The height of the upper wing blocks a raised head stacks on its wings.
UPPER_WING = 0.6


def wing_height(d, head):
    """The wings' height at the portal: that of the wing block of a large pipe, and of the upper block
    with it at a raised head; the earth slope's height beside a small pipe's portal."""
    if d < 0.999:
        return r3(d + WALL[d] + 0.4)
    return r3(outer(d) + 0.2 + (UPPER_WING if head else 0.0))


def wing_length(d):
    """A large pipe's wing blocks' length along the pipe (the same at both head types), which is the head's
    setback at both head types: the plan draws the wings from the portal's back face as far as the setback,
    and a raised head widens to its mouth in its link behind the portal, not in its wings."""
    return 1.2 * d + 0.3


def fill_rows(build, d, limit):
    """(fill, mark suffix) of the foundation rows of one foundation type, the last at its limit."""
    classes = CLASSES[build].get(d, BIG_CLASSES)
    rows = [(fill, suffix) for fill, suffix in classes if fill < limit - 0.001]
    rows.append((limit, next(suffix for fill, suffix in classes if fill > limit - 0.001)))
    return rows


# ------------------------------------------------------------------------------------------ layouts

ROAD_FOUNDATION = Layout("Round1484Found.htf", KEY + [("MAXFILL", "d"), ("WALL", "d")] + quantities(28, 244) +
                         pairs(["L100", "L201", "B201", "L302", "B302"]), 347,
                         {"MAXFILL": 12, "WALL": 20, "Q244": 244, "MARKL100": 252, "MARKL201": 271,
                          "MARKB201": 290, "MARKL302": 309, "MARKB302": 328})
RAIL_FOUNDATION = Layout("Round1484RailFound.htf", KEY + [("MAXFILL", "d"), ("WALL", "d")] +
                         quantities(28, 284) + pairs(["L201", "B201", "C201", "L302", "B302", "C302"]), 406,
                         {"MAXFILL": 12, "WALL": 20, "Q284": 284, "MARKL201": 292, "MARKB201": 311,
                          "MARKC201": 330, "MARKL302": 349, "MARKB302": 368, "MARKC302": 387})
ROAD_PIPE_ENTRIES = ["HLINK", "PORT", "PORT2", "WING", "WING2", "HBLK"]
ROAD_PIPE = Layout("Round1484Pipe.htf", KEY + quantities(12, 300) + pairs(ROAD_PIPE_ENTRIES), 422,
                   {"MARKHLINK": 308, "MARKPORT": 327, "MARKPORT2": 346, "MARKWING": 365, "MARKWING2": 384,
                    "MARKHBLK": 403})
RAIL_PIPE_ENTRIES = ["HLINK", "PORT", "WING", "WING2", "HBLK", "E315", "E334", "E353", "E372", "E391"]
RAIL_PIPE = Layout("Round1484RailPipe.htf", KEY + quantities(12, 212) + pairs(RAIL_PIPE_ENTRIES), 410,
                   {"MARKHLINK": 220, "MARKPORT": 239, "MARKWING": 258, "MARKWING2": 277, "MARKHBLK": 296,
                    "MARKE391": 391})

# The head rows: their fields lie where the drawings of the foundation type read them.
HEAD_FIELDS = {
    0: ["WALL", "MOUTH", "BEDW", "BEDH", "SPACING", "BEDLEN", "FOOTLEN", "FOOTDEPTH", "SETBACK", "WINGH",
        "STRUCTH", "WALLSPAN", "CENTREW", "WINGSPREAD", "STEPH", "HBEDH"],
    1: ["WALL", "MOUTH", "BASEW", "CRADLEW", "SPACING", "FILLABOVE", "BEDLEN", "FOOTLEN", "FOOTDEPTH",
        "SETBACK", "WINGH", "STRUCTH", "WALLSPAN", "CENTREW", "WINGSPREAD", "STEPH"],
    2: ["WALL", "MOUTH", "BASEW", "CRADLEW", "SLABW", "SPACING", "FILLABOVE", "BEDLEN", "FOOTLEN",
        "FOOTDEPTH", "SETBACK", "WINGH", "STRUCTH", "WALLSPAN", "CENTREW", "WINGSPREAD"],
    3: ["WALL", "MOUTH", "CRADLEW", "CRADLEH", "BEDH", "SPACING", "FILLABOVE", "BEDLEN", "FOOTLEN",
        "FOOTDEPTH", "SETBACK", "WINGH", "STRUCTH", "WALLSPAN", "CENTREW", "WINGSPREAD", "STEPH"],
}
HEAD = {basis: Layout("Round1484Head%d.htf" % basis, KEY + [("MAXFILL", "d")] + [(f, "d") for f in fields],
                      156 if basis == 3 else 148,
                      {"MAXFILL": 12, "WALL": 20, "MOUTH": 28, "SPACING": 60 if basis > 1 else 52,
                       "FOOTDEPTH": 76 + 8 * min(basis, 2), "SETBACK": 84 + 8 * min(basis, 2),
                       "WINGSPREAD": 124 + 8 * min(basis, 2)})
        for basis, fields in HEAD_FIELDS.items()}

SLOPE0 = pitching_layout("Round1484Slope0.htf", [28, 48, 76, 104, 132, 160], 180)
SLOPE1 = pitching_layout("Round1484Slope1.htf", [28, 56, 92, 120, 148, 184], 204)
SLOPE3 = pitching_layout("Round1484Slope3.htf", [], 68)
CHANNEL0 = pitching_layout("Round1484Channel0.htf", [], 196)
CHANNEL1 = pitching_layout("Round1484Channel1.htf", [36, 48, 100, 152, 212], 248)
CHANNEL3 = pitching_layout("Round1484Channel3.htf", [], 84)
ENDING = Layout("Round1484Ending.htf", KEYQ + [("ENDA", "d"), ("ENDB", "d"), ("ENDC", "d")], 44,
                {"ENDA": 20, "ENDB": 28, "ENDC": 36})
LAYERS = Layout("Round1484Layers.htf", [("ENDA", "d")] + [("T%02d" % n, "d") for n in range(8, 49, 8)], 56)
BLOCK_1484 = Layout("Round1484Blocks.htf", BLOCK.fields, 65, {"SIZE": 15, "VOLUME": 45, "KIND": 61})

WING, PORTAL, SECTION, OTHER = 1, 2, 3, 0


# --------------------------------------------------------------------------------------- the blocks

class Marks:
    """The block marks of the construction, all from the series' catalogue, each registered in the
    block table with its shape when a row first names it."""

    def __init__(self):
        self.blocks = Blocks()

    def link(self, build, d, suffix):
        return self.blocks.add("ЗК%d.%s" % (LINK_NUMBER[build][d], suffix), SECTION, ring(d, outer(d), 1.0))

    def head_link(self, d):
        """The conical link of a raised head, 1.32 m long, widening from the pipe to the head's mouth."""
        return self.blocks.add("ЗК%d.132" % (14 + LARGE.index(d)), SECTION,
                               cone_ring(d, mouth(d, 1), WALL[d], 1.32))

    def pair(self, mark, kind, shape):
        """A pair of blocks, right and left: both are registered under their own marks ("…п", "…л"); the
        row's entry holds the pair mark ("…пл") that names them."""
        self.blocks.add(mark + "п", kind, shape)
        self.blocks.add(mark + "л", kind, shape)
        return mark + "пл"

    def volume(self, mark):
        """The concrete of one block of Mark (one block of a pair for a pair mark)."""
        return self.blocks.rows[mark[:-1] if mark.endswith("пл") else mark]["VOLUME"]

    def concrete(self, entries):
        """The concrete of row entries {name: (mark, count)}: every block counted."""
        return sum(count * self.volume(mark) for mark, count in entries.values())

    def cradle(self, d, section):
        """The cradle block under a 2.01 m or 3.02 m section, as long as the section."""
        return self.blocks.add("БЛ%d.%s" % (1 + LARGE.index(d), section), OTHER,
                               box(cradle_width(d), 0.25, int(section) / 100.0))

    def slab(self, d, section):
        """The lower slab under a railway section on precast foundation type 2, as long as the section."""
        return self.blocks.add("БЛ%d.%s" % (5 + LARGE.index(d), section), OTHER,
                               box(slab_width(d), 0.5, int(section) / 100.0))

    def head_block(self, d):
        """The block under a raised head's link."""
        return self.blocks.add("БЛ%d" % (9 + LARGE.index(d)), OTHER, box(cradle_width(d), 0.25, 1.32))

    def portal(self, d, n):
        """The portal wall of a pipe line (a large pipe), of a single small pipe, or the pair of portal
        blocks of a row of small pipes (its mark less two characters + "п" and "л" names them)."""
        if d > 0.999:
            return self.blocks.add("СТК%d" % (4 + LARGE.index(d)), PORTAL, box(outer(d) + 0.8, 0.35, outer(d) + 0.6))
        if n == 1:
            return self.blocks.add("СТК%d" % (1 if d < 0.6 else 2), PORTAL, box(outer(d) + 1.0, 0.3, outer(d) + 0.5))
        return self.pair("СТК3", PORTAL, box(outer(d) + 0.8, 0.3, outer(d) + 0.5))

    def middle_portal(self, d):
        return self.blocks.add("СТК8", PORTAL, box(outer(d) + 0.4, 0.3, outer(d) + 0.5))

    def upper_portal(self, d):
        """The second portal block of the 2 m pipe (raised heads only): its head wall's cornice, from the
        wall's body (as high as the mouth) up to the wall's top."""
        return self.blocks.add("СТК9", PORTAL, box(outer(d) + 0.8, 0.35, wing_height(d, 1) + 0.4 - mouth(d, 1)))

    def wing(self, d):
        """A pair of wing walls by the diameter, "length x thickness x height", as high as the wings of a
        normal head."""
        return self.pair("СТК%d" % (10 + LARGE.index(d)), WING, box(wing_length(d), 0.3, wing_height(d, 0)))

    def upper_wing(self, d):
        """The pair of upper wing blocks a raised head stacks on its wings."""
        return self.pair("СТК%d" % (15 if d > 1.999 else 14), WING, box(wing_length(d), 0.3, UPPER_WING))


# ------------------------------------------------------------------------------------------ the rows

# The works quantities' fields that are precast concrete (the works table adds them up into its precast
# total, fields 5 to 13, of the foundation row (by build and foundation type; "A", "T" or "B" tells which
# length the works multiply it by) and of the pipe rows at the heads (per head); every other of them is 0.
# Links: B x the links' concrete per metre, the nominal length being the links' own.
PRECAST_FOUNDATION = {
    ("road", 0): {"LINKS": 28, "ZERO": [84, 92]},
    ("road", 1): {"LINKS": 28, "CRADLE_T": 124, "ZERO": [140, 148]},
    ("road", 3): {"LINKS": 28, "ZERO": [204, 212, 220]},
    ("railway", 1): {"LINKS": 28, "CRADLE_B": 76, "ZERO": [92, 100]},
    ("railway", 2): {"LINKS": 28, "CRADLE_B": 156, "SLAB_B": 188, "ZERO": [172, 180]},
    ("railway", 3): {"LINKS": 28, "ZERO": [244, 252, 260]},
}
# Per head: the portal and wing blocks, the head links, the block under a raised head's link (where the
# block specification lists it), the zeros.
PRECAST_PIPE = {
    ("road", 0): {"BLOCKS": 12, "HLINK": 36, "ZERO": [44, 84]},
    ("road", 1): {"BLOCKS": 108, "HLINK": 132, "HBLK": 140, "ZERO": [148]},
    ("road", 3): {"BLOCKS": 204, "HLINK": 236, "ZERO": [228, 244, 252]},
    ("railway", 1): {"BLOCKS": 12, "HLINK": 44, "HBLK": 60, "ZERO": [36, 52]},
    ("railway", 3): {"BLOCKS": 116, "HLINK": 148, "ZERO": [140, 156, 164]},
}


def links_quantities(build, basis, d, n, marks):
    """The quantities per metre of the pipe lines of a foundation row, from its cross-section: the lines'
    outer radius R = D/2 + t at the spacing s, the foundation depth Hb below the invert; the trench from
    the foundation's bottom to the pipes' top with sides of 1:1, backfilled, and dug below the invert.
    Returns (bedding, foundation under the links, cast concrete under the links, backfill, waterproofing,
    excavation)."""
    railway = build == "railway"
    t, s = WALL[d], spacing(d)
    r = d / 2 + t
    depth = foundation_depth(build, basis, d)
    cut = segment(r, t)  # the outer circle below the invert
    # The filler between the lines, from the invert's level to their tops and the 0.2 m rise at the middle.
    filler = (n - 1) * (s * (d + t) - math.pi * r * r + cut + s * FILL_ABOVE / 2)
    if basis == 0:
        # A bedding with sides of 1:1 from its bottom Wc wide up to 0.2 D above the invert.
        base, bed = r3((n - 1) * s + d), r3(0.2 * d)
        bedding = depth * (base + depth) + bed * (base + 2 * depth - bed) - n * segment(r, bed + t)
        found, cast, solids = 0.0, 0.0, bedding
        waterproofing = n * 2 * r * (math.pi - math.acos(1 - (bed + t) / r))
    else:
        base = r3((n - 1) * s + 2 * r + 0.4)
        bedding = LAYER * base
        waterproofing = n * 2 * r * (math.pi - math.acos(d / 2 / r))
        if basis == 3:
            # The monolithic cradle from 0.3 m (railway 0.7 m) below the pipes' bottom to the invert.
            found = base * ((0.7 if railway else 0.3) + t) - n * cut
            cast = filler
            solids = bedding + found + cast
        else:
            wc, ws = cradle_width(d), slab_width(d)
            blocks = n * marks.volume(marks.cradle(d, "201")) / 2.01
            # The cradle on each block up to the invert, and the filler down between the blocks (and the
            # lower slabs of type 2).
            cast = n * (wc * t - cut) + filler + (n - 1) * (s - wc) * (t + 0.25)
            slabs = 0.0
            if basis == 2:
                slabs = n * marks.volume(marks.slab(d, "201")) / 2.01
                cast += (n - 1) * (s - ws) * 0.52
            found = 0.0
            solids = bedding + blocks + slabs + cast
    height = depth + d + t
    trench = height * (base + height)
    # The excavation is the trench below the invert: the ground above it the works count over the
    # culvert's section between the slope points, and the rest of the trench up to the crowns is the
    # embankment, backfilled round the pipes but not dug.
    dug = depth * (base + depth)
    return bedding, found, cast, trench - solids - n * math.pi * r * r, waterproofing, dug


# Where each foundation type's quantities stand in the foundation rows: bedding, foundation under the
# links, cast concrete under the links, backfill, waterproofing, excavation.
LINK_FIELDS = {
    ("road", 0): (52, 84, None, 60, 68, 76),
    ("road", 1): (100, 156, 172, 108, 116, 164),
    ("road", 3): (180, 228, 244, 188, 196, 236),
    ("railway", 1): (52, 108, 124, 60, 68, 116),
    ("railway", 2): (132, 196, 212, 140, 148, 204),
    ("railway", 3): (220, 268, 284, 228, 236, 276),
}


def foundation_rows(build, basis, marks):
    railway = build == "railway"
    layout = RAIL_FOUNDATION if railway else ROAD_FOUNDATION
    rows = []
    for d, limits in FILL[build].items():
        if basis not in limits:
            continue
        for n in holes_of(d):
            for fill, suffix in fill_rows(build, d, limits[basis]):
                row = {"HOLES": n, "DIAM": d, "MAXFILL": fill, "WALL": WALL[d],
                       "Q028": r3(n * math.pi / 4 * (outer(d) ** 2 - d * d))}
                values = links_quantities(build, basis, d, n, marks)
                for offset, value in zip(LINK_FIELDS[(build, basis)], values):
                    if offset is not None:
                        row["Q%03d" % offset] = r3(value)
                link = marks.link(build, d, suffix)
                entries = {}
                if basis == 0:
                    # Without foundation the pipe is laid in 1 m sections of one link per line.
                    entries["L100"] = (link, n)
                else:
                    entries["L201"] = (link, 2 * n)
                    entries["L302"] = (link, 3 * n)
                    if railway and basis != 3 or basis == 1:
                        entries["B201"] = (marks.cradle(d, "201"), n)
                        entries["B302"] = (marks.cradle(d, "302"), n)
                    if railway and basis == 2:
                        entries["C201"] = (marks.slab(d, "201"), n)
                        entries["C302"] = (marks.slab(d, "302"), n)
                for name, (mark, count) in entries.items():
                    row["MARK" + name], row["CNT" + name] = mark, count
                # The precast fields: the concrete of the section's blocks per metre of its length.
                fields = PRECAST_FOUNDATION[(build, basis)]
                row["Q%03d" % fields["LINKS"]] = r3(n * marks.volume(link))
                for key, name, nominal in (("CRADLE_T", "B", False), ("CRADLE_B", "B", True), ("SLAB_B", "C", True)):
                    if key in fields:
                        # Per metre of the sections themselves (T) or of their nominal lengths (B, 2.0 m
                        # under a 2.01 m section): the blocks under the 2.01 m sections set it.
                        per = n * marks.volume(entries[name + "201"][0]) / (2.0 if nominal else 2.01)
                        row["Q%03d" % fields[key]] = round(per, 6)
                for offset in fields["ZERO"]:
                    row["Q%03d" % offset] = 0.0
                rows.append(row)
    return layout, rows


# Where each foundation type's head quantities stand in the pipe rows: the pit of the head's footing (the
# works add it to the excavation), cast concrete of the head, the head footing, its bedding, the backfill
# and the waterproofing.
HEAD_QUANTITY_FIELDS = {
    ("road", 0): (92, 76, 68, 52, 60, 100),
    ("road", 1): (188, 180, 172, 156, 164, 196),
    ("road", 3): (292, 284, 276, 260, 268, 300),
    ("railway", 1): (100, 92, 84, 68, 76, 108),
    ("railway", 3): (204, 196, 188, 172, 180, 212),
}
# The foundation types whose block specification lists the block under a raised head's link.
HEAD_BLOCK_LISTED = {("road", 1), ("railway", 1), ("railway", 2)}


# The lower footing's top below the invert and the portal's toe over it (0.3 m thick, 0.68 m along the
# pipe: the portal's 0.35 m and 0.33 m beyond), as the cross-section and the long section draw them.
LOWER_FOOTING_TOP = 1.22
TOE_THICKNESS, TOE_LENGTH = 0.3, 0.68


def stepped_footing(row, hb):
    """The cross-section (m²) of a road head footing of foundation type 1 or 3 as the cross-section draws it
    at the row's footing depth Hf, and the part of it above the depth Hb: the upper part from Hb - 0.1
    below the invert, Lc wide there, widening to its outer corner Ld wide at K + 0.1 - the step, then in
    1:1 to the lower footing's top at K; the lower footing from K down to Hf, FOOTLEN wide at its bottom
    and 1:1 sides, so that Ld = 2 (step + Hf - K - 0.1) + FOOTLEN and Lc = Ld - 2 (0.1 + K - step)."""
    k, fl, hf, fs = LOWER_FOOTING_TOP, row["FOOTLEN"], row["FOOTDEPTH"], row["STEPH"]
    ld = 2 * (fs + hf - k - 0.1) + fl
    lc = ld - 2 * (0.1 + k - fs)
    top, corner = hb - 0.1, 0.1 + k - fs
    lower_top = fl + 2 * (hf - k)
    area = ((corner - top) * (lc + ld) / 2 + (k - corner) * (ld + lower_top) / 2 +
            (hf - k) * (lower_top + fl) / 2)
    spread = (ld - lc) / 2 / (corner - top)
    return area, 0.1 * (lc + 0.1 * spread)


def head_quantities(build, head, basis, d, n, marks, entries):
    """The quantities of one head from its row of the foundation type: the footing FOOTLEN across the
    pipe, as long as the head along it (its setback, the portal 0.35 m and the joint, and at a raised head
    the 1.32 m link and its joint), FOOTDEPTH deep below the invert on a 0.1 m bedding; the pit of that
    footing from the invert's level down, with sides of 1:1, dug for the head (the works add it to the
    excavation; the variant's own frost deepening goes below it) and filled back round the footing.
    Returns (the head's excavation, cast concrete, footing, bedding, backfill, waterproofing)."""
    row = next(r for r in head_rows(build, head, basis) if r["DIAM"] == d and r["HOLES"] == n)
    t = WALL[d]
    gap = 0.01 if basis == 0 else 0.03
    if d < 0.999:
        along = row["SETBACK"] + 0.15
    else:
        along = row["SETBACK"] + 0.35 + 0.01 + (1.32 + gap if head else 0.0)
    across, depth = row["FOOTLEN"], row["FOOTDEPTH"]
    hb = foundation_depth(build, basis, d)
    if build == "road" and basis in (1, 3) and d > 0.999:
        # The stepped footing drawn, over the head's length, on its bedding (the lower footing's bottom
        # 0.1 m) and less the portal's toe; the pit holds it below Hb.
        area, above = stepped_footing(row, hb)
        footing = (area - LAYER * across) * along - row["WALLSPAN"] * TOE_THICKNESS * TOE_LENGTH
        held = (area - above) * along
    else:
        footing = across * along * (depth - LAYER - t)
        if "HBLK" in entries and (build, basis) in HEAD_BLOCK_LISTED:
            footing -= marks.concrete({"HBLK": entries["HBLK"]})
        held = across * along * max(0.0, depth - hb)
    rh = row["MOUTH"] / 2 + t
    faces = row["WALLSPAN"] * row["STRUCTH"] - n * math.pi * rh * rh
    if d > 0.999:
        faces += 2 * row["SETBACK"] * row["WINGH"]
    # The pit below the foundation's depth Hb: the ground above it is the pipe's own excavation.
    dug = pit(across, along, max(0.0, depth - hb))
    return (dug, 0.0, footing, LAYER * across * along, dug - held, faces)


def pipe_rows(build, head, marks):
    railway = build == "railway"
    layout = RAIL_PIPE if railway else ROAD_PIPE
    rows = []
    for d in FILL[build]:
        for n in holes_of(d):
            if head not in head_types(build, d, n):
                continue
            row = {"HOLES": n, "DIAM": d}
            entries = {"PORT": (marks.portal(d, n), n if d > 0.999 or n == 1 else 2)}
            if d > 0.999:
                entries["WING"] = (marks.wing(d), 2)
                if d > 1.999 and not railway:
                    entries["PORT2"] = (marks.upper_portal(d), n)
                if head:
                    entries["HLINK"] = (marks.head_link(d), n)
                    entries["WING2"] = (marks.upper_wing(d), 2)
                    entries["HBLK"] = (marks.head_block(d), n)
            elif n == 3:
                entries["PORT2"] = (marks.middle_portal(d), 1)
            for name, (mark, count) in entries.items():
                row["MARK" + name], row["CNT" + name] = mark, count
            # The precast fields of every foundation type (its own places in the row): one head's blocks.
            for (b, basis), fields in PRECAST_PIPE.items():
                if b != build:
                    continue
                def of(*names):
                    return r3(marks.concrete({k: v for k, v in entries.items() if k in names}))
                row["Q%03d" % fields["BLOCKS"]] = of("PORT", "PORT2", "WING", "WING2")
                row["Q%03d" % fields["HLINK"]] = of("HLINK")
                if "HBLK" in fields:
                    row["Q%03d" % fields["HBLK"]] = of("HBLK")
                for offset in fields["ZERO"]:
                    row["Q%03d" % offset] = 0.0
                if basis in FILL[build][d] and head in head_types(build, d, n):
                    values = head_quantities(build, head, basis, d, n, marks, entries)
                    for offset, value in zip(HEAD_QUANTITY_FIELDS[(build, basis)], values):
                        row["Q%03d" % offset] = r3(value)
            rows.append(row)
    return layout, rows


# The step of the head footing on foundations 1 and 3: the cross-section draws the footing's upper part
# widening from under the pipe down to its outer corner 0.1 m + (the step - 0.1) above the lower footing,
# on the lower footing's 1:1 side; a step of 0.1 m puts that corner on the lower footing's top edge, so
# the footing widens downwards to it instead of reaching out in a beak.
FOOTING_STEP = 0.1


def head_rows(build, head, basis):
    railway = build == "railway"
    rows = []
    for d, limits in FILL[build].items():
        if basis not in limits:
            continue
        for n in holes_of(d):
            if head not in head_types(build, d, n):
                continue
            large = d > 0.999
            w, e, s = WALL[d], mouth(d, head), spacing(d)
            width = (n - 1) * s + e + 2 * w  # the row of pipe lines at the head
            centre = r3(width + 0.4 if large else width + 0.2)
            wings = wing_height(d, head)
            # A small pipe's portal holds the 1:1 earth slopes beside it: they reach the ground 0.1 m
            # outside the outer pipe lines.
            portal = r3(centre + 0.6) if large else r3(2 * wings + width + 0.2)
            setback = r3(wing_length(d)) if large else r3(d + 0.25)
            depth = (1.8 if railway else 1.5) + (0.2 if d > 1.999 else 0.0) if large else 1.4
            row = {"HOLES": n, "DIAM": d, "MAXFILL": limits[basis], "WALL": w, "MOUTH": e, "SPACING": s,
                   "BEDLEN": 1.0 if large else 0.6, "FOOTLEN": r3(portal + 0.4), "FOOTDEPTH": r3(depth),
                   "SETBACK": setback, "WINGH": wings,
                   "STRUCTH": r3(wings + 0.4 if large else d + w + 0.5), "WALLSPAN": portal,
                   "CENTREW": centre, "WINGSPREAD": r3(0.5 * setback) if large else 0.0}
            bedding = r3(0.2 * d)
            if basis == 0:
                row.update({"BEDW": r3((n - 1) * s + d), "BEDH": bedding, "STEPH": 0.5, "HBEDH": r3(0.2 * e)})
            elif basis == 3:
                row.update({"CRADLEW": r3(width + 0.4), "CRADLEH": 0.7 if railway else 0.3, "BEDH": bedding,
                            "FILLABOVE": 0.2, "STEPH": FOOTING_STEP})
            else:
                row.update({"BASEW": r3(width + 0.4), "CRADLEW": cradle_width(d), "FILLABOVE": 0.2})
                if basis == 1:
                    row["STEPH"] = FOOTING_STEP
                else:
                    row["SLABW"] = slab_width(d)
            rows.append(row)
    return rows


def pitching(folder):
    """The round pipes' generic pitching rows (make_round_library.generic_pitching) under this series' own
    table descriptions: the zones of the lines of each diameter beside the widest of its road heads of the
    head type (the one it is offered with where it has only one), at half and the whole capacity."""
    def zones(n, d, q, h):
        offered = head_types("road", d, n)
        head = next(r for r in head_rows("road", h if h in offered else offered[0], min(FILL["road"][d]))
                    if r["DIAM"] == d and r["HOLES"] == n)
        width = 2 * head["WINGSPREAD"] + head["CENTREW"]
        return pitching_zones(n, d, outer(d), spacing(d), width, q, CAPACITY[d], head["STRUCTH"])

    own = {"SLOPE0": SLOPE0, "SLOPE1": SLOPE1, "SLOPE3": SLOPE3, "CHANNEL0": CHANNEL0, "CHANNEL1": CHANNEL1,
           "CHANNEL3": CHANNEL3, "ENDING": ENDING, "LAYERS": LAYERS}
    generic_pitching(folder, [1, 2, 3], sorted(CAPACITY), lambda d: CAPACITY[d], zones, own)


def construction(root):
    c = root.child("Круглая 1484", CONSTRUCTION, kind="construction",
                   caption="Круглая железобетонная труба серии 1484")
    marks = Marks()
    for build, guid, name in (("railway", RAILWAY_ROOT, "Железнодорожная"), ("road", ROAD_ROOT, "Автодорожная")):
        bases = [1, 2, 3] if build == "railway" else [0, 1, 3]
        heads = [1] if build == "railway" else [0, 1]
        b = c.child(name, guid)
        foundations = b.child("Фундаменты", LINKS)
        for basis in bases:
            foundations.child(BASIS_NAME[basis], BASIS[basis], *foundation_rows(build, basis, marks))
        pipes = b.child("Трубы у оголовков", PIPES)
        for head in heads:
            guid_h, name_h = HEAD_BRANCH[head]
            pipes.child(name_h, guid_h, *pipe_rows(build, head, marks))
        node = b.child("Оголовки", HEADS)
        for head in heads:
            guid_h, name_h = HEAD_BRANCH[head]
            branch = node.child(name_h, guid_h)
            for basis in bases:
                branch.child(BASIS_NAME[basis], BASIS[basis], HEAD[basis], head_rows(build, head, basis))
    pitching(c)
    c.child("Блоки", BLOCKS, BLOCK_1484, list(marks.blocks.rows.values()))


# The numbers of the root folders this family owns; the other families own ranges of their own.
OWN_NUMBERS = range(20, 30)


def construction_guid(path):
    """The Guid of a construction folder's node.htf, upper case; empty when it has none."""
    try:
        with open(os.path.join(path, "node.htf"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("Guid="):
                    return line[5:].strip().upper()
    except FileNotFoundError:
        pass
    return ""


def own_folders(library):
    """The root folders of Library this generator owns. Stops on a folder of its range that holds another
    construction, and on the construction outside its range."""
    owned = []
    for entry in sorted(os.listdir(library)):
        path = os.path.join(library, entry)
        if not os.path.isdir(path):
            continue
        match = re.match(r"(\d+)-", entry)
        in_range = bool(match) and int(match.group(1)) in OWN_NUMBERS
        guid = construction_guid(path)
        if in_range and guid != CONSTRUCTION:
            sys.exit("%s: a folder of the series 1484 range holds another construction (%s)" % (path, guid))
        if not in_range and guid == CONSTRUCTION:
            sys.exit("%s: the series 1484 pipe outside its folders %02d-%02d" % (
                path, OWN_NUMBERS[0], OWN_NUMBERS[-1]))
        if in_range:
            owned.append(path)
    return owned


def build(library):
    owned = own_folders(library)
    for path in owned:
        shutil.rmtree(path)
    root = Folder(library)
    root.count = OWN_NUMBERS[0] - 1
    construction(root)


if __name__ == "__main__":
    if len(sys.argv) > 2:
        sys.exit("usage: make_round1484_library.py [LIBRARY]")
    target = os.path.abspath(sys.argv[1]) if len(sys.argv) == 2 else INSTALLED
    if not os.path.isdir(target):
        sys.exit("%s: no library folder" % target)
    build(target)
