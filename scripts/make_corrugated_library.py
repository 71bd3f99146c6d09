#!/usr/bin/env python3
"""Writes the constructions-library source of the corrugated steel pipes: the general construction and
those of series 185, 186, 187 and 114, one folder each, numbered 50 to 54 (the family owns 50 to 59,
data/library/README.md), in the layout tools/cclc compiles, into the installation's library
(data/library), the program registering the classes of all of them.

The values are sample data of our own, not a standard series, but every one is made from what its field
means. The constructions fix, and the rows follow: the diameters of each construction for both road
kinds, one to three pipes, a row reaching the larger of the two road kinds' permissible fill heights of
every diameter, and pitching rows reaching the largest discharge per pipe of every diameter (over the
flow regimes, end forms and road kinds; rock fill up to its own limit), with the channel pitching's
diameters written as the constructions list them, because those rows are compared exactly. A few rows
the constructions' examples rest on are kept: the series-186 pipe of 2.0 m has 2.5 mm sheets, so its
bevelled ends cut the elements 1-1.20.25 to 2-2.20.25; a single general pipe of 2.0 m has 3 links at a
bevelled end; the series-114 pipe of 1.5 m takes 2 fittings per metre.

Everything else follows from the pipe (diameter, number of pipes, sheet thickness, corrugation depth)
by the rules of data/library/README.md ("Corrugated pipes"): the pipes' axes lie one outer diameter and
the standard clear gap apart, whatever their number; the heads, beds, cushions and backfills are sized
round the pipe group; the pitching fields are sized round the head and hold their slabs; the quantities
are the volumes, areas and masses of those bodies and of the elements the rows name, and each element
weighs what its steel or concrete weighs. Fields that no lookup reads hold 0.

Run it after changing it: python3 scripts/make_corrugated_library.py [LIBRARY]. It owns the
construction folders numbered 50 to 59 of data/library (unless LIBRARY names another library folder),
replaces them and touches no other; it stops without writing when a folder of its range holds another
construction or a corrugated construction lies outside its range.
"""
import math
import os

from library_source import entries, main, mark, record
from make_round_library import Layout, channel3_row, cm, r3, slope3_row

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY = os.path.join(os.path.dirname(HERE), "data", "library")

GENERAL = "{5C698D49-5F57-419B-B025-D66C55E1262B}"
S185 = "{DE0532B1-6142-4522-8DFD-E1A78246717E}"
S186 = "{CAA69FD5-56E8-4346-9464-C1AB592700EB}"
S187 = "{71E6DE1D-4DAB-4C09-9AA0-5BE07CD1E03C}"
S114 = "{6076AB81-0441-48C7-AFFF-9F26A5928AA6}"

KINDS = [("{DA75C4E2-A5A8-454D-B013-4FA5B98376E5}", "Обычные условия"),
         ("{5E15D9E1-AD34-4C18-BBAA-3E9FFE5E011F}", "Северное исполнение")]
PIPES = "{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}"
FOUNDATIONS = "{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}"
HEADS = "{EADDB09B-93FF-4732-8AC5-158B30BA47F6}"
PARITY = [("{28795155-FF15-4E72-A1E8-76C3CB210184}", "Вертикальный торец"),
          ("{2AB5DCA3-6069-428C-89BE-02EA0C611613}", "Скошенный торец")]
SHEET_WIDTH = [("{39ED6FA2-F333-4C1A-8197-879B13410331}", "Лист 910", 0.91),
               ("{F159CD41-8B24-46FE-BA3C-B4F9295880DB}", "Лист 1170", 1.17)]
SHEETS = "{9AB8F62D-AE94-46EC-A1F2-EA897A8E4ADE}"
FITTINGS = "{BF1F72FF-7E37-4850-82F7-F3C080EF1805}"
PROFILES = [("{9911054A-35A5-48C0-A2E4-A4AAF109D50E}", "68x13"),
            ("{A7BFBF68-1B0F-4277-BE2E-2D3C2D0CD960}", "114x25"),
            ("{B51783F2-E0A7-41CA-A477-B89176260E03}", "125x26"),
            ("{26A70E92-63E7-4064-9F33-C6EFFD29F45C}", "152x50")]
PITCHING = "{42271866-84E4-46F9-8759-07E4FA98C39B}"
SLOPE = "{D16AE33E-122D-4628-A521-580AC50CECCE}"
CHANNEL = "{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}"
SUBTABLE = "{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}"
PITCHING_TYPE = [("{6A3C5E06-2C33-4040-92AE-3AE2AA09C12B}", "Монолитный бетон"),
                 ("{C0AFDD60-5F86-4986-A98A-3115624EE893}", "Плиты П1"),
                 ("{2308F53B-D586-416B-A1B7-B9A5A1F1177C}", "Плиты ГП"),
                 ("{F84FE508-95EE-40A4-80E4-61BDBD400B2A}", "Каменная наброска")]
COHESION = [("{D43AE4A0-50FC-4976-ABEE-798D030A3B16}", "Несвязный грунт"),
            ("{46C09A6F-7160-4D23-AAFC-05E01041788C}", "Связный грунт")]
BLOCKS = "{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}"

HOLES = [1, 2, 3]


# ----------------------------------------------------------------------------------- the constructions

class Series:
    """What a construction offers: its road diameters with their permissible fill heights, the railway
    ones, the largest discharge per pipe of each road diameter over the flow regimes, end forms and road
    kinds (0 when no end form is offered) and the rock-fill limit, and the pitching types it offers."""

    def __init__(self, road, road_fill, rail, rail_fill, capacity, rock, types=(0, 1, 2, 3)):
        assert len(road) == len(road_fill) == len(capacity) == len(rock)
        self.road, self.rail, self.types = road, rail, types
        self.fill = {}
        for d, h in zip(road, road_fill):
            self.fill[d] = h
        for d, h in zip(rail, rail_fill):
            self.fill[d] = max(self.fill[d], h)
        self.capacity = dict(zip(road, capacity))
        self.rock = dict(zip(road, rock))


SERIES = {
    GENERAL: Series([1.0, 1.5, 2.0, 2.5, 3.0, 3.5], [2.5, 10.7, 8.0, 6.7, 6.0, 5.5],
                    [1.0, 1.5, 2.0, 2.5], [2.4, 9.9, 6.9, 5.1],
                    [1.75, 5.0, 10.61, 19.63, 27.54, 30.87], [1.29, 4.0, 4.1, 0, 0, 0]),
    S185: Series([1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 7.5],
                 [2.5, 20.1, 17.6, 14.1, 12.0, 10.8, 9.9, 9.4, 9.0, 8.8, 8.7, 8.7, 8.7, 8.7],
                 [1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0], [4.2, 21.7, 16.9, 13.3, 11.2, 9.8, 8.8, 8.0, 7.3],
                 [1.75, 5.0, 10.6, 19.06, 25.73, 30.87, 35.08] + [0] * 7, [1.29, 4.0, 4.1] + [0] * 11),
    S186: Series([1.0, 1.2, 1.5, 2.0, 2.5], [13.2, 10.6, 8.3, 6.0, 4.7], [1.0, 1.2, 1.5, 2.0], [12.6, 10.0, 7.4, 4.4],
                 [1.75, 2.76, 5.0, 10.6, 18.0], [1.29, 2.76, 4.0, 4.1, 0]),
    S187: Series([0.5, 0.8, 1.0, 1.2, 1.5, 1.8, 2.0, 2.2, 2.5], [15.2, 10.7, 16.0, 13.0, 10.2, 8.4, 7.5, 6.9, 6.1],
                 [1.0, 1.2, 1.5, 1.8, 2.0, 2.2], [4.0, 12.4, 9.5, 7.5, 6.5, 5.7],
                 [0.26, 0.84, 1.75, 2.78, 5.0, 7.73, 10.37, 13.53, 18.0],
                 [0.02, 0.3, 1.0, 2.34, 3.8, 3.9, 4.0, 4.0, 0.0]),
    # Series 114 has one diameter list for both road kinds; "Плиты ГП" is never offered, "Плиты П1" from
    # 0.8 m on.
    S114: Series([0.5, 0.8, 1.0, 1.2, 1.5, 1.8, 2.0, 2.2, 2.5, 2.8, 3.0],
                 [0.0, 0.0, 27.1, 21.65, 16.8, 14.05, 12.8, 11.95, 11.1, 10.55, 10.3], [], [],
                 [0.26, 0.84, 1.75, 2.78, 5.0, 7.73, 10.37, 13.53, 18.0, 23.84, 28.32],
                 [0.02, 0.3, 1.0, 2.34, 3.8, 3.9, 4.0, 4.0, 4.4, 4.6, 5.0], types=(0, 1, 3)),
}


def sheet_thickness(d):
    """The sheet thickness (mm) of a pipe of the general kind, series 185 and 186."""
    if abs(d - 2.0) < 0.001:
        return 2.5
    return 2.0 if d < 1.25 else 2.5 if d < 2.25 else 3.0 if d < 3.75 else 4.0 if d < 5.75 else 5.0


def sheet_series(d, top):
    """The sheets a pipe of D of series 187 and 114 may take, in rising thickness (mm), each with the
    fill it carries: the last one carries Top (the permissible fill height; 4 m steps when the
    construction gives none)."""
    thick = [1.5, 2.0] if d < 0.999 else [2.0, 2.5, 3.0] if d < 2.001 else [2.5, 3.0, 3.5]
    if top <= 0:
        return [(t, 4.0 * (k + 1)) for k, t in enumerate(thick)]
    return [(t, top if k == len(thick) - 1 else round(top * (k + 1) / len(thick), 1))
            for k, t in enumerate(thick)]


def ring_sheets(d):
    """The sheets round a ring."""
    return 3 + int(d // 1.5)


def bevel_links(d):
    """The links of a bevelled end of one pipe of the general kind and series 185."""
    return 2 if d < 1.75 else 3 if d < 3.25 else 4


def bevel_links_186(d):
    """The links of a bevelled end of one pipe of series 186, as its drawings number them."""
    return max(1, min(3, int(round((d - 1.0) / 0.5))))


# ------------------------------------------------------------------------------- sizes of the bodies

# The clear gap between neighbouring pipes (m): their axes lie one outer diameter and this gap apart.
GAP = 1.0
# Steel at 7.85 t/m³, corrugation adding 15 % to a sheet's area; concrete at 2.45 t/m³.
STEEL_DENSITY = 7.85
CORRUGATION_AREA = 1.15
CONCRETE_DENSITY = 2.45
# The slope ratio of the embankment the slope pitching's reference rows are counted on.
SLOPE_RATIO = 1.5


def up_cm(x):
    """X rounded up to the centimetre."""
    return math.ceil(round(x * 100.0, 6)) / 100.0


def corrugation(guid, d, profile=None):
    """The corrugation depth (m) of a pipe of D; series 114 by its profile (1 every profile below
    152x50, 3 the 152x50 profile)."""
    if guid == GENERAL:
        return 0.0325
    if guid == S185:
        return 0.05
    if guid == S186:
        return 0.02
    if guid == S187:
        return 0.0127 if d < 0.999 else 0.026
    if profile == 3:
        return 0.05
    return 0.013 if d < 0.999 else 0.026


def thickest(guid, d):
    """The thickest sheet (m) a pipe of D of the construction takes."""
    if guid in (S187, S114):
        return sheet_series(d, SERIES[guid].fill[d])[-1][0] / 1000.0
    return sheet_thickness(d) / 1000.0


class Group:
    """The pipe group of N pipes of D and the bodies round it (metres):
    - Outer, the outer diameter (D, two walls of the thickest sheet and the corrugation depth); Spacing,
      the distance between neighbouring axes (Outer and the clear gap, up to the centimetre); Width, the
      group's outer width; P, the outermost axis from the centre line;
    - the profiled bed, BedHeight (0.15 D) above the invert, its base with 1:5 sides (BedBase, the
      general kind and 185) or as wide as the backfill (186, 187);
    - the sand backfill, Backfill (0.5 m above the pipe top) high over the pipes, falling 1:5 to its
      edge 4 m beyond the outer pipe side at Edge, then 1:1 to its base BackfillBase;
    - the album gravel-sand cushion, Cushion thick, its bottom Cushion width at least the group's width
      and 0.5 m a side and, with its 1:1 sides, at least as wide as the bed at the top;
    - the head: HeadWidth (the group's width and 0.5 m a side), Blocks cut-off blocks of 1.4 m covering
      it (their joints 0.1 m), the screen block's base Base (0.4 m, at most D/4) below the pipe, its top
      at the pipe's mid-height, its face bevelled back over 0.4 m; the pit under a screen block as wide
      as the head, that under a cement-soil plug the group's width and 1 m a side;
    - the level line inside the pipe at its axis."""

    def __init__(self, guid, n, d, profile=None):
        self.n, self.d = n, d
        self.t = thickest(guid, d)
        self.outer = d + 2 * self.t + corrugation(guid, d, profile)
        self.spacing = up_cm(self.outer + GAP)
        self.width = (n - 1) * self.spacing + self.outer
        self.p = (n - 1) * self.spacing / 2.0
        r = d / 2.0
        self.bed_height = r3(0.15 * d)
        gamma = math.acos((r - self.bed_height) / r)
        self.backfill = r3(d + 0.5)
        self.edge = r3(self.backfill - (4.0 + r) / 5.0)
        self.backfill_base = up_cm(2 * (self.p + r + 4.0 + self.edge))
        self.bed_base = up_cm(2 * (self.p + r * math.sin(gamma) + 5 * self.bed_height))
        self.cushion = r3(0.3 + 0.1 * d)
        wide_bed = self.bed_base if guid in (GENERAL, S185) else 0.0
        self.cushion_width = up_cm(max(self.width + 1.0, wide_bed - 2 * self.cushion))
        self.head_width = up_cm(self.width + 1.0)
        self.blocks = math.ceil((self.head_width - 0.1) / 1.4 - 1e-9)
        self.base = r3(min(0.4, 0.25 * d))
        self.block_height = r3(self.base + d / 2.0)
        self.bevel = 0.4
        self.screen_pit = self.head_width
        self.plug_pit = up_cm(self.width + 2.0)
        self.level = r3(d / 2.0)

    def drawn_fill_area(self, guid):
        """The fill round the pipes above the ground line at the invert (m²), as the cross-section of the
        construction draws it from the head row's stored sizes: the backfill's top flat from the centre
        line over the outer axis (series 114: to the outer pipe side), falling to its edge 4 m beyond the
        outer pipe side, then 1:1 to its base; the profiled bed (none in series 114) lies inside that body
        under the pipes, so the fill holds it, but for series 185, whose backfill steps in 1:1 to the bed
        height and runs over the bed, whose own 1:1 side rises from its narrower base: the ground beside
        the bed below the bed height is no part of either. Less the pipes' outer circles."""
        r = self.d / 2.0
        top = self.p + r if guid == S114 else self.p
        wt, a1, hb = self.backfill_base / 2.0, self.edge, self.bed_height
        half = [(0.0, self.backfill), (top, self.backfill), (wt - a1, a1)]
        if guid == S185:
            wb = self.bed_base / 2.0
            half += [(wt - hb, hb), (wb - hb, hb), (wb, 0.0)]
        else:
            half += [(wt, 0.0)]
        half.append((0.0, 0.0))
        area = 0.0
        for (x1, y1), (x2, y2) in zip(half, half[1:] + half[:1]):
            area += x1 * y2 - x2 * y1
        body = abs(area)  # both halves: twice half the shoelace sum
        return r3(body - self.n * math.pi * (self.outer / 2.0) ** 2)

    def cushion_area(self):
        """The album cushion's cross-section (m²): bottom width and 1:1 sides."""
        return r3((self.cushion_width + self.cushion) * self.cushion)

    def plug_volume(self, length=3.0):
        """The cement-soil plug (m³): Length along the pipe, over the plug pit's width up to 0.5 m above
        the pipes, less the pipes."""
        return r3(length * (self.plug_pit * (self.outer + 0.5) - self.n * math.pi * (self.outer / 2.0) ** 2))


def head_values(g):
    """The head row's values by meaning."""
    return {"level": g.level, "spacing": g.spacing, "outer": g.backfill_base, "bed_base": g.bed_base,
            "cushion_width": g.cushion_width, "cushion": g.cushion, "bed": g.bed_height,
            "edge": g.edge, "rise": r3(g.backfill - g.edge), "head": g.head_width,
            "a2": g.block_height, "a3": g.base, "a4": g.bevel, "a5": g.base, "blocks": g.blocks,
            "screen": g.screen_pit, "plug": g.plug_pit}


# Where each construction's head row keeps those values: (field name, offset); "outer" is the head's
# outer width (the backfill's base), "bed_base" the base of the general kind's 1:5 bed.
HEAD_AT = {
    GENERAL: {"level": 24, "spacing": 36, "bed_base": 44, "cushion_width": 52, "cushion": 60, "bed": 68,
              "outer": 76, "edge": 84, "rise": 92, "head": 100, "a2": 108, "a3": 116, "a4": 124, "a5": 132,
              "blocks": 140, "screen": 144, "plug": 152},
    S186: {"level": 24, "spacing": 36, "outer": 44, "cushion_width": 52, "cushion": 60, "bed": 68, "edge": 76,
           "rise": 84, "head": 92, "a2": 100, "a3": 108, "a4": 116, "a5": 124, "blocks": 132, "screen": 136,
           "plug": 144},
    S187: {"level": 20, "spacing": 32, "outer": 40, "cushion_width": 48, "cushion": 56, "bed": 64, "edge": 72,
           "rise": 80, "head": 88, "a2": 96, "a3": 104, "a4": 112, "a5": 120, "blocks": 128, "screen": 132,
           "plug": 140},
    S114: {"level": 20, "spacing": 32, "cushion_width": 40, "cushion": 48, "outer": 56, "edge": 64, "rise": 72,
           "head": 80, "a2": 88, "a3": 96, "a4": 104, "a5": 112, "blocks": 120, "screen": 124, "plug": 132},
}
HEAD_AT[S185] = HEAD_AT[GENERAL]


def complete(layout, row):
    """Sets the numbers and counts of Row that no lookup reads to 0; every other field is set."""
    for name, kind in layout.fields:
        if name not in row and name not in ("HOLES", "DIAM", "QMAX"):
            assert name[0] in "QK", (layout.structure, name)
            row[name] = 0.0 if name[0] == "Q" else 0
    return row


def field(at, kind="Q"):
    return "%s%03d" % (kind, at)


def head_row(layout, guid, n, d, key, profile=None):
    g = Group(guid, n, d, profile)
    row = dict(key)
    for name, value in head_values(g).items():
        at = HEAD_AT[guid].get(name)
        if at is not None:
            row[field(at, "K" if name == "blocks" else "Q")] = value
    return complete(layout, row)


# --------------------------------------------------------------------------------------------- layouts

KEY = [("HOLES", "i"), ("DIAM", "d")]
KEY_FILL = KEY + [("MAXFILL", "d"), ("RAILFILL", "d")]
KEY_Q = KEY + [("QMAX", "d")]

END = record("GofferedLibEnd.htf", 441, KEY_FILL, marks=entries(156, 15), doubles=[28])
SHEET = record("GofferedLibSheet.htf", 252, KEY_FILL, marks=entries(100, 8), doubles=[28])
HEAD = record("GofferedLibHead.htf", 160, KEY + [("SHEETS", "i")], ints=[140],
              doubles=list(range(36, 140, 8)) + [144, 152])
END186 = record("GofferedLib186End.htf", 368, KEY_FILL, marks=entries(140, 12), doubles=[28])
LINK186 = record("GofferedLib186Link.htf", 260, KEY_FILL, marks=entries(108, 8), doubles=[28])
HEAD186 = record("GofferedLib186Head.htf", 152, KEY + [("SHEETS", "i")], ints=[132],
                 doubles=[24] + list(range(36, 132, 8)) + [136, 144])
LINK187 = record("GofferedLibLink.htf", 108, KEY, doubles=list(range(12, 108, 8)))
BED187 = record("GofferedLib187Bed.htf", 68, KEY, doubles=list(range(12, 68, 8)))
HEAD187 = record("GofferedLib187Head.htf", 148, KEY + [("MAXFILL", "d")], ints=[128],
                 doubles=[20] + list(range(32, 128, 8)) + [132, 140])
SHEET187 = Layout("GofferedLib187Sheet.htf", [("DIAM", "d"), ("MAXFILL", "d"), ("Q016", "d"), ("THICK", "d"),
                                              ("MIDDLE", 15), ("JOINT", 15), ("ENDLINK", 15)], 77,
                  {"THICK": 24, "MIDDLE": 32, "JOINT": 47, "ENDLINK": 62})
FITTINGS187 = record("GofferedLibFittings.htf", 107, KEY, marks=entries(12, 5))
BED114 = record("GofferedLib114Bed.htf", 60, KEY, doubles=list(range(12, 60, 8)))
HEAD114 = record("GofferedLib114Head.htf", 140, KEY + [("MAXFILL", "d")], ints=[120],
                 doubles=[20] + list(range(32, 120, 8)) + [124, 132])
SHEET114 = Layout("GofferedLib114Sheet.htf", [("DIAM", "d"), ("MAXFILL", "d"), ("THICK", "d"),
                                              ("MIDDLE", 15), ("JOINT", 15), ("ENDLINK", 15)], 69,
                  {"THICK": 16, "MIDDLE": 24, "JOINT": 39, "ENDLINK": 54})

# The channel pitching rows by type: each holds the values of all four zones, copied field by field or
# byte range by byte range into the pitching works, so the counts lie where the works read counts.
CHANNEL_ROWS = [
    record("GofferedLibChannel0.htf", 212, KEY_Q),
    record("GofferedLibChannel1.htf", 336, KEY_Q, ints=[44, 64, 84, 144, 280],
           doubles=[20, 28, 48, 56, 68, 76, 88, 96, 104, 112, 120, 128, 148, 156, 176, 184, 192, 200, 208, 216,
                    224, 232, 240, 248, 256, 264, 284, 292, 312, 320, 328]),
    record("GofferedLibChannel2.htf", 532, KEY_Q, ints=[44, 72, 100, 120, 164, 220, 300, 328, 356, 376, 420, 476],
           doubles=[20, 28, 36, 48, 56, 64, 76, 84, 92, 104, 112, 124, 132, 140, 148, 168, 176, 184, 224, 232, 240,
                    268, 276, 284, 304, 312, 320, 332, 340, 348, 360, 368, 380, 388, 396, 404, 424, 432, 440, 480,
                    488, 496, 524]),
    record("GofferedLibChannel3.htf", 84, KEY_Q),
]
CHANNEL_VALUES = Layout("GofferedLibChannelValues.htf",
                        [("VALUE", "d")] + [("V%03d" % n, "d") for n in range(8, 80, 8)], 80)
# The slope pitching rows by type, with the slab counts (int32) where the plan drawings read them.
SLOPE_ROWS = [
    record("GofferedLibSlope0.htf", 180, KEY_Q, ints=[28, 48, 104, 132],
           doubles=[20, 32, 40, 52, 60, 80, 96, 108, 116, 124, 136, 144, 164]),
    record("GofferedLibSlope1.htf", 204, KEY_Q, ints=[120, 148],
           doubles=[20, 40, 68, 88, 112, 124, 132, 140, 152, 160, 180]),
    record("GofferedLibSlope2.htf", 108, KEY_Q),
    record("GofferedLibSlope3.htf", 68, KEY_Q),
]
SLOPE_ENDING = record("GofferedLibSlopeEnding.htf", 44, KEY_Q)
BLOCK = Layout("GofferedLibBlocks.htf", [("MARK", 16), ("SIZE", 24), ("MATERIAL", 18), ("MASS", "d"),
                                         ("KIND", "i")], 70, {"MASS": 58, "KIND": 66})

# Kinds of the elements of the block table.
STEEL, BOLT, SCREEN, OTHER = 1, 2, 3, 0

# Fasteners: their size text and what one weighs (t).
FASTENER = {"bolt20": ("M20", 0.00035), "sbolt20": ("M20", 0.0004), "nut20": ("M20", 0.00006),
            "snut20": ("M20", 0.00008), "washer20": ("20", 0.00002), "spring20": ("20", 0.00001),
            "bolt16": ("M16", 0.0002), "nut16": ("M16", 0.00003), "washer16": ("16", 0.00001),
            "fitting12": ("M12", 0.00015)}


def ring_mass(d, thickness, length):
    """The steel (t) of a corrugated ring of D, Thickness mm and Length m."""
    return CORRUGATION_AREA * math.pi * d * length * thickness / 1000.0 * STEEL_DENSITY


class Blocks:
    """The elements a construction names, each once, in the order they are first named: mark, size text,
    material, mass (kg; given in t) and kind."""

    def __init__(self):
        self.rows = {}
        self.mass = {}

    def add(self, mark_text, kind, size, mass, material="Ст3"):
        assert mark_text and len(mark_text) <= 15, mark_text
        assert mass > 0, mark_text
        if mark_text not in self.rows:
            self.rows[mark_text] = {"MARK": mark_text, "SIZE": size, "MATERIAL": material, "MASS": r3(1000.0 * mass),
                                    "KIND": kind}
            self.mass[mark_text] = r3(1000.0 * mass) / 1000.0
        return mark_text

    def steel(self, mark_text, d, thickness, length, part=1):
        """A corrugated sheet element: a Part of a ring (1 a whole ring, 2 half of it, ...) of D,
        Thickness mm and Length m."""
        return self.add(mark_text, STEEL, "%sх%sх%s" % (cm(d), "%g" % thickness, cm(length)),
                        ring_mass(d, thickness, length) / part)

    def fastener(self, mark_text, what):
        size, mass = FASTENER[what]
        return self.add(mark_text, BOLT, size, mass)

    def concrete(self, mark_text, a, b, c):
        """A concrete screen-block element, a prism of A x B x C m: 2.45 t/m³ of its volume."""
        return self.add(mark_text, SCREEN, "%sх%sх%s" % (cm(a), cm(b), cm(c)), a * b * c * CONCRETE_DENSITY,
                        "Бетон B25")

    def volume(self, mark_text):
        return self.mass[mark_text] / CONCRETE_DENSITY

    def total(self, pairs):
        """The mass (t) of (mark, count) pairs."""
        return sum(self.mass[m] * k for m, k in pairs)

    def write(self, folder):
        folder.child("Элементы", BLOCKS, BLOCK, list(self.rows.values()))


def screen_elements(blocks, g):
    """The screen-block elements of one pipe of a group: the two halves of the screen wall round the
    pipe (its outer diameter and 0.3 m a side wide, 1.5 m high, 0.5 m thick), the two foundation blocks
    and the two cut-off slabs under them."""
    d = g.d
    w = g.outer + 0.6
    return [(blocks.concrete("БЭ%s-1" % cm(d), w, 1.5, 0.5), g.n),
            (blocks.concrete("БЭ%s-2" % cm(d), w, 1.5, 0.5), g.n),
            (blocks.concrete("БФ%s" % cm(d), g.outer + 1.0, 1.0, 0.4), 2 * g.n),
            (blocks.concrete("БП%s" % cm(d), g.outer + 1.0, 0.5, 0.3), 2 * g.n)]


def seal(blocks, mark_text, d, width_mm):
    """A rubber-bitumen seal tape round a pipe of D, Width_mm wide and 5 mm thick, at 1.2 t/m³."""
    return blocks.add(mark_text, OTHER, "%sх%d" % (cm(d), width_mm),
                      math.pi * d * width_mm / 1000.0 * 0.005 * 1.2, "Резина")


def end_quantities(g, screen_volume, end_length, sheets, elements, bolts, spherical):
    """The end part's quantities (t, m², m³): its sheets, other steel, ordinary and spherical bolts,
    anticorrosion coating (both faces), screen-block concrete, the crushed stone under the screen block
    (0.1 m over the head's width and 1.5 m), the waterproofing of the upper half, the soil replaced down
    to 1.5 m under the screen block, the end's concrete collar (0.3 x 0.5 m round the head); for a plug
    end the plug's cement soil, the crushed stone under it, the waterproofing, the soil replaced to 0.5 m
    under it and its collar."""
    coat = 2 * CORRUGATION_AREA * math.pi * g.d * end_length * g.n
    proof = CORRUGATION_AREA * math.pi * g.d / 2.0 * end_length * g.n
    return {"sheets": r3(sheets), "elements": r3(elements), "bolts": r3(bolts), "spherical": r3(spherical),
            "coat": r3(coat), "concrete": r3(screen_volume), "stone": r3(g.head_width * 1.5 * 0.1),
            "proof": r3(proof), "replace": r3(g.head_width * 1.5 * 1.5), "collar": r3(g.head_width * 0.3 * 0.5),
            "plug": g.plug_volume(), "plug_stone": r3(g.plug_pit * 3.0 * 0.1),
            "plug_replace": r3(g.plug_pit * 3.0 * 0.5), "plug_collar": r3(g.plug_pit * 0.3 * 0.5)}


def set_values(row, at, values):
    for name, offset in at.items():
        row[field(offset)] = values[name]


# ------------------------------------------------------------------------------------------- pitching

class Zones:
    """The pitching round a group of N pipes of D of a construction (metres): the slope band Band wide
    (the head's width and at least 1 m a side, whole metres), Height high (0.5 m over the pipe), its
    reference length on a 1:1.5 slope; the inlet channel field 0.3 m from the pipe end, of Rows x 1.0 m
    slabs along (two per metre of D, at least two) and Band / 1.0 m slabs across, the ГП one on the 1.2 m
    grid; the outlet channel field from 0.3 m to a 1 m end row, of slab rows of 1.0 m (three per metre of
    D, at least two), widening 0.25 m a side per metre from Band, the ГП one 1.5 m and rows of 1.2 m
    long; the ending, 3 A long (A = 1.0 + 0.2 D) and as wide as the widest field end; the P1 reference
    count, 2 x (slabs of 1 m beside the head) x (rows of 0.5 m along the reference slope)."""

    def __init__(self, guid, n, d):
        heads = [Group(guid, n, d, 1)] + ([Group(guid, n, d, 3)] if guid == S114 and d > 0.999 else [])
        head = max(h.head_width for h in heads)
        self.band = float(math.ceil(head + 2.05))
        self.height = round(d + 0.5, 2)
        self.slope = self.height * math.sqrt(1 + SLOPE_RATIO ** 2)
        self.reference = 2 * int(self.band - head) * int(self.slope / 0.5 + 1e-9)
        self.rows_in = max(2, math.ceil(2 * d - 1e-9))
        self.inlet = r3(0.3 + self.rows_in * 1.0)
        self.gp_rows_in = max(2, math.ceil(2 * d / 1.2 - 1e-9))
        self.gp_inlet = r3(0.3 + 1.2 * self.gp_rows_in)
        self.gp_band = r3(1.2 * math.ceil(self.band / 1.2 - 1e-9))
        self.rows_out = max(2, math.ceil(3 * d - 1e-9))
        self.outlet = r3(1.3 + self.rows_out * 1.0)
        self.far = r3(self.band + 0.5 * (self.outlet - 1.3))
        self.gp_rows_out = max(2, math.ceil(3 * d / 1.2 - 1e-9))
        self.gp_outlet = r3(1.5 + 1.2 * self.gp_rows_out)
        self.gp_far = r3(self.band + 0.5 * (self.gp_outlet - 1.5))
        self.rock_outlet = r3(1.0 + self.rows_out)
        self.rock_far = r3(self.band + 0.5 * self.rock_outlet)
        self.ending = r3(1.0 + 0.2 * d)
        self.ending_width = max(self.far, self.gp_far)
        self.head = head
        self.plug_stops = math.ceil(self.band / 1.5 - 1e-9)

    def areas(self):
        """The areas (m²) of the inlet field, the slope band, the outlet field (with its end row) and the
        P1 reference slope."""
        outlet = 0.3 * self.band + (self.band + self.far) / 2.0 * (self.outlet - 1.3) + self.far
        return (r3((self.inlet - 0.3) * self.band), r3(self.band * self.slope), r3(outlet),
                r3(0.5 * self.reference))


# U-1 stop blocks: 1.5 x 0.4 x 0.4 m; two beside a screen block, a row across the band at a plug.
STOP = 1.5 * 0.4 * 0.4
# Layers: monolithic concrete 0.08 m, P1 slabs 0.1 m, ГП blocks 0.1 m, crushed stone 0.1 m.
MONOLITHIC, SLAB, STONE = 0.08, 0.1, 0.1
# Rock fill: 0.5 m thick (the thickness the long section draws).
ROCK = 0.5


def slope_row(layout, t, z):
    """A slope pitching row of type T: the inlet channel, the slope bands and the outlet channel."""
    row = {}
    if t == 0:
        row.update({"Q020": z.inlet, "K028": z.rows_in, "Q032": 1.0, "Q040": z.band, "K048": int(z.band),
                    "Q052": 1.0, "Q060": z.band, "Q080": 1.0, "Q088": z.height, "Q096": z.band,
                    "K104": int(z.band), "Q108": 1.0, "Q116": z.far, "Q124": z.outlet, "K132": z.rows_out,
                    "Q136": 1.0, "Q144": z.band, "Q164": 1.0, "Q172": z.height})
    elif t == 1:
        row.update({"Q020": z.inlet, "Q040": z.band, "Q068": z.band, "Q088": 0.5, "Q104": z.height,
                    "Q112": z.band, "K120": z.rows_out, "Q124": 1.0, "Q132": z.far, "Q140": z.outlet,
                    "K148": int(z.band), "Q152": 1.0, "Q160": z.band, "Q180": 0.5, "Q196": z.height})
    elif t == 2:
        row.update({"Q020": z.gp_inlet, "Q028": z.gp_band, "Q036": z.band, "Q052": z.height, "Q060": z.band,
                    "Q068": z.gp_far, "Q076": z.gp_outlet, "Q084": z.band, "Q100": z.height})
    else:
        row.update(slope3_row(*rock_fill(z)))
    return complete(layout, row)


def gp_blocks(length, width):
    """The ГП blocks of a field Length along and Width across on the 1.2 m grid: (ГП1 1.2 x 1.2 m,
    ГП2 2.4 x 1.2 m) counts."""
    along = int(round(length / 1.2))
    across = math.ceil(width / 1.2 - 1e-9)
    return (along % 2) * across, (along // 2) * across


def rock_fill(z):
    """The rock fill in the round pipes' terms (their slope3_row and channel3_row, whose rule the corrugated
    rows follow): the inlet Lr x Wr (the inlet field's length, the band), the outlet from the band at the
    pipe (W0, as wide as the channel there) over Lo to W1, ROCK thick as the long section draws it; and W1."""
    return {"A": z.inlet, "width": z.band, "Lz": z.rock_outlet, "rock": ROCK}, z.rock_far


def channel_row(layout, t, z):
    """A channel pitching row of type T: the quantities of all four zones (the works copy them)."""
    inlet, slope, outlet, reference = z.areas()
    screen_stop = r3(0.3 * 0.6 * z.head)
    plug_stop = r3(0.5 * 0.6 * z.band)
    row = {}
    if t == 0:
        row.update({"Q020": inlet, "Q028": r3(inlet * MONOLITHIC), "Q036": r3(inlet * STONE), "Q044": screen_stop,
                    "Q052": plug_stop, "Q076": slope, "Q084": r3(slope * MONOLITHIC), "Q092": r3(slope * STONE),
                    "Q116": outlet, "Q124": r3(outlet * MONOLITHIC), "Q132": r3(outlet * STONE),
                    "Q140": screen_stop, "Q148": plug_stop, "Q172": slope, "Q180": r3(slope * MONOLITHIC),
                    "Q188": r3(slope * STONE)})
    elif t == 1:
        plates = math.ceil(inlet / 0.5 - 1e-9)
        row.update({"Q020": inlet, "K044": plates, "Q048": r3(plates * 0.5 * SLAB),
                    "K064": 2, "Q068": r3(2 * STOP), "K084": z.plug_stops, "Q088": r3(z.plug_stops * STOP),
                    "Q104": r3(inlet * STONE),
                    "Q120": reference, "K144": z.reference, "Q148": r3(reference * SLAB),
                    "Q184": r3(reference * STONE),
                    "Q200": outlet, "Q216": r3(outlet * STONE), "Q224": r3(2 * STOP),
                    "Q232": r3(z.plug_stops * STOP),
                    "Q256": reference, "K280": z.reference, "Q284": r3(reference * SLAB),
                    "Q320": r3(reference * STONE)})
    elif t == 2:
        small_in, large_in = gp_blocks(z.gp_inlet - 0.3, z.gp_band)
        small_s, large_s = gp_blocks(z.slope, z.band)
        small_out, large_out = gp_blocks(z.gp_outlet - 0.3, z.gp_far)
        gp1, gp2 = 1.2 * 1.2 * SLAB, 2.4 * 1.2 * SLAB
        inlet2 = r3((z.gp_inlet - 0.3) * z.gp_band)
        outlet2 = r3((z.gp_outlet - 0.3) * (z.band + z.gp_far) / 2.0)
        row.update({"Q020": inlet2, "Q132": r3(inlet2 * STONE), "Q140": slope, "Q268": r3(slope * STONE),
                    "Q276": outlet2, "Q388": r3(outlet2 * STONE), "Q396": slope, "Q524": r3(slope * STONE)})
        for at, (count, unit) in ((44, (small_in, gp1)), (72, (large_in, gp2)), (164, (small_s, gp1)),
                                  (220, (large_s, gp2)), (300, (small_out, gp1)), (328, (large_out, gp2)),
                                  (420, (small_s, gp1)), (476, (large_s, gp2))):
            row[field(at, "K")] = count
            row[field(at + 4)] = r3(count * unit)
            row[field(at + 20)] = r3(count * unit * CONCRETE_DENSITY)
        for at, count in ((100, 2), (120, z.plug_stops), (356, 2), (376, z.plug_stops)):
            row[field(at, "K")] = count
            row[field(at + 4)] = r3(count * STOP)
    else:
        row.update(channel3_row(*rock_fill(z)))
    return complete(layout, row)


def pitching(c, guid):
    """The pitching below a construction: the channel pitching rows by type (every zone's values for
    that type) with the value table of the pitching ending, and the slope pitching rows by end parity and
    type (type 3 without parity) with their endings by soil cohesion."""
    series = SERIES[guid]
    node = c.child("Укрепление", PITCHING)

    def rows(make, t):
        out = []
        for n in HOLES:
            for d in series.road:
                q = series.rock[d] if t == 3 else series.capacity[d]
                if q <= 0 or (guid == S114 and t == 1 and d < 0.8 - 1e-9):
                    continue
                row = make(Zones(guid, n, d))
                row.update({"HOLES": n, "DIAM": d, "QMAX": q})
                out.append(row)
        return out

    slope = node.child("Откосы", SLOPE)
    for pguid, pname in PARITY:
        branch = slope.child(pname, pguid)
        for t in series.types:
            if t != 3:
                branch.child(PITCHING_TYPE[t][1], PITCHING_TYPE[t][0], SLOPE_ROWS[t],
                             rows(lambda z, t=t: slope_row(SLOPE_ROWS[t], t, z), t))
    if 3 in series.types:
        slope.child(PITCHING_TYPE[3][1], PITCHING_TYPE[3][0], SLOPE_ROWS[3],
                    rows(lambda z: slope_row(SLOPE_ROWS[3], 3, z), 3))
    ending = slope.child("Окончание", SUBTABLE)
    for k, (cguid, cname) in enumerate(COHESION):
        # A cohesive soil keeps a longer bottom (B) under the same top.
        def end(z, k=k):
            return complete(SLOPE_ENDING, {"Q020": z.ending, "Q028": r3(0.5 * z.ending + 0.1 * k),
                                           "Q036": z.ending_width})
        ending.child(cname, cguid, SLOPE_ENDING, rows(end, 0))

    channel = node.child("Русло", CHANNEL)
    for t in series.types:
        channel.child(PITCHING_TYPE[t][1], PITCHING_TYPE[t][0], CHANNEL_ROWS[t],
                      rows(lambda z, t=t: channel_row(CHANNEL_ROWS[t], t, z), t))
    # The ending's quantities per metre of its width, keyed by A: its surface (3 A and 10 % for the
    # slopes), the concrete (0.08 m) and the crushed stone (0.1 m) on it; no gravel, geotextile or
    # reinforcement.
    values = []
    for key in (1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0, 8.0, 10.0):
        surface = r3(3.3 * key)
        row = {"VALUE": key, "V008": r3(MONOLITHIC * surface), "V016": surface, "V024": r3(STONE * surface)}
        for n in range(32, 80, 8):
            row["V%03d" % n] = 0.0
        values.append(row)
    channel.child("Окончание", SUBTABLE, CHANNEL_VALUES, values)


# ----------------------------------------------------------------------------------- general and 185

def pairs(row, first, marks_counts):
    """Element entries (15-character mark, int32 count) from First on, 19 bytes each."""
    for j, (text, count) in enumerate(marks_counts):
        mark(row, first + 19 * j, text, count)


def head_rows(layout, guid, ring):
    """Head rows of every pipe count and diameter: the sheets round a ring at 12 when Ring (else the
    permissible fill there)."""
    series = SERIES[guid]
    rows = []
    for n in HOLES:
        for d in series.road:
            key = {"HOLES": n, "DIAM": d}
            if ring:
                key["SHEETS"] = ring_sheets(d)
            else:
                key["MAXFILL"] = series.fill[d]
            rows.append(head_row(layout, guid, n, d, key))
    return rows


def construction(root, guid, name, caption):
    return root.child(name, guid, kind="construction", caption=caption)


def write_general(root):
    for guid, name, caption in ((GENERAL, "Гофрированная", "Металлическая гофрированная труба"),
                                (S185, "Гофрированная 185", "Металлическая гофрированная труба серии 185")):
        c = construction(root, guid, name, caption)
        blocks = Blocks()
        general_tree(c, guid, blocks)
        pitching(c, guid)
        blocks.write(c)


def general_tree(c, guid, blocks):
    """The kind nodes of the general construction and of series 185. The general kind keeps the end and
    sheet rows by sheet width (0.91 and 1.17 m) below the parity and foundation nodes; series 185, which
    lays 1.05 m links only, keeps them on those nodes. Both kinds hold the same sizes."""
    series = SERIES[guid]
    general = guid == GENERAL
    widths = SHEET_WIDTH if general else [(None, None, 1.05)]
    for kguid, kname in KINDS:
        kind = c.child(kname, kguid)
        pipes = kind.child("Трубы", PIPES)
        for p, (pguid, pname) in enumerate(PARITY):
            if general:
                parity = pipes.child(pname, pguid)
                for wguid, wname, width in widths:
                    parity.child(wname, wguid, END, end_rows(guid, blocks, p, width))
            else:
                pipes.child(pname, pguid, END, end_rows(guid, blocks, p, 1.05))
        if general:
            foundations = kind.child("Фундаменты", FOUNDATIONS)
            for wguid, wname, width in widths:
                foundations.child(wname, wguid, SHEET, sheet_rows(guid, blocks, width))
        else:
            kind.child("Фундаменты", FOUNDATIONS, SHEET, sheet_rows(guid, blocks, 1.05))
        kind.child("Оголовки", HEADS, HEAD, head_rows(HEAD, guid, True))
    return series


END_AT = {"sheets": 36, "elements": 44, "bolts": 52, "spherical": 60, "coat": 68, "concrete": 76, "stone": 84,
          "proof": 92, "replace": 100, "collar": 108, "plug": 116, "plug_stone": 124, "plug_proof": 132,
          "plug_replace": 140, "plug_collar": 148}


def end_rows(guid, blocks, p, width):
    """The end rows of one end parity and sheet width. An end is one link per pipe (vertical) or the
    links of a bevelled end (pair 2's count, all pipes together); its ring of sheets (pair 0) is one per
    pipe, the link elements (pair 2) whole rings of the sheet width."""
    series = SERIES[guid]
    rows = []
    for n in HOLES:
        for d in series.road:
            g = Group(guid, n, d)
            t = sheet_thickness(d)
            fill = series.fill[d]
            row = {"HOLES": n, "DIAM": d, "MAXFILL": fill, "RAILFILL": fill}
            tag = "%s.%s" % (cm(d), cm(width))
            links = bevel_links(d) if p else 1
            ring = blocks.steel("ЗТ%s-%d" % (tag, p), d, t, width)
            link = blocks.steel("ЗС%s-%d" % (tag, p), d, t, width)
            angle = blocks.add("ЛК%s" % cm(d), STEEL, "%sх75" % cm(d), math.pi * d * 0.0085)
            screen = screen_elements(blocks, g)
            entries_ = [
                (ring, n),
                (blocks.fastener("Б20", "bolt20"), 8 * n),
                (link, n * links),
                (blocks.fastener("Г20", "nut20"), 8 * n),
                (blocks.fastener("БС20", "sbolt20"), 8 * n),
                (blocks.fastener("Ш20", "washer20"), 8 * n),
                (blocks.fastener("ГС20", "snut20"), 8 * n),
                (seal(blocks, "П%s" % cm(d), d, 200), n),
                (angle, 2 * n),
            ] + screen + [
                (seal(blocks, "ЗЭ%s" % cm(d), d, 100), n),
                (seal(blocks, "Г1%s" % cm(d), d, 150), n),
            ]
            pairs(row, 156, entries_)
            screen_volume = sum(blocks.volume(m) * k for m, k in screen)
            q = end_quantities(g, screen_volume, width * links, blocks.total([(ring, n), (link, n * links)]),
                               blocks.total([(angle, 2 * n)]),
                               blocks.total([(entries_[i][0], entries_[i][1]) for i in (1, 3, 5)]),
                               blocks.total([(entries_[i][0], entries_[i][1]) for i in (4, 5, 6)]))
            q["plug_proof"] = q["proof"]
            set_values(row, END_AT, q)
            rows.append(complete(END, row))
    return rows


def middle_quantities(g, guid, sheets, bolts, spherical):
    """The middle part's quantities per metre: sheets, ordinary and spherical bolts (t), coating (both
    faces) and waterproofing of the upper half (m²), the album cushion (m³), and the earthworks of the
    cross-section the construction draws (m³): the trench dug below the ground line at the invert, which
    is the cushion's (its bottom width and 1:1 sides), and the fill above it round the pipes."""
    return {"sheets": r3(sheets), "bolts": r3(bolts), "spherical": r3(spherical),
            "coat": r3(2 * CORRUGATION_AREA * math.pi * g.d * g.n),
            "proof": r3(CORRUGATION_AREA * math.pi * g.d / 2.0 * g.n), "cushion": g.cushion_area(),
            "trench": g.cushion_area(), "backfill": g.drawn_fill_area(guid)}


SHEET_AT = {"sheets": 36, "bolts": 44, "spherical": 52, "coat": 60, "proof": 68, "cushion": 76, "trench": 84,
            "backfill": 92}


def sheet_rows(guid, blocks, width):
    """The middle-part rows of one sheet width: the sheet thickness (mm) at 28, the quantities per metre
    and the elements per link (the ring's sheets each its part of the ring)."""
    series = SERIES[guid]
    rows = []
    for n in HOLES:
        for d in series.road:
            g = Group(guid, n, d)
            t = sheet_thickness(d)
            fill = series.fill[d]
            tag = "%s.%s" % (cm(d), cm(width))
            row = {"HOLES": n, "DIAM": d, "MAXFILL": fill, "RAILFILL": fill, "Q028": t}
            sheets = ring_sheets(d)
            entries_ = [
                (blocks.steel("ЗВ%s" % tag, d, t, width, sheets), sheets * n),
                (blocks.fastener("Б20", "bolt20"), 40 * n),
                (blocks.fastener("БС20", "sbolt20"), 40 * n),
                (blocks.fastener("Г20", "nut20"), 40 * n),
                (blocks.fastener("ГС20", "snut20"), 40 * n),
                (blocks.fastener("Ш20", "washer20"), 40 * n),
                (blocks.fastener("ШП20", "spring20"), 40 * n),
                (seal(blocks, "П%s" % cm(d), d, 200), n),
            ]
            pairs(row, 100, entries_)
            per = lambda idx: blocks.total([(entries_[i][0], entries_[i][1]) for i in idx]) / width
            set_values(row, SHEET_AT, middle_quantities(g, guid, per([0]), per([1, 3, 5, 6]), per([2, 4])))
            rows.append(complete(SHEET, row))
    return rows


# ------------------------------------------------------------------------------------------ series 186

def cut_marks(d, thickness):
    """The four elements cut for a bevelled end of a series-186 pipe of D with sheets of Thickness mm."""
    s = "%d.%d" % (round(d * 10), round(thickness * 10))
    return ["1-1." + s, "1-2." + s, "2-1." + s, "2-2." + s]


END186_AT = {"sheets2": 36, "sheets3": 44, "bolts2": 52, "bolts3": 60, "coat": 68, "concrete": 76, "stone": 84,
             "proof": 92, "replace": 100, "plug": 108, "plug_stone": 116, "plug_proof": 124, "plug_replace": 132}
LINK186_AT = {"sheets2": 36, "bolts2": 44, "sheets3": 52, "bolts3": 60, "coat": 68, "proof": 76, "cushion": 84,
              "trench": 92, "backfill": 100}


def write_186(root):
    guid = S186
    c = construction(root, guid, "Гофрированная 186", "Металлическая гофрированная труба серии 186")
    series = SERIES[guid]
    blocks = Blocks()
    for kguid, kname in KINDS:
        kind = c.child(kname, kguid)
        pipes = kind.child("Трубы", PIPES)
        for p, (pguid, pname) in enumerate(PARITY):
            rows = []
            for n in HOLES:
                for d in series.road:
                    g = Group(guid, n, d)
                    t = sheet_thickness(d)
                    fill = series.fill[d]
                    links = bevel_links_186(d) if p else 1
                    row = {"HOLES": n, "DIAM": d, "MAXFILL": fill, "RAILFILL": fill}
                    tag = "%s.%d" % (cm(d), round(t * 10))
                    screen = screen_elements(blocks, g)
                    entries_ = [
                        (blocks.steel("ТЛ2%s-%d" % (tag, p), d, t, 1.0, 2), 2 * n * links),
                        (blocks.steel("ТЛ3%s-%d" % (tag, p), d, t, 1.0, 3), 3 * n * links),
                        (blocks.fastener("БМ16", "bolt16"), 12 * n),
                        (blocks.fastener("Б16", "bolt16"), 12 * n),
                        (blocks.fastener("Б16", "bolt16"), 16 * n),
                        (blocks.fastener("Г16", "nut16"), 12 * n),
                        (blocks.fastener("Г16", "nut16"), 16 * n),
                    ] + screen + [(seal(blocks, "ЗЭ%s" % cm(d), d, 100), n)]
                    pairs(row, 140, entries_)
                    if p:
                        for text in cut_marks(d, t):
                            blocks.steel(text, d, t, 0.5, 2)
                    tot = lambda idx: blocks.total([(entries_[i][0], entries_[i][1]) for i in idx])
                    q = end_quantities(g, sum(blocks.volume(m) * k for m, k in screen), 1.0 * links, 0, 0, 0, 0)
                    q.update({"sheets2": r3(tot([0])), "sheets3": r3(tot([1])), "bolts2": r3(tot([2, 3, 5])),
                              "bolts3": r3(tot([2, 4, 6])), "plug_proof": q["proof"]})
                    set_values(row, END186_AT, q)
                    rows.append(complete(END186, row))
            pipes.child(pname, pguid, END186, rows)
        rows = []
        for n in HOLES:
            for d in series.road:
                g = Group(guid, n, d)
                t = sheet_thickness(d)
                fill = series.fill[d]
                row = {"HOLES": n, "DIAM": d, "MAXFILL": fill, "RAILFILL": fill, "Q028": t}
                tag = "%s.%d" % (cm(d), round(t * 10))
                entries_ = [
                    (blocks.steel("ЛС2%s" % tag, d, t, 1.0, 2), 2 * n),
                    (blocks.steel("ЛС3%s" % tag, d, t, 1.0, 3), 3 * n),
                    (blocks.fastener("Б16", "bolt16"), 24 * n),
                    (blocks.fastener("Б16", "bolt16"), 20 * n),
                    (blocks.fastener("Г16", "nut16"), 24 * n),
                    (blocks.fastener("Г16", "nut16"), 20 * n),
                    (blocks.fastener("Ш16", "washer16"), 24 * n),
                    (seal(blocks, "П%s" % cm(d), d, 200), n),
                ]
                pairs(row, 108, entries_)
                tot = lambda idx: blocks.total([(entries_[i][0], entries_[i][1]) for i in idx])
                q = middle_quantities(g, guid, 0, 0, 0)
                q.update({"sheets2": r3(tot([0])), "bolts2": r3(tot([3, 5])), "sheets3": r3(tot([1])),
                          "bolts3": r3(tot([2, 4, 6]))})
                set_values(row, LINK186_AT, q)
                rows.append(complete(LINK186, row))
        kind.child("Звенья", FOUNDATIONS, LINK186, rows)
        kind.child("Оголовки", HEADS, HEAD186, head_rows(HEAD186, guid, True))
    pitching(c, guid)
    blocks.write(c)


# --------------------------------------------------------------------------------- series 187 and 114

def sheet_rows_187(layout, guid, blocks, diameters, parity, suffix=""):
    """The sheets of each diameter: the middle link's and the end link's elements weigh one metre of
    their ring (the variant scales them by the link's length and puts the length in decimetres in place
    of their marks' last character "0"), the joint element a coupling band."""
    series = SERIES[guid]
    rows = []
    for d in diameters:
        for t, fill in sheet_series(d, series.fill[d]):
            tag = "%s.%d%s" % (cm(d), round(t * 10), suffix)
            row = {"DIAM": d, "MAXFILL": fill, "THICK": t,
                   "MIDDLE": blocks.steel("ЗС%s-0" % tag, d, t, 1.0),
                   "JOINT": blocks.add("СЭ" + tag, STEEL, "%sх25" % cm(d), ring_mass(d, t, 0.25)),
                   "ENDLINK": blocks.steel("ЗК%s%s-0" % (tag, "СВ"[parity == 0]), d, t, 1.0)}
            if "Q016" in layout.offset:
                row["Q016"] = r3(1.0 + d)
            rows.append(row)
    return rows


def fittings_rows(guid, blocks, diameters, profile=1):
    rows = []
    for n in HOLES:
        for d in diameters:
            g = Group(guid, n, d, profile)
            row = {"HOLES": n, "DIAM": d}
            pairs(row, 12, [(blocks.fastener("ФТ12", "fitting12"), 2 if d < 1.501 else 3)]
                  + screen_elements(blocks, g))
            rows.append(row)
    return rows


LINK187_AT = {"concrete": 12, "replace": 20, "dig": 28, "stone": 36, "cushion": 44, "backfill": 52,
              "plug_concrete": 68, "plug": 76, "plug_stone": 84, "plug_cushion": 92, "plug_backfill": 100}


def link_rows(guid, diameters, blocks, profile=1):
    """The pipe-end quantities of series 187 and 114 (m³): a screen-block end's concrete, the soil
    replaced down to 1.5 m under it, the pit dug for it (the head's width, 2 m along, 1.5 m deep), the
    crushed stone under it, the cushion and backfill of the 1.5 m it takes; a plug end's plug and the
    soil replaced under it, the crushed stone, the cushion and backfill of its 3 m (no concrete)."""
    rows = []
    for n in HOLES:
        for d in diameters:
            g = Group(guid, n, d, profile)
            screen = screen_elements(blocks, g)
            concrete = sum(blocks.volume(m) * k for m, k in screen)
            q = end_quantities(g, concrete, 1.5, 0, 0, 0, 0)
            backfill = g.drawn_fill_area(guid)
            values = {"concrete": q["concrete"], "replace": q["replace"], "dig": r3(g.head_width * 2.0 * 1.5),
                      "stone": q["stone"], "cushion": r3(1.5 * g.cushion_area()), "backfill": r3(1.5 * backfill),
                      "plug_concrete": 0.0, "plug": r3(q["plug"] + q["plug_replace"]), "plug_stone": q["plug_stone"],
                      "plug_cushion": r3(3.0 * g.cushion_area()), "plug_backfill": r3(3.0 * backfill)}
            row = {"HOLES": n, "DIAM": d}
            set_values(row, LINK187_AT, values)
            rows.append(complete(LINK187, row))
    return rows


def bed_rows(layout, at, guid, diameters, profile=1):
    """The middle part's quantities per metre of series 187 and 114, from the cross-section drawn: the
    trench dug below the ground line at the invert (the cushion's, its bottom width and 1:1 sides), the
    fill round the pipes above it (series 187 with its bed), the cushion, the waterproofing of the upper
    half (m²); no crushed stone or concrete."""
    rows = []
    for n in HOLES:
        for d in diameters:
            g = Group(guid, n, d, profile)
            q = middle_quantities(g, guid, 0, 0, 0)
            row = {"HOLES": n, "DIAM": d}
            set_values(row, at, {name: q[name] for name in at})
            rows.append(complete(layout, row))
    return rows


def write_187(root):
    guid = S187
    c = construction(root, guid, "Гофрированная 187", "Металлическая гофрированная труба серии 187")
    series = SERIES[guid]
    blocks = Blocks()
    for kguid, kname in KINDS:
        kind = c.child(kname, kguid)
        pipes = kind.child("Трубы", PIPES)
        for pguid, pname in PARITY:
            pipes.child(pname, pguid, LINK187, link_rows(guid, series.road, blocks))
        kind.child("Ложе", FOUNDATIONS, BED187,
                   bed_rows(BED187, {"trench": 12, "backfill": 20, "cushion": 28, "proof": 52}, guid, series.road))
        kind.child("Оголовки", HEADS, HEAD187, head_rows(HEAD187, guid, False))
    sheets = c.child("Листы", SHEETS)
    foundations = sheets.child("Звенья", FOUNDATIONS)
    for p, (pguid, pname) in enumerate(PARITY):
        foundations.child(pname, pguid, SHEET187, sheet_rows_187(SHEET187, guid, blocks, series.road, p))
    sheets.child("Крепёж", FITTINGS, FITTINGS187, fittings_rows(guid, blocks, series.road))
    pitching(c, guid)
    blocks.write(c)


def write_114(root):
    guid = S114
    c = construction(root, guid, "Гофрированная 114", "Металлическая гофрированная труба серии 114")
    series = SERIES[guid]
    blocks = Blocks()
    small = [d for d in series.road if d < 0.999]
    large = [d for d in series.road if d > 0.999]
    # The link, bed, fittings and head rows of profile 3 and of every other profile; profile 3 from 1 m.
    shared = [(1, PROFILES[1], series.road), (3, PROFILES[3], large)]
    for kguid, kname in KINDS:
        kind = c.child(kname, kguid)
        pipes = kind.child("Трубы", PIPES)
        for profile, (gguid, gname), diameters in shared:
            node = pipes.child(gname, gguid)
            for pguid, pname in PARITY:
                node.child(pname, pguid, LINK187, link_rows(guid, diameters, blocks, profile))
        foundations = kind.child("Ложе", FOUNDATIONS)
        for profile, (gguid, gname), diameters in shared:
            foundations.child(gname, gguid, BED114,
                              bed_rows(BED114, {"trench": 12, "backfill": 20, "cushion": 28, "proof": 44}, guid,
                                       diameters, profile))
        heads = kind.child("Оголовки", HEADS)
        for profile, (gguid, gname), diameters in shared:
            rows = [head_row(HEAD114, guid, n, d, {"HOLES": n, "DIAM": d, "MAXFILL": series.fill[d]}, profile)
                    for n in HOLES for d in diameters]
            heads.child(gname, gguid, HEAD114, rows)
    sheets = c.child("Листы", SHEETS)
    foundations = sheets.child("Звенья", FOUNDATIONS)
    for g, (gguid, gname) in enumerate(PROFILES):
        profile = foundations.child(gname, gguid)
        for p, (pguid, pname) in enumerate(PARITY):
            profile.child(pname, pguid, SHEET114,
                          sheet_rows_187(SHEET114, guid, blocks, small if g == 0 else large, p, "-%d" % g))
    fittings = sheets.child("Крепёж", FITTINGS)
    for profile, (gguid, gname), diameters in shared:
        fittings.child(gname, gguid, FITTINGS187, fittings_rows(guid, blocks, diameters, profile))
    pitching(c, guid)
    blocks.write(c)


if __name__ == "__main__":
    main(LIBRARY, range(50, 60), {GENERAL, S185, S186, S187, S114}, "corrugated pipes",
         [write_general, write_186, write_187, write_114])
