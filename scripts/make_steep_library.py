#!/usr/bin/env python3
"""Writes the constructions-library source of the round pipes on steep slopes: one construction per kind
(the two kinds get the same rows; they differ in the program only).

One folder per construction, numbered 60 to 69 (data/library/README.md gives each family its range), in
the layout tools/cclc compiles.
The values are plausible sample data of our own, not a standard series. The constructions fix the
diameters (1.0, 1.25, 1.5 m), the permissible fill heights by foundation type and road kind (up to
20.0 m), the largest discharges (2.2, 3.9 and 6.0 m³/s), the chute widths (the diameter, and 3.0 m beside
1.5 m at a raised inlet head), the chute wall heights offered (0.6 to 1.5 m, of which the catalogue's
largest height + 0.2 leaves some), the chute gradients up to 400 ‰ and the wall of 0.12 m of the pipe of
1.0 m. What the drawings need of every row is kept: an inlet head setback above 0.5 m and a positive wing
offset, a positive dampener width at the outlet head, a dampener at least one wall section long (above
2.16 + 1.98 m) and a raised outlet mouth no lower than the pipe. Everything else is made up to look like a
real culvert (sizes and quantities rising with the diameter, the fill and the discharge).
data/library/README.md ("Culverts on steep slopes") tells which values are fixed and which are ours.

Run it after changing it: python3 scripts/make_steep_library.py [LIBRARY]. It owns the construction
folders numbered 60 to 69 of the library folder (data/library unless LIBRARY names another), replaces
them and touches no other; it stops without writing when a folder of its range holds another construction
or a steep-slope construction lies outside its range.
"""
import os

from make_box_library import entries, main, mark, record
from make_round_library import BLOCK, TITLES, Blocks, Layout, box, cm, plausible, r3, ring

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

def pipe_rows(blocks, d, basis):
    """The pipe rows of a foundation type: per-metre quantities, the wall, the foundation width and the
    blocks of a 2.01 m section (entries 112 to 169, the section itself at 169) and of a 3.02 m one (188 to
    245, the section at 245)."""
    t = WALL[d]
    outer = d + 2 * t
    width = r3(outer + 0.4 + 0.2 * (basis - 1))
    rows = []
    for fill in fills(d, basis):
        row = {"DIAM": d, "MAXFILL": fill, "Q096": t, "Q104": width}
        for first, length in ((112, 2.01), (188, 3.02)):
            dm = cm(length)
            if basis in (1, 2):
                mark(row, first, blocks.add("ФБ%s.%s-%d" % (cm(d), dm, basis), OTHER,
                                            box(width, 0.2 + 0.1 * basis, length)), basis)
            if fill > 10.0:
                mark(row, first + 19, blocks.add("ПБ%s.%s" % (cm(d), dm), OTHER, box(outer, 0.1, length)), 1)
            mark(row, first + 57, blocks.add("ЗКС%s.%s" % (cm(d), dm), SECTION, ring(d, outer, length)), 1)
        rows.append(plausible(PIPE, row, r3(d * (1 + fill / 20.0))))
    return rows


def opening(d, head):
    """The inlet head's opening: the pipe at a plain head, the 1.8 m mouth at a raised one."""
    return d if head == 0 else 1.8


def haunch(d, head):
    """The haunch c136 in the corners of the opening, a quarter of the opening: the facade's 45° haunch
    stays outside the pipe's circle (which needs at most 1 - √2/2 ≈ 0.29 of it) and the plan's wing lines
    end short of the axis (less than half of it)."""
    return r3(0.25 * opening(d, head))


def chute_rows(blocks, d, head, basis):
    """The rows of the inlet head behind the chute, one per fill class of the pipe rows."""
    t = WALL[d]
    dc = cm(d) if head == 0 else "%s.300" % cm(d)
    c128 = r3(0.35 + 0.1 * d) if head == 0 else r3((3.0 - d) / 2 + 0.35)
    c80 = r3(0.6 + 0.2 * d)
    c88 = r3(d + 2 * t + 0.3)
    rows = []
    for fill in fills(d, basis):
        row = {"DIAM": d, "MAXFILL": fill, "Q080": c80, "Q088": c88,
               "Q096": r3(d + 2 * t + 0.5), "Q104": r3(d + 2 * c128 + 0.4), "Q112": r3(1.0 + 0.2 * d),
               "Q128": c128, "Q136": haunch(d, head)}
        high = r3(d + 2 * t + 0.5)
        # The end walls (the wings seen from the chute): the entry at 144 names them by the stem the facade
        # writes with "Л" and "П" (its mark less its last four characters); they are counted as the left and
        # the right wall at 201 and 239, c80 long, 0.26 thick and c88 high as the drawings draw them.
        mark(row, 144, "КР%s-Л/П" % dc, 0)
        mark(row, 182, blocks.add("ПЛ%s" % dc, OTHER, box(d + 2 * c128, 0.2, 1.5)), 1)
        mark(row, 201, blocks.add("КР%sЛ" % dc, WING, box(c80, 0.26, c88)), 1)
        mark(row, 220, blocks.add("Б%s" % dc, OTHER, box(d + 2 * c128, 0.4, 0.3)), 1)
        mark(row, 239, blocks.add("КР%sП" % dc, WING, box(c80, 0.26, c88)), 1)
        mark(row, 258, blocks.add("ФБ%s-%d" % (dc, basis), OTHER, box(d + 2 * c128, 0.4, 0.6 + 0.1 * basis)),
             2)
        rows.append(plausible(CHUTE, row, r3(d * (1 + fill / 20.0))))
    return rows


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


def k_rows():
    """Keyed by the wall class, 1.2 (walls up to 1.2 m, which the end block "200" closes) or 1.5 (higher
    walls, "201"), and the chute width."""
    return [{"KEYH": key, "WIDTH": w, "Q016": r3(0.8 * w * key), "Q024": r3(0.15 * w), "Q032": r3(0.3 * key)}
            for key in (1.2, 1.5) for w in all_widths()]


def g_rows():
    return [{"WIDTH": w, "WALLH": h, "Q016": r3(0.2 * (w + 2 * h))} for w in all_widths() for h in WALL_HEIGHTS]


def wall_rows(blocks):
    """A chute block 2 m long per width and wall height."""
    return [{"WIDTH": w, "WALLH": h,
             "MARK": blocks.add("ЛБ%s.%s" % (cm(w), cm(h)), OTHER, box(w + 0.3, h + 0.15, 2.0))}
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


def dampener_rows():
    return [plausible(DAMPENER, {"DIAM": d, "QMAX": q}, r3(d * (1 + q / 6.0)))
            for d in DIAMETERS for q in discharges(d)]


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
            piece = "ГС%s.%s" % (cm(d), cm(WALL_PIECE))
            if full:
                mark(row, 35, blocks.add(piece + "Л", WING, box(WALL_PIECE, WALL_THICKNESS, high)), full)
                mark(row, 54, blocks.add(piece + "П", WING, box(WALL_PIECE, WALL_THICKNESS, high)), full)
            mark(row, 73, blocks.add("ГЗ%s" % cm(d), PORTAL, box(w0 + 0.6, 0.3, 1.2 * d + 0.5)), 1)
            # The sills run from 0.075 m off the axis to the wall; each is cut from the widest.
            mark(row, 92, blocks.add("ГШ%s.%s" % (cm(d), cm(q)), OTHER, box(w0 / 2 + f - 0.075, 0.1, 0.15)),
                 2 * sills_a_side(ld))
            if rest:
                last = "ГС%s.%s" % (cm(d), cm(rest))
                mark(row, 111, blocks.add(last + "Л", WING, box(rest, WALL_THICKNESS, high)), 1)
                mark(row, 130, blocks.add(last + "П", WING, box(rest, WALL_THICKNESS, high)), 1)
            rows.append(row)
    return rows


# ------------------------------------------------------------------------------------------ the tree

def construction(guid, name):
    def write(root):
        blocks = SteepBlocks()
        c = root.child(name, guid, kind="construction")

        pipes = c.child("Трубы", PIPES)
        for basis, (fguid, fname) in FOUNDATION.items():
            rows = [row for d in DIAMETERS for row in pipe_rows(blocks, d, basis)]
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
        type3.child("Гасители", DAMPENER_ROWS, DAMPENER, dampener_rows())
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
         [construction(guid, name) for guid, name in KINDS])
