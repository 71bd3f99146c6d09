#!/usr/bin/env python3
"""Writes the constructions-library source of the corrugated steel pipes: the general construction and
those of series 185, 186, 187 and 114, one folder each, numbered 50 to 54 (the family owns 50 to 59,
data/library/README.md), in the layout tools/cclc compiles, into the installation's library
(data/library), the program registering the classes of all of them.

The values are plausible sample data of our own, not a standard series. The constructions fix, and the
rows follow: the diameters of each construction for both road kinds, one to three pipes, a row reaching
the larger of the two road kinds' permissible fill heights of every diameter, and pitching rows reaching
the largest discharge per pipe of every diameter (over the flow regimes, end forms and road kinds; rock
fill up to its own limit), with the channel pitching's diameters written as the constructions list them,
because those rows are compared exactly. A few rows the constructions' examples rest on are kept: the
series-186 pipe of 2.0 m has 2.5 mm sheets, so its bevelled ends cut the elements 1-1.20.25 to 2-2.20.25;
a single general pipe of 2.0 m has 3 links at a bevelled end; the series-114 pipe of 1.5 m takes 2
fittings per metre. Everything else is ours, made from the diameter and the number of pipes; where the
program divides by a value the value is above 0 (sheets round a ring at least 3, pitching slab counts and
pitches, the P1 reference counts, the album cushion), the far widths of the channel pitching exceed the
near ones, the ГП field's grid length is never 2.7 m, and the sheets of series 187 and 114 rise in
thickness with the fill they carry. data/library/README.md ("Corrugated pipes") says more.

Run it after changing it: python3 scripts/make_corrugated_library.py [LIBRARY]. It owns the
construction folders numbered 50 to 59 of data/library (unless LIBRARY names another library folder),
replaces them and touches no other; it stops without writing when a folder of its range holds another
construction or a corrugated construction lies outside its range.
"""
import math
import os
import sys

from make_box_library import Folder, entries, main, mark, own_folders, plausible, record
from make_round_library import Layout, cm, r3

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


def ring_sheets(d):
    """The sheets round a ring."""
    return 3 + int(d // 1.5)


def bevel_links(d):
    """The links of a bevelled end of one pipe."""
    return 2 if d < 1.75 else 3 if d < 3.25 else 4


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


class Blocks:
    """The elements a construction names, each once, in the order they are first named: mark, size text,
    material, mass (kg; given in t) and kind."""

    def __init__(self):
        self.rows = {}

    def add(self, mark_text, kind, size, mass, material="Ст3"):
        assert mark_text and len(mark_text) <= 15, mark_text
        if mark_text not in self.rows:
            self.rows[mark_text] = {"MARK": mark_text, "SIZE": size, "MATERIAL": material, "MASS": r3(1000.0 * mass),
                                    "KIND": kind}
        return mark_text

    def steel(self, mark_text, d, thickness, length):
        """A corrugated sheet element of a ring of D, Thickness mm, Length m: its mass at 7.85 t/m³ with
        a corrugation allowance of 15 %."""
        mass = max(1.15 * math.pi * d * length * thickness / 1000.0 * 7.85, 0.001)
        return self.add(mark_text, STEEL, "%sх%sх%s" % (cm(d), "%g" % thickness, cm(length)), mass)

    def write(self, folder):
        folder.child("Элементы", BLOCKS, BLOCK, list(self.rows.values()))


# ------------------------------------------------------------------------------------------- pitching

def pitching(c, series):
    """The pitching below a construction: the channel pitching rows by type (every zone's values for
    that type) with the value table of the pitching ending, and the slope pitching rows by end parity and
    type (type 3 without parity) with their endings by soil cohesion."""
    node = c.child("Укрепление", PITCHING)

    def rows(layout, t, fill=None, parity=0):
        out = []
        for n in HOLES:
            for d in series.road:
                q = series.rock[d] if t == 3 else series.capacity[d]
                if q <= 0 or (series is SERIES[S114] and t == 1 and d < 0.8 - 1e-9):
                    continue
                row = {"HOLES": n, "DIAM": d, "QMAX": q}
                if fill:
                    fill(row, n, d)
                out.append(plausible(layout, row, n * (d + 0.5) * (1.0 + 0.1 * parity)))
        return out

    slope = node.child("Откосы", SLOPE)
    for p, (pguid, pname) in enumerate(PARITY):
        branch = slope.child(pname, pguid)
        for t in series.types:
            if t != 3:
                branch.child(PITCHING_TYPE[t][1], PITCHING_TYPE[t][0], SLOPE_ROWS[t],
                             rows(SLOPE_ROWS[t], t, slope_fill(t), p))
    if 3 in series.types:
        slope.child(PITCHING_TYPE[3][1], PITCHING_TYPE[3][0], SLOPE_ROWS[3], rows(SLOPE_ROWS[3], 3))
    ending = slope.child("Окончание", SUBTABLE)
    for k, (guid, name) in enumerate(COHESION):
        def end(row, n, d, k=k):
            row.update({"Q020": r3(1.0 + 0.5 * d), "Q028": r3(0.5 + 0.1 * k + 0.1 * d), "Q036": r3(2.0 + d)})
        ending.child(name, guid, SLOPE_ENDING, rows(SLOPE_ENDING, 0, end))

    channel = node.child("Русло", CHANNEL)
    for t in series.types:
        channel.child(PITCHING_TYPE[t][1], PITCHING_TYPE[t][0], CHANNEL_ROWS[t],
                      rows(CHANNEL_ROWS[t], t))
    values = []
    for key in (1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0, 8.0, 10.0):
        row = {"VALUE": key}
        for n in range(8, 80, 8):
            row["V%03d" % n] = r3(key * (0.1 + 0.02 * (n // 8)))
        values.append(row)
    channel.child("Окончание", SUBTABLE, CHANNEL_VALUES, values)


def slope_fill(t):
    """The plan drawings' demands on a slope row: the far width of the monolithic, P1 and ГП fields above
    the near one, and a ГП field long enough for a block grid of two rows or more (never 2.7 m)."""
    def fill(row, n, d):
        if t == 2:
            row.update({"Q060": r3(n * d + 1.2), "Q068": r3(n * d + 3.6), "Q076": r3(3.9 + 1.2 * round(d))})
        elif t in (0, 1):
            near = 96 if t == 0 else 112
            row["Q%03d" % near] = r3(n * d + 1.0)
            row["Q%03d" % (near + 20)] = r3(n * d + 3.0)
    return fill


# ----------------------------------------------------------------------------------- general and 185

def pairs(row, first, marks_counts):
    """Element entries (15-character mark, int32 count) from First on, 19 bytes each."""
    for j, (text, count) in enumerate(marks_counts):
        mark(row, first + 19 * j, text, count)


def head_rows(layout, series, scale, ring, cushion_at, blocks_at):
    """Head rows of every pipe count and diameter: the sheets round a ring at 12 when Ring (else the
    permissible fill there), an album cushion above 0 at Cushion_at and 2 or 3 head blocks at Blocks_at."""
    rows = []
    for n in HOLES:
        for d in series.road:
            row = {"HOLES": n, "DIAM": d}
            if ring:
                row["SHEETS"] = ring_sheets(d)
            else:
                row["MAXFILL"] = series.fill[d]
            row["Q%03d" % cushion_at] = r3(0.3 + 0.1 * d)
            row["K%03d" % blocks_at] = 2 if d < 2.25 else 3
            rows.append(plausible(layout, row, n * (d + 0.5) * scale))
    return rows


def construction(root, guid, name, caption):
    return root.child(name, guid, kind="construction", caption=caption)


def write_general(root):
    for guid, name, caption in ((GENERAL, "Гофрированная", "Металлическая гофрированная труба"),
                                (S185, "Гофрированная 185", "Металлическая гофрированная труба серии 185")):
        c = construction(root, guid, name, caption)
        blocks = Blocks()
        series = general_tree(c, guid, blocks)
        pitching(c, series)
        blocks.write(c)


def general_tree(c, guid, blocks):
    """The kind nodes of the general construction and of series 185. The general kind keeps the end and
    sheet rows by sheet width (0.91 and 1.17 m) below the parity and foundation nodes; series 185, which
    lays 1.05 m links only, keeps them on those nodes."""
    series = SERIES[guid]
    general = guid == GENERAL
    widths = SHEET_WIDTH if general else [(None, None, 1.05)]
    for k, (kguid, kname) in enumerate(KINDS):
        kind = c.child(kname, kguid)
        scale = 1.0 + 0.15 * k
        pipes = kind.child("Трубы", PIPES)
        for p, (pguid, pname) in enumerate(PARITY):
            if general:
                parity = pipes.child(pname, pguid)
                for wguid, wname, width in widths:
                    parity.child(wname, wguid, END, end_rows(series, blocks, p, width, scale))
            else:
                pipes.child(pname, pguid, END, end_rows(series, blocks, p, 1.05, scale))
        if general:
            foundations = kind.child("Фундаменты", FOUNDATIONS)
            for wguid, wname, width in widths:
                foundations.child(wname, wguid, SHEET, sheet_rows(series, blocks, width, scale))
        else:
            kind.child("Фундаменты", FOUNDATIONS, SHEET, sheet_rows(series, blocks, 1.05, scale))
        kind.child("Оголовки", HEADS, HEAD, head_rows(HEAD, series, scale, True, 60, 140))
    return series


def end_rows(series, blocks, p, width, scale):
    """The end rows of one end parity and sheet width; the count of pair 2 is the links of a bevelled
    end of all pipes (one link per pipe at a vertical end)."""
    rows = []
    for n in HOLES:
        for d in series.road:
            t = sheet_thickness(d)
            fill = series.fill[d]
            row = {"HOLES": n, "DIAM": d, "MAXFILL": fill, "RAILFILL": fill}
            tag = "%s.%s" % (cm(d), cm(width))
            pairs(row, 156, [
                (blocks.steel("ЗТ%s-%d" % (tag, p), d, t, width), n),
                (blocks.add("Б%s" % tag, BOLT, "M20", 0.0004 * d), 8 * n),
                (blocks.steel("ЗС%s-%d" % (tag, p), d, t, width), n * (bevel_links(d) if p else 1)),
                (blocks.add("Г%s" % tag, BOLT, "M20", 0.0001 * d), 8 * n),
                (blocks.add("БС%s" % tag, BOLT, "M20", 0.0005 * d), 8 * n),
                (blocks.add("Ш%s" % tag, BOLT, "20", 0.00005 * d), 8 * n),
                (blocks.add("ГС%s" % tag, BOLT, "M20", 0.0002 * d), 8 * n),
                (blocks.add("П%s" % tag, OTHER, "%sх5" % cm(d), 0.002 * d), n),
                (blocks.add("ЛК%s" % tag, STEEL, "%sх20" % cm(d), 0.01 * d), 2 * n),
                (blocks.add("БЭ%s-1" % cm(d), SCREEN, "%sх150х50" % cm(d + 0.6), 1.2 * d), n),
                (blocks.add("БЭ%s-2" % cm(d), SCREEN, "%sх150х50" % cm(d + 0.6), 1.1 * d), n),
                (blocks.add("БФ%s" % cm(d), SCREEN, "%sх100х40" % cm(d + 1.0), 0.9 * d), 2 * n),
                (blocks.add("БП%s" % cm(d), SCREEN, "%sх50х30" % cm(d + 1.0), 0.4 * d), 2 * n),
                (blocks.add("ЗЭ%s" % cm(d), OTHER, "%sх10" % cm(d), 0.02 * d), n),
                (blocks.add("Г1%s" % cm(d), OTHER, "%sх15" % cm(d), 0.03 * d), n),
            ])
            rows.append(plausible(END, row, n * (d + 0.5) * scale * (1.1 if p else 1.0)))
    return rows


def sheet_rows(series, blocks, width, scale):
    """The middle-part rows of one sheet width: the sheet thickness (mm) at 28 and the elements per link."""
    rows = []
    for n in HOLES:
        for d in series.road:
            t = sheet_thickness(d)
            fill = series.fill[d]
            tag = "%s.%s" % (cm(d), cm(width))
            row = {"HOLES": n, "DIAM": d, "MAXFILL": fill, "RAILFILL": fill, "Q028": t}
            pairs(row, 100, [
                (blocks.steel("ЗВ%s" % tag, d, t, width), ring_sheets(d) * n),
                (blocks.add("Б%s" % tag, BOLT, "M20", 0.0004 * d), 40 * n),
                (blocks.add("БС%s" % tag, BOLT, "M20", 0.0005 * d), 40 * n),
                (blocks.add("Г%s" % tag, BOLT, "M20", 0.0001 * d), 40 * n),
                (blocks.add("ГС%s" % tag, BOLT, "M20", 0.0002 * d), 40 * n),
                (blocks.add("Ш%s" % tag, BOLT, "20", 0.00005 * d), 40 * n),
                (blocks.add("ШП%s" % tag, BOLT, "20", 0.00006 * d), 40 * n),
                (blocks.add("П%s" % tag, OTHER, "%sх5" % cm(d), 0.002 * d), n),
            ])
            rows.append(plausible(SHEET, row, n * (d + 0.5) * scale))
    return rows


# ------------------------------------------------------------------------------------------ series 186

def cut_marks(d, thickness):
    """The four elements cut for a bevelled end of a series-186 pipe of D with sheets of Thickness mm."""
    s = "%d.%d" % (round(d * 10), round(thickness * 10))
    return ["1-1." + s, "1-2." + s, "2-1." + s, "2-2." + s]


def write_186(root):
    c = construction(root, S186, "Гофрированная 186", "Металлическая гофрированная труба серии 186")
    series = SERIES[S186]
    blocks = Blocks()
    for k, (kguid, kname) in enumerate(KINDS):
        kind = c.child(kname, kguid)
        scale = 1.0 + 0.15 * k
        pipes = kind.child("Трубы", PIPES)
        for p, (pguid, pname) in enumerate(PARITY):
            rows = []
            for n in HOLES:
                for d in series.road:
                    t = sheet_thickness(d)
                    fill = series.fill[d]
                    row = {"HOLES": n, "DIAM": d, "MAXFILL": fill, "RAILFILL": fill}
                    tag = "%s.%d" % (cm(d), round(t * 10))
                    pairs(row, 140, [
                        (blocks.steel("ТЛ2%s-%d" % (tag, p), d, t, 1.0), 2 * n),
                        (blocks.steel("ТЛ3%s-%d" % (tag, p), d, t, 1.0), 3 * n),
                        (blocks.add("БМ%s" % cm(d), BOLT, "M16", 0.0003 * d), 12 * n),
                        (blocks.add("Б2%s" % cm(d), BOLT, "M16", 0.0003 * d), 12 * n),
                        (blocks.add("Б3%s" % cm(d), BOLT, "M16", 0.0003 * d), 16 * n),
                        (blocks.add("Г2%s" % cm(d), BOLT, "M16", 0.0001 * d), 12 * n),
                        (blocks.add("Г3%s" % cm(d), BOLT, "M16", 0.0001 * d), 16 * n),
                        (blocks.add("БЭ%s-1" % cm(d), SCREEN, "%sх150х50" % cm(d + 0.6), 1.2 * d), n),
                        (blocks.add("БЭ%s-2" % cm(d), SCREEN, "%sх150х50" % cm(d + 0.6), 1.1 * d), n),
                        (blocks.add("БФ%s" % cm(d), SCREEN, "%sх100х40" % cm(d + 1.0), 0.9 * d), 2 * n),
                        (blocks.add("БП%s" % cm(d), SCREEN, "%sх50х30" % cm(d + 1.0), 0.4 * d), 2 * n),
                        (blocks.add("ЗЭ%s" % cm(d), OTHER, "%sх10" % cm(d), 0.02 * d), n),
                    ])
                    if p:
                        for text in cut_marks(d, t):
                            blocks.steel(text, d, t, 0.5)
                    rows.append(plausible(END186, row, n * (d + 0.5) * scale * (1.1 if p else 1.0)))
            pipes.child(pname, pguid, END186, rows)
        rows = []
        for n in HOLES:
            for d in series.road:
                t = sheet_thickness(d)
                fill = series.fill[d]
                row = {"HOLES": n, "DIAM": d, "MAXFILL": fill, "RAILFILL": fill, "Q028": t}
                tag = "%s.%d" % (cm(d), round(t * 10))
                pairs(row, 108, [
                    (blocks.steel("ЛС2%s" % tag, d, t, 1.0), 2 * n),
                    (blocks.steel("ЛС3%s" % tag, d, t, 1.0), 3 * n),
                    (blocks.add("Б3%s" % cm(d), BOLT, "M16", 0.0003 * d), 24 * n),
                    (blocks.add("Б2%s" % cm(d), BOLT, "M16", 0.0003 * d), 20 * n),
                    (blocks.add("Г3%s" % cm(d), BOLT, "M16", 0.0001 * d), 24 * n),
                    (blocks.add("Г2%s" % cm(d), BOLT, "M16", 0.0001 * d), 20 * n),
                    (blocks.add("Ш3%s" % cm(d), BOLT, "16", 0.00005 * d), 24 * n),
                    (blocks.add("П%s" % cm(d), OTHER, "%sх5" % cm(d), 0.002 * d), n),
                ])
                rows.append(plausible(LINK186, row, n * (d + 0.5) * scale))
        kind.child("Звенья", FOUNDATIONS, LINK186, rows)
        kind.child("Оголовки", HEADS, HEAD186, head_rows(HEAD186, series, scale, True, 60, 132))
    pitching(c, series)
    blocks.write(c)


# --------------------------------------------------------------------------------- series 187 and 114

def sheet_series(d, top):
    """The sheets a pipe of D may take, in rising thickness (mm), each with the fill it carries: the
    last one carries Top (the permissible fill height; 4 m steps when the construction gives none)."""
    thick = [1.5, 2.0] if d < 0.999 else [2.0, 2.5, 3.0] if d < 2.001 else [2.5, 3.0, 3.5]
    if top <= 0:
        return [(t, 4.0 * (k + 1)) for k, t in enumerate(thick)]
    return [(t, top if k == len(thick) - 1 else round(top * (k + 1) / len(thick), 1))
            for k, t in enumerate(thick)]


def sheet_rows_187(layout, series, blocks, diameters, parity, suffix=""):
    rows = []
    for d in diameters:
        for t, fill in sheet_series(d, series.fill[d]):
            tag = "%s.%d%s" % (cm(d), round(t * 10), suffix)
            row = {"DIAM": d, "MAXFILL": fill, "THICK": t,
                   "MIDDLE": blocks.steel("ЗС" + tag, d, t, 1.0),
                   "JOINT": blocks.add("СЭ" + tag, OTHER, "%sх10" % cm(d), 0.01 * d),
                   "ENDLINK": blocks.steel("ЗК%s-%s" % (tag, "СВ"[parity == 0]), d, t, 1.8)}
            if "Q016" in layout.offset:
                row["Q016"] = r3(1.0 + d)
            rows.append(row)
    return rows


def fittings_rows(series, blocks, diameters):
    rows = []
    for n in HOLES:
        for d in diameters:
            row = {"HOLES": n, "DIAM": d}
            pairs(row, 12, [
                (blocks.add("ФТ%s" % cm(d), OTHER, "%sх5" % cm(d), 0.001 * d), 2 if d < 1.501 else 3),
                (blocks.add("БЭ%s-1" % cm(d), SCREEN, "%sх150х50" % cm(d + 0.6), 1.2 * d), n),
                (blocks.add("БЭ%s-2" % cm(d), SCREEN, "%sх150х50" % cm(d + 0.6), 1.1 * d), n),
                (blocks.add("БФ%s" % cm(d), SCREEN, "%sх100х40" % cm(d + 1.0), 0.9 * d), 2 * n),
                (blocks.add("БП%s" % cm(d), SCREEN, "%sх50х30" % cm(d + 1.0), 0.4 * d), 2 * n),
            ])
            rows.append(row)
    return rows


def keyed_rows(layout, series, diameters, scale):
    rows = []
    for n in HOLES:
        for d in diameters:
            rows.append(plausible(layout, {"HOLES": n, "DIAM": d}, n * (d + 0.5) * scale))
    return rows


def write_187(root):
    c = construction(root, S187, "Гофрированная 187", "Металлическая гофрированная труба серии 187")
    series = SERIES[S187]
    blocks = Blocks()
    for k, (kguid, kname) in enumerate(KINDS):
        kind = c.child(kname, kguid)
        scale = 1.0 + 0.15 * k
        pipes = kind.child("Трубы", PIPES)
        for p, (pguid, pname) in enumerate(PARITY):
            pipes.child(pname, pguid, LINK187, keyed_rows(LINK187, series, series.road, scale * (1 + 0.1 * p)))
        kind.child("Ложе", FOUNDATIONS, BED187, keyed_rows(BED187, series, series.road, scale))
        kind.child("Оголовки", HEADS, HEAD187, head_rows(HEAD187, series, scale, False, 56, 128))
    sheets = c.child("Листы", SHEETS)
    foundations = sheets.child("Звенья", FOUNDATIONS)
    for p, (pguid, pname) in enumerate(PARITY):
        foundations.child(pname, pguid, SHEET187, sheet_rows_187(SHEET187, series, blocks, series.road, p))
    sheets.child("Крепёж", FITTINGS, FITTINGS187, fittings_rows(series, blocks, series.road))
    pitching(c, series)
    blocks.write(c)


def write_114(root):
    c = construction(root, S114, "Гофрированная 114", "Металлическая гофрированная труба серии 114")
    series = SERIES[S114]
    blocks = Blocks()
    small = [d for d in series.road if d < 0.999]
    large = [d for d in series.road if d > 0.999]
    # The link, bed, fittings and head rows of profile 3 and of every other profile; profile 3 from 1 m.
    shared = [(PROFILES[1], series.road), (PROFILES[3], large)]
    for k, (kguid, kname) in enumerate(KINDS):
        kind = c.child(kname, kguid)
        scale = 1.0 + 0.15 * k
        pipes = kind.child("Трубы", PIPES)
        for (gguid, gname), diameters in shared:
            profile = pipes.child(gname, gguid)
            for p, (pguid, pname) in enumerate(PARITY):
                profile.child(pname, pguid, LINK187, keyed_rows(LINK187, series, diameters, scale * (1 + 0.1 * p)))
        foundations = kind.child("Ложе", FOUNDATIONS)
        for (gguid, gname), diameters in shared:
            foundations.child(gname, gguid, BED114, keyed_rows(BED114, series, diameters, scale))
        heads = kind.child("Оголовки", HEADS)
        for (gguid, gname), diameters in shared:
            rows = [row for row in head_rows(HEAD114, series, scale, False, 48, 120) if row["DIAM"] in diameters]
            heads.child(gname, gguid, HEAD114, rows)
    sheets = c.child("Листы", SHEETS)
    foundations = sheets.child("Звенья", FOUNDATIONS)
    for g, (gguid, gname) in enumerate(PROFILES):
        profile = foundations.child(gname, gguid)
        for p, (pguid, pname) in enumerate(PARITY):
            profile.child(pname, pguid, SHEET114,
                          sheet_rows_187(SHEET114, series, blocks, small if g == 0 else large, p, "-%d" % g))
    fittings = sheets.child("Крепёж", FITTINGS)
    for (gguid, gname), diameters in shared:
        fittings.child(gname, gguid, FITTINGS187, fittings_rows(series, blocks, diameters))
    pitching(c, series)
    blocks.write(c)


if __name__ == "__main__":
    main(LIBRARY, range(50, 60), {GENERAL, S185, S186, S187, S114}, "corrugated pipes",
         [write_general, write_186, write_187, write_114])
