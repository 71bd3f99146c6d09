#!/usr/bin/env python3
"""Writes the constructions-library source of the round pipes on steep slopes: one construction per kind
(the two kinds get the same rows; they differ in the program only).

One folder per construction, numbered 60 to 69 (data/library/README.md gives each family its range), in
the layout tools/cclc compiles.
The values are sample data of our own, not a standard series. The constructions fix the diameters (1.0,
1.25, 1.5 m), the permissible fill heights by foundation type and road kind (up to 20.0 m), the largest
discharges (2.2, 3.9 and 6.0 m³/s), the chute widths (the diameter, and 3.0 m beside 1.5 m at a raised
inlet head), the chute wall heights offered (0.6 to 1.5 m, of which the catalogue's largest height + 0.2
leaves some), the chute gradients up to 400 ‰ and the wall of 0.12 m of the pipe of 1.0 m. The sizes of
heads, dampeners and blocks are ours, made from the diameter and the wall; every quantity follows from
the blocks a row lists and the cross-section the drawings draw (the foundation, the pipe, the trench or
pit with sides of 1:1), the same in every fill and discharge class whose blocks and sizes are the same.
data/library/README.md ("Culverts on steep slopes") tells which values are fixed and which are ours.

Run it after changing it: python3 scripts/make_steep_library.py [LIBRARY]. It owns the construction
folders numbered 60 to 69 of the library folder (data/library unless LIBRARY names another), replaces
them and touches no other; it stops without writing when a folder of its range holds another construction
or a steep-slope construction lies outside its range.
"""
import math
import os

from make_box_library import entries, main, mark, record
from make_round_library import BLOCK, TITLES, Blocks, Layout, box, cm, cone_ring, r3, ring

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY = os.path.join(os.path.dirname(HERE), "data", "library")

# The two kinds of the round pipe on a steep slope.
KINDS = [("{FDE54800-10FD-4806-8854-FFC74D91B755}", "Круглая труба на крутом склоне"),
         ("{1BAF954F-1BB4-40D7-81C6-2495FA5441A9}", "Круглая труба на крутом склоне (вариант 2)")]

# Library nodes below a construction.
PIPES = "{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}"
CHUTES = "{4BB3E3E7-93DB-4E0A-AB91-A1373C73546C}"
CHUTE_TYPE1 = "{DE08BD74-2643-4043-9881-70AEDFD8BA94}"
SECTIONS = "{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}"
CATALOGUE = "{1E0529F5-B762-428A-8BDA-1E8A7C518D42}"
SUBTABLES = "{48AF665D-F78D-45E6-AE54-06C79FCD232A}"
K_TABLE = "{3C006651-01A7-4016-A6BC-70302DEC71F7}"
G_TABLE = SUBTABLES
WALLS = "{EC52D1AE-C107-4050-A149-65C46A5D3D6F}"
BEDS = "{BE4A13A8-D6FE-4CB1-B228-89703A64C132}"
DAMPENERS = "{2F2C7304-5360-4B34-B5B3-B404989AFF88}"
DAMPENER_TYPE3 = "{0C0D1ADE-83AF-4E2A-B913-7FFC7EF6B755}"
DAMPENER_ROWS = SUBTABLES
HEADS = "{EADDB09B-93FF-4732-8AC5-158B30BA47F6}"
SPECIFICATION = "{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}"
INLET_HEAD = [("{28795155-FF15-4E72-A1E8-76C3CB210184}", "Нормальный"),
              ("{2AB5DCA3-6069-428C-89BE-02EA0C611613}", "Повышенный")]
FOUNDATION = {1: ("{5F782F1F-AA09-4C58-96C8-EAE212637576}", "Сборный фундамент (тип 1)"),
              2: ("{793F6EB4-FC69-4D6A-BC32-1851B845B600}", "Сборный фундамент (тип 2)"),
              3: ("{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}", "Монолитный фундамент")}

# Kinds of a precast block: 1 wing wall, 2 portal, 3 pipe section, 0 any other block.
WING, PORTAL, SECTION, OTHER = 1, 2, 3, 0

# --------------------------------------------------------------------------------------- fixed values

DIAMETERS = [1.0, 1.25, 1.5]
# The permissible fill heights by diameter and foundation type: (road, railway).
FILL = {1.0: {1: (7.0, 6.0), 2: (6.0, 19.0), 3: (7.0, 19.0)},
        1.25: {1: (8.0, 7.0), 2: (19.0, 19.0), 3: (20.0, 19.0)},
        1.5: {1: (9.0, 8.0), 2: (19.0, 19.0), 3: (19.0, 19.0)}}
CAPACITY = {1.0: 2.2, 1.25: 3.9, 1.5: 6.0}
WALL_HEIGHTS = [0.6, 0.9, 1.2, 1.5]
GRADIENTS = [100.0, 200.0, 400.0]
# The walls of the pipes: 0.12 m at 1.0 m is fixed, the others are ours.
WALL = {1.0: 0.12, 1.25: 0.14, 1.5: 0.16}


def chute_widths(d):
    """(chute width, inlet head type) pairs the diameter offers: its own width at a plain head, and 3.0 m
    at a raised head beside 1.5 m."""
    return [(d, 0), (3.0, 1)] if d == 1.5 else [(d, 0)]


def fills(d, basis):
    """The fill classes of a pipe row, rising, the last one at the larger of the two limits."""
    limits = sorted(set(FILL[d][basis]))
    return sorted(set([4.0] + limits))


def discharges(d):
    """The discharge classes of the chute catalogue and the dampener rows, rising to the largest."""
    return [r3(CAPACITY[d] / 2), CAPACITY[d]]


# -------------------------------------------------------------------------------------------- layouts

KEY_FILL = [("DIAM", "d"), ("MAXFILL", "d")]
KEY_Q = [("DIAM", "d"), ("QMAX", "d")]
PIPE = record("DeclivityPipe.htf", 264, KEY_FILL, marks=entries(112, 8), doubles=[96, 104])
CHUTE = record("DeclivityChute.htf", 334, KEY_FILL, marks=entries(144, 10), doubles=[80, 104, 128, 136])
CATALOGUE_ROW = Layout("DeclivityCatalogue.htf", KEY_Q + [("GRADMAX", "d"), ("WIDTH", "d"), ("H1", "d"),
                                                           ("H2", "d"), ("H3", "d"), ("LENGTH", "d")], 64,
                       {"WIDTH": 24, "H1": 32, "LENGTH": 56})
K_ROW = Layout("DeclivityChuteK.htf", [("KEYH", "d"), ("WIDTH", "d"), ("Q016", "d"), ("Q024", "d"),
                                       ("Q032", "d")], 40)
G_ROW = Layout("DeclivityChuteG.htf", [("WIDTH", "d"), ("WALLH", "d"), ("Q016", "d")], 24)
WALL_ROW = Layout("DeclivityChuteWall.htf", [("WIDTH", "d"), ("WALLH", "d"), ("MARK", 15)], 31)
BED_ROW = record("DeclivityChuteBed.htf", 46, [("WIDTH", "d")], marks=[8, 27])
DAMPENER = record("DeclivityDampener.htf", 80, KEY_Q)
DAMPENER_HEAD = Layout("DeclivityDampenerHead.htf", KEY_Q + [("LD", "d"), ("HOUT", "d"), ("H32", "d"),
                                                              ("W0", "d"), ("F", "d"), ("FOOTING", "d")],
                       64, {"LD": 16, "W0": 40, "FOOTING": 56})
DAMPENER_SPEC = record("DeclivityDampenerSpec.htf", 187, KEY_Q, marks=entries(16, 9))
BLOCKS = Layout("DeclivityBlocks.htf", BLOCK.fields, 65, {"SIZE": 15, "CONCRETE": 35, "VOLUME": 45,
                                                           "MASS": 53, "KIND": 61})


# The column titles of this family's own fields in the library window.
TITLES.update({
    "GRADMAX": "Наибольший уклон, ‰", "WIDTH": "Ширина лотка, м", "H1": "Высота 1, м", "H2": "Высота 2, м",
    "H3": "Высота 3, м", "LENGTH": "Допустимая длина лотка, м", "KEYH": "Высота стенки до, м",
    "LD": "Длина гасителя, м", "HOUT": "Высота оголовка, м", "H32": "Высота входа, м",
    "W0": "Ширина гасителя у оголовка, м", "F": "Уширение гасителя, м", "FOOTING": "Глубина фундамента, м",
})


class SteepBlocks(Blocks):
    def write(self, folder):
        folder.child("Блоки", SPECIFICATION, BLOCKS, list(self.rows.values()))


# ------------------------------------------------------------------------------------------------ rows

# The trenches and pits of the quantities have sides of 1:1.
SLOPE = 1.0
# The concrete layer under every foundation and footing, as the cross-section draws it.
LAYER = 0.1


def cradle_segment(r, d):
    """The part of a pipe's outer circle (radius R, bore D) below the invert's level that lies inside the
    straight lines from the foundation's edge to where the circle meets that level: the circular segment
    over the chord from the circle's bottom to that point, on both sides."""
    th = math.acos(d / 2 / r)
    return r * r * (th - math.sin(th))


def foundation_depth(t, basis, second):
    """The foundation's depth below the invert, the concrete layer included: t + 0.1 + b, b 0.26 (type 1),
    0.77 (type 2), 0.3 (monolithic, first kind) or 0.7 (monolithic, second kind)."""
    return t + LAYER + {1: 0.26, 2: 0.77, 3: 0.7 if second else 0.3}[basis]


def cradle_half_block(d, t, width, length):
    """A cradle block under one half of a section, as the cross-section draws it: a slab 0.25 m thick
    under the pipe, 0.01 m below its outer bottom, whose top rises from its outer edge straight to where
    the circle 0.01 m outside the pipe meets the invert's level; its size text the enclosing box."""
    rc = d / 2 + t + 0.01
    area = width / 2 * 0.25 + width / 2 * (t + 0.01) / 2 - cradle_segment(rc, d) / 2
    return box(width / 2, t + 0.26, length)[0], area * length


def prismoid(a, b, h):
    """A pit of base A x B and depth H with sides of 1:SLOPE all round."""
    m = SLOPE
    return h * (a * b + m * h * (a + b) + 4.0 / 3 * m * m * h * h)


def block_concrete(blocks, row, offsets):
    """The concrete of the blocks Row lists at Offsets, each times its count."""
    return sum(blocks.rows[row["MARK%03d" % o]]["VOLUME"] * row["CNT%03d" % o]
               for o in offsets if row.get("CNT%03d" % o, 0) > 0)


def pipe_rows(blocks, d, basis, second):
    """The pipe rows of a foundation type, one per fill class, all alike but the class: the blocks of a
    2.01 m section (entries 112 to 169, the section itself at 169) and of a 3.02 m one (188 to 245, the
    section at 245) and the quantities per metre of pipe from them and the cross-section."""
    t = WALL[d]
    r = d / 2 + t
    outer = 2 * r
    width = r3(outer + 0.4)
    depth = foundation_depth(t, basis, second)
    row = {"DIAM": d, "Q096": t, "Q104": width}
    for first, length in ((112, 2.01), (188, 3.02)):
        dm = cm(length)
        if basis in (1, 2):
            mark(row, first, blocks.add("ФБ%s.%s" % (cm(d), dm), OTHER, cradle_half_block(d, t, width, length)),
                 2)
        mark(row, first + 57, blocks.add("ЗКС%s.%s" % (cm(d), dm), SECTION, ring(d, outer, length)), 1)
    body = {1: 0.0, 2: 0.5 * width,
            3: width * (depth - LAYER - t) + width * t / 2 - cradle_segment(r, d)}[basis]
    blocks_area = block_concrete(blocks, row, entries(112, 4)) / 2.01
    rings = math.pi / 4 * (outer * outer - d * d)
    cradles = blocks_area - rings
    height = depth + d + t
    trench = height * (width + SLOPE * height)
    theta = math.acos(d / 2 / r)
    row.update({
        "Q016": r3(blocks_area),
        "Q024": r3(LAYER * width),
        "Q032": r3(body),
        "Q056": r3(r * (math.pi - 2 * theta)),
        "Q064": r3(math.pi * r),
        "Q072": r3(trench - LAYER * width - body - cradles - math.pi * r * r),
        "Q080": r3(trench),
    })
    return [dict(row, MAXFILL=fill) for fill in fills(d, basis)]


def opening(d, head):
    """The inlet head's opening: the pipe at a plain head, the 1.8 m mouth at a raised one."""
    return d if head == 0 else 1.8


def haunch(d, head):
    """The haunch c136 in the corners of the opening, a quarter of the opening: the facade's 45° haunch
    stays outside the pipe's circle (which needs at most 1 - √2/2 ≈ 0.29 of it) and the plan's wing lines
    end short of the axis (less than half of it)."""
    return r3(0.25 * opening(d, head))


def head_length(d, head):
    """The inlet head's length along the pipe without joint gaps: the wings c80, the portal 0.35 m and
    the head pieces, two of 1.0 m at a plain head, one tapered 1.32 m at a raised one (with 0.01 m
    joints)."""
    return 0.35 + (0.01 + 1.0 + 0.01 + 1.0 if head == 0 else 0.01 + 1.32)


def chute_rows(blocks, d, head, basis):
    """The rows of the inlet head behind the chute, one per fill class of the pipe rows, all alike but the
    class: the head's sizes, its blocks and the quantities of the one head from them."""
    t = WALL[d]
    r = d / 2 + t
    dc = cm(d) if head == 0 else "%s.300" % cm(d)
    c128 = r3(0.35 + 0.1 * d) if head == 0 else r3((3.0 - d) / 2 + 0.35)
    c80 = r3(0.6 + 0.2 * d)
    c88 = r3(d + 2 * t + 0.3)
    c96 = r3(d + 2 * t + 0.5)
    c104 = r3(d + 2 * c128 + 0.4)
    c112 = r3(1.0 + 0.2 * d)
    row = {"DIAM": d, "Q080": c80, "Q088": c88, "Q096": c96, "Q104": c104, "Q112": c112, "Q128": c128,
           "Q136": haunch(d, head)}
    # The end walls (the wings seen from the chute): the entry at 144 names them by the stem the facade
    # writes with "Л" and "П" (its mark less its last four characters); they are counted as the left and
    # the right wall at 201 and 239, c80 long, 0.26 thick and c88 high as the drawings draw them.
    mark(row, 144, "КР%s-Л/П" % dc, 0)
    mark(row, 182, blocks.add("ПЛ%s" % dc, OTHER, box(d + 2 * c128, 0.2, 1.5)), 1)
    mark(row, 201, blocks.add("КР%sЛ" % dc, WING, box(c80, 0.26, c88)), 1)
    mark(row, 220, blocks.add("Б%s" % dc, OTHER, box(d + 2 * c128, 0.4, 0.3)), 1)
    mark(row, 239, blocks.add("КР%sП" % dc, WING, box(c80, 0.26, c88)), 1)
    mark(row, 258, blocks.add("ФБ%s" % dc, OTHER, box(d + 2 * c128, 0.4, 0.6)), 2)
    # The head pieces the long section draws between the portal and the pipe.
    if head == 0:
        mark(row, 277, blocks.add("ЗКС%s.100" % cm(d), SECTION, ring(d, 2 * r, 1.0)), 2)
    else:
        mark(row, 277, blocks.add("ЗКВ%s.132" % cm(d), SECTION, cone_ring(d, 1.8, t, 1.32)), 1)
    along = c80 + head_length(d, head)
    across = c104 + 0.1
    footing = across * along * (c112 - LAYER - t) - block_concrete(blocks, row, [258])
    assert footing > 0, (d, head)
    pit = prismoid(across, along, c112)
    row.update({
        "Q016": r3(block_concrete(blocks, row, entries(144, 9))),
        "Q024": r3(LAYER * across * along),
        "Q032": r3(footing),
        "Q056": r3(2 * c80 * c88 + c104 * c96 - math.pi * r * r),
        "Q064": r3(pit - across * along * c112),
        "Q072": r3(pit),
    })
    return [dict(row, MAXFILL=fill) for fill in fills(d, basis)]


def catalogue_rows():
    """Each diameter's chute widths by discharge and gradient class, rising: the flow depth grows with the
    discharge per metre of width and with a flatter chute, the permitted length shrinks with the
    gradient."""
    rows = []
    for d in DIAMETERS:
        for width, _ in chute_widths(d):
            for q in discharges(d):
                for g in GRADIENTS:
                    depth = r3(0.05 * round(20 * 0.4 * (q / width) ** (2.0 / 3) * (1 + (400 - g) / 2000)))
                    assert depth + 0.05 + 0.2 <= WALL_HEIGHTS[-1] - 0.001, (d, width, q, g)
                    rows.append({"DIAM": d, "QMAX": q, "GRADMAX": g, "WIDTH": width, "H1": depth,
                                 "H2": r3(depth + 0.05), "H3": r3(0.9 * depth), "LENGTH": r3(40 - 0.05 * g)})
    return rows


def all_widths():
    return sorted(set(w for d in DIAMETERS for w, _ in chute_widths(d)))


# The chute's wall blocks: a U section, the walls 0.15 m thick on a floor 0.15 m thick, 2.0 m long.
CHUTE_SIDE = 0.15
CHUTE_BLOCK = 2.0


def chute_section(w, h):
    """The concrete of a metre of the chute's U section of width W and wall height H."""
    return (w + 2 * CHUTE_SIDE) * (h + CHUTE_SIDE) - w * h


def k_rows():
    """Keyed by the wall class, 1.2 (walls below 1.0 m) or 1.5 (higher walls), and the chute width: the
    cast floor between the chute's end blocks (W wide, 1.0 m long as the end blocks, 0.15 m thick as the
    wall blocks' floor) at 16; the two stops across the chute and its walls (W + 0.3 m), 0.4 m along:
    the upper one under the chute's first metre 0.6 m deep at 24, the lower one under the end blocks as
    deep as the wall class at 32."""
    return [{"KEYH": key, "WIDTH": w, "Q016": r3(w * 1.0 * CHUTE_SIDE),
             "Q024": r3((w + 2 * CHUTE_SIDE) * 0.4 * 0.6), "Q032": r3((w + 2 * CHUTE_SIDE) * 0.4 * key)}
            for key in (1.2, 1.5) for w in all_widths()]


def g_rows():
    """By chute width and wall height: the chute's first metre, cast in the wall blocks' section between
    the inlet head and the first block."""
    return [{"WIDTH": w, "WALLH": h, "Q016": r3(chute_section(w, h) * 1.0)} for w in all_widths()
            for h in WALL_HEIGHTS]


def wall_rows(blocks):
    """A chute block 2 m long per width and wall height, of the U section (its size text the enclosing
    box)."""
    return [{"WIDTH": w, "WALLH": h,
             "MARK": blocks.add("ЛБ%s.%s" % (cm(w), cm(h)), OTHER,
                                (box(w + 2 * CHUTE_SIDE, h + CHUTE_SIDE, CHUTE_BLOCK)[0],
                                 chute_section(w, h) * CHUTE_BLOCK))}
            for w in all_widths() for h in WALL_HEIGHTS]


def bed_rows(blocks):
    """The bed under the chute blocks: a slab and a gravel-bed stop per joint."""
    rows = []
    for w in all_widths():
        row = {"WIDTH": w}
        mark(row, 8, blocks.add("ПО%s" % cm(w), OTHER, box(w + 0.5, 0.1, 2.0)), 1)
        mark(row, 27, blocks.add("УП%s" % cm(w), OTHER, box(w + 0.5, 0.3, 0.3)), 1)
        rows.append(row)
    return rows


# The dampener length Ld at half the largest discharge of a diameter; at the largest it is 1 m longer.
DAMPENER_LENGTH = {1.0: 6.0, 1.25: 6.4, 1.5: 6.8}


def dampener_length(d, q):
    return r3(DAMPENER_LENGTH[d] + (1.0 if q == CAPACITY[d] else 0.0))


def dampener_rows(blocks, specification):
    """The quantities of a dampener with its outlet head, from its blocks (the specification row of its
    class) and the sizes of its head row: the floor slabs' width W0 + 0.6 m by the length Ld, the side
    walls WALL_RISE + 0.03 Ld high, the footing under the outlet head's 2.16 m."""
    rows = []
    for spec, head in zip(specification, dampener_head_rows()):
        assert (spec["DIAM"], spec["QMAX"]) == (head["DIAM"], head["QMAX"])
        d, ld = head["DIAM"], head["LD"]
        width = head["W0"] + 0.6
        high = r3(WALL_RISE + FLOOR_GRADIENT * ld)
        floor = 0.25
        # The outlet head's footing, cast from under the floor's layer down to the footing depth.
        footing = width * OUTLET_SETBACK * (head["FOOTING"] - floor - LAYER)
        height = LAYER + floor + high
        pit = prismoid(width, ld, height)
        rows.append({"DIAM": d, "QMAX": head["QMAX"],
                     "Q024": r3(LAYER * width * ld + footing),
                     "Q032": r3(block_concrete(blocks, spec, entries(16, 9))),
                     "Q048": r3(pit - width * ld * height),
                     "Q056": r3(2 * (ld - OUTLET_SETBACK) * high + width * (1.2 * d + 0.5)),
                     "Q072": r3(pit + footing)})
    return rows


def dampener_head_rows():
    rows = []
    for d in DIAMETERS:
        t = WALL[d]
        for q in discharges(d):
            h32 = r3(1.2 * d)
            rows.append({"DIAM": d, "QMAX": q, "LD": dampener_length(d, q), "HOUT": r3(h32 + 2 * t + 0.5),
                         "H32": h32, "W0": r3(d + 1.0), "F": r3(0.3 + 0.1 * q), "FOOTING": r3(1.2 + 0.2 * d)})
    return rows


# The dampener's outlet head stands this far into it; its side walls are jointed every WALL_PIECE after it.
OUTLET_SETBACK = 2.16
WALL_PIECE = 1.98
# The sills: 0.15 m long at a pitch of 0.95 m along the floor, 0.1 m high, leaving 0.15 m at the axis.
SILL_PITCH = 0.95
# The side walls stand 0.7 m above the floor at the head and 0.26 m thick; the floor falls 30 per mille.
WALL_RISE, WALL_THICKNESS, FLOOR_GRADIENT = 0.7, 0.26, 0.03


def sills_a_side(ld):
    """The sills the drawings draw on each side of the axis: one per 0.95 m of floor that ends before the
    dampener's end."""
    n = 0
    while ld - SILL_PITCH * (n + 1) > 0.00001:
        n += 1
    return n


def wall_pieces(ld):
    """The side wall's pieces after the head: (full pieces of 1.98 m, the length of the last, shorter
    one or 0), as the drawings joint the walls."""
    full = 0
    while ld - OUTLET_SETBACK - WALL_PIECE * (full + 1) > 0.00001:
        full += 1
    rest = r3(ld - OUTLET_SETBACK - WALL_PIECE * full)
    return full, rest if rest > 0.00001 else 0.0


def dampener_spec_rows(blocks):
    """The dampener's floor slabs (one per metre), the side wall pieces left and right (full ones of 1.98 m
    and the last, shorter one), the end wall and the sills, as many as its drawings draw."""
    rows = []
    for d in DIAMETERS:
        for q in discharges(d):
            ld = dampener_length(d, q)
            w0 = d + 1.0
            f = r3(0.3 + 0.1 * q)
            high = r3(WALL_RISE + FLOOR_GRADIENT * ld)
            row = {"DIAM": d, "QMAX": q}
            mark(row, 16, blocks.add("ГП%s" % cm(d), OTHER, box(w0 + 0.6, 0.25, 1.0)), int(round(ld)))
            full, rest = wall_pieces(ld)
            piece = "ГС%s.%s.%s" % (cm(d), cm(WALL_PIECE), cm(high))
            if full:
                mark(row, 35, blocks.add(piece + "Л", WING, box(WALL_PIECE, WALL_THICKNESS, high)), full)
                mark(row, 54, blocks.add(piece + "П", WING, box(WALL_PIECE, WALL_THICKNESS, high)), full)
            mark(row, 73, blocks.add("ГЗ%s" % cm(d), PORTAL, box(w0 + 0.6, 0.3, 1.2 * d + 0.5)), 1)
            # The sills run from 0.075 m off the axis to the wall; each is cut from the widest.
            mark(row, 92, blocks.add("ГШ%s.%s" % (cm(d), cm(q)), OTHER, box(w0 / 2 + f - 0.075, 0.1, 0.15)),
                 2 * sills_a_side(ld))
            if rest:
                last = "ГС%s.%s.%s" % (cm(d), cm(rest), cm(high))
                mark(row, 111, blocks.add(last + "Л", WING, box(rest, WALL_THICKNESS, high)), 1)
                mark(row, 130, blocks.add(last + "П", WING, box(rest, WALL_THICKNESS, high)), 1)
            rows.append(row)
    return rows


# ------------------------------------------------------------------------------------------ the tree

def construction(guid, name, second):
    def write(root):
        blocks = SteepBlocks()
        c = root.child(name, guid, kind="construction")

        pipes = c.child("Трубы", PIPES)
        for basis, (fguid, fname) in FOUNDATION.items():
            rows = [row for d in DIAMETERS for row in pipe_rows(blocks, d, basis, second)]
            pipes.child(fname, fguid, PIPE, rows)

        chutes = c.child("Быстротоки", CHUTES)
        type1 = chutes.child("Прямоугольного сечения из сборного ж-б", CHUTE_TYPE1)
        sections = type1.child("Входные оголовки", SECTIONS)
        for head, (hguid, hname) in enumerate(INLET_HEAD):
            branch = sections.child(hname, hguid)
            for basis, (fguid, fname) in FOUNDATION.items():
                rows = [row for d in DIAMETERS if any(h == head for _, h in chute_widths(d))
                        for row in chute_rows(blocks, d, head, basis)]
                branch.child(fname, fguid, CHUTE, rows)
        type1.child("Каталог", CATALOGUE, CATALOGUE_ROW, catalogue_rows())
        sub = type1.child("Объемы лотка", SUBTABLES)
        sub.child("Объемы по высоте", K_TABLE, K_ROW, k_rows())
        sub.child("Объемы по стенке", G_TABLE, G_ROW, g_rows())
        spec = type1.child("Спецификация лотка", SPECIFICATION)
        spec.child("Стенки", WALLS, WALL_ROW, wall_rows(blocks))
        spec.child("Основание", BEDS, BED_ROW, bed_rows(blocks))

        dampeners = c.child("Гасители", DAMPENERS)
        specification = dampener_spec_rows(blocks)
        dampeners.child("Спецификация гасителя", SPECIFICATION, DAMPENER_SPEC, specification)
        type3 = dampeners.child("Гаситель типа 3", DAMPENER_TYPE3)
        type3.child("Гасители", DAMPENER_ROWS, DAMPENER, dampener_rows(blocks, specification))
        type3.child("Оголовки", HEADS, DAMPENER_HEAD, dampener_head_rows())
        type3.child("Спецификация гасителя", SPECIFICATION, DAMPENER_SPEC, specification)

        # The chute's end blocks the element specification adds by wall height, as high as the long section
        # draws them: "200" 1.2 m for walls up to 1.2 m, "201" 1.6 m for higher ones.
        blocks.add("200", OTHER, box(1.0, 0.3, 1.2))
        blocks.add("201", OTHER, box(1.0, 0.3, 1.6))
        blocks.write(c)
    return write


if __name__ == "__main__":
    main(LIBRARY, range(60, 70), {guid for guid, _ in KINDS}, "steep-slope pipes",
         [construction(guid, name, k == 1) for k, (guid, name) in enumerate(KINDS)])
