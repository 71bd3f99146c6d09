#!/usr/bin/env python3
"""Writes the constructions-library source of the round reinforced-concrete pipes.

One folder per construction, in the layout tools/cclc compiles (data/library/README.md), into
data/library, the installation's library, whose classes the program registers: the standard pipe in its
normal, railway and 2175 kinds, the nine long-length kinds and the pipe without foundation.
Every value comes from its meaning: the diameters, fill limits, capacities and outer diameters are
those the constructions offer; the sizes of heads, beds and blocks follow the rules below (the line
spacing clears the widest head link, blocks are as long and wide as what they carry); every quantity
is worked out from the blocks a row lists or from the widths and depths of its foundation and heads,
and the pitching from the zones its drawings draw. data/library/README.md ("Round pipes") states the
rule of each field.

Run it after changing it: python3 scripts/make_round_library.py [LIBRARY]. It owns the construction
folders numbered 01 to 19 of the library folder (data/library unless LIBRARY names another): it replaces
them and never touches another family's folders (data/library/README.md gives each family its range), and
it removes data/library-round, where the pipes waited until their classes were registered. It stops
without writing when a folder of its range holds a construction that is not a round pipe or a round pipe
lies outside its range.
"""
import math
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OLD = os.path.join(os.path.dirname(HERE), "data", "library-round")
INSTALLED = os.path.join(os.path.dirname(HERE), "data", "library")

# Construction-type GUIDs.
UNFOUNDED = "{DE222AA0-2088-4B7F-8101-15B4847E4EDD}"
NORMAL = "{04D78DE5-5FCB-4CFD-AB92-AB77AA7B44EC}"
RAILWAY = "{EB6239FD-84C6-4975-89FC-56E894995E6B}"
K2175 = "{1CC4752A-D7AD-4F1C-BEC8-360D6080EC53}"
# The long-length kinds in their table order, with the prefix of their link marks.
LONG = [
    ("{58824B7A-FFFC-4804-AEE9-D82FA541D165}", "Т", "Т"),
    ("{71B995F5-B63C-42E6-AB78-C41B2A0C8F57}", "ТП", "ТП"),
    ("{B14298D9-7A5A-49CD-84CB-82B5B365F8C5}", "ТБП", "ТБП"),
    ("{5390D226-0A33-461E-9A3C-25BAA8B0213C}", "ТСП", "ТСП (1)"),
    ("{029EEEB0-495D-4FA2-B619-74E99A04D7C3}", "ТСП", "ТСП (2)"),
    ("{1D1E4D57-19E6-4A21-BC02-11A7CEADCD4B}", "ТБ", "ТБ"),
    ("{DC34725A-476A-4B68-8475-9B54070AB177}", "ТС", "ТС (1)"),
    ("{F6C9F477-32AD-4615-A940-8882D804F12A}", "ТС", "ТС (2)"),
    ("{49B56ED9-4C8B-4785-9633-720E27EFD7D1}", "ТФП", "ТФП"),
]

# Library nodes below a construction.
PIPES = "{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}"
LINKS = "{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}"
HEADS = "{EADDB09B-93FF-4732-8AC5-158B30BA47F6}"
PITCHING = "{42271866-84E4-46F9-8759-07E4FA98C39B}"
SLOPE = "{D16AE33E-122D-4628-A521-580AC50CECCE}"
CHANNEL = "{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}"
SUB = "{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}"
BLOCKS = "{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}"
EVEN = "{28795155-FF15-4E72-A1E8-76C3CB210184}"
ODD = "{2AB5DCA3-6069-428C-89BE-02EA0C611613}"
FOUNDATION = {0: "{C76012B5-09C9-4F47-B95B-EA6ECE2FAD0A}", 1: "{5F782F1F-AA09-4C58-96C8-EAE212637576}",
              3: "{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}"}
FOUNDATION_NAME = {0: "Бесфундаментный", 1: "Сборный фундамент", 3: "Монолитный фундамент"}
PITCHING_TYPE = {0: "{6A3C5E06-2C33-4040-92AE-3AE2AA09C12B}", 1: "{C0AFDD60-5F86-4986-A98A-3115624EE893}",
                 3: "{F84FE508-95EE-40A4-80E4-61BDBD400B2A}"}
PITCHING_NAME = {0: "Монолитный бетон", 1: "Плиты П1", 3: "Каменная наброска"}
COHESION = ["{D43AE4A0-50FC-4976-ABEE-798D030A3B16}", "{46C09A6F-7160-4D23-AAFC-05E01041788C}"]
COHESION_NAME = ["Несвязный грунт", "Связный грунт"]
HEAD_BRANCH = [(EVEN, "Нормальный"), (ODD, "Повышенный")]


def r3(x):
    return round(x + 0.0, 3)


def cm(d):
    return str(int(round(100 * d)))


# --------------------------------------------------------------------------------------------- layouts

class Layout:
    """A record layout: fields in storage order, each ("NAME", kind) with kind "i" (int32), "d" (double)
    or a width for a text. Offsets are checked against the positions the program reads."""

    def __init__(self, structure, fields, size, at=None):
        self.structure = structure
        self.fields = fields
        self.offset = {}
        n = 0
        for name, kind in fields:
            assert len(name) <= 10 and name not in self.offset, name
            self.offset[name] = n
            n += 4 if kind == "i" else 8 if kind == "d" else kind
        assert n == size, (structure, n, size)
        for name, where in (at or {}).items():
            assert self.offset[name] == where, (structure, name, self.offset[name], where)

    def items(self):
        out = []
        for name, kind in self.fields:
            if kind == "i":
                out.append("%s,N,6" % name)
            elif kind == "d":
                out.append("%s,N,12,4" % name)
            else:
                out.append("%s,C,%d" % (name, kind))
        return out


def quantities(first, last, prefix="Q"):
    """Doubles at every 8 bytes from First to Last, named by their offset."""
    return [("%s%03d" % (prefix, n), "d") for n in range(first, last + 1, 8)]


def pairs(names):
    out = []
    for name in names:
        out += [("MARK" + name, 15), ("CNT" + name, "i")]
    return out


KEY = [("HOLES", "i"), ("DIAM", "d")]
KEYQ = KEY + [("QMAX", "d")]

U_LINK = Layout("RoundULink.htf", [("DIAM", "d"), ("MAXFILL", "d"), ("WALL", "d")] + quantities(24, 64) +
                [("MARK1", 15), ("MARK2", 15), ("MARK3", 15)], 117,
                {"MAXFILL": 8, "WALL": 16, "MARK1": 72, "MARK2": 87, "MARK3": 102})
U_SECTION = Layout("RoundUSection.htf", [("DIAM", "d")] + quantities(8, 80) +
                   [("WINGMARK", 15), ("WINGCNT", "i"), ("PORTMARK", 15), ("PORTCNT", "i"),
                    ("HLINKMARK", 15), ("HLINKCNT", "i")], 145,
                   {"WINGMARK": 88, "WINGCNT": 103, "PORTMARK": 107, "PORTCNT": 122, "HLINKMARK": 126,
                    "HLINKCNT": 141})
U_HEAD = Layout("RoundUHead.htf", KEY + [
    ("MAXFILL", "d"), ("MOUTH", "d"), ("WALLDEPTH", "d"), ("FOOTLEN", "d"), ("FOOTDEPTH", "d"),
    ("WINGFULLH", "d"), ("SETBACK", "d"), ("WALLH", "d"), ("CAPH", "d"), ("CLEARW", "d"), ("PORTW", "d"),
    ("WINGSPREAD", "d"), ("BASEDEPTH", "d"), ("BEDTOPW", "d"), ("BEDH", "d"), ("BEDVOL", "d"),
    ("BEDDEPTH", "d"), ("BEDBOTW", "d"), ("PITBOTW", "d")], 164,
    {"MAXFILL": 12, "MOUTH": 20, "WALLDEPTH": 28, "FOOTLEN": 36, "FOOTDEPTH": 44, "WINGFULLH": 52,
     "SETBACK": 60, "WALLH": 68, "CAPH": 76, "CLEARW": 84, "PORTW": 92, "WINGSPREAD": 100,
     "BASEDEPTH": 108, "BEDTOPW": 116, "BEDH": 124, "BEDDEPTH": 140, "BEDBOTW": 148, "PITBOTW": 156})

LINK_PAIRS = "ABCDEFGHI"
S_LINK = Layout("RoundLink.htf", KEY + [("MAXFILL", "d"), ("WALL", "d")] + quantities(28, 244) +
                pairs(LINK_PAIRS), 423, {"MAXFILL": 12, "WALL": 20, "Q028": 28, "Q244": 244, "MARKA": 252,
                                         "MARKI": 404})
S_PIPE = Layout("RoundPipe.htf", KEY + [("HLWALL", "d")] + quantities(20, 348) + pairs("123456"), 470,
                {"HLWALL": 12, "MARK1": 356, "CNT6": 466})
S_RAILPIPE = Layout("RoundRailPipe.htf", KEY + [("HLWALL", "d")] + quantities(20, 260) + pairs("123456"),
                    382, {"HLWALL": 12, "MARK1": 268, "CNT6": 378})
S_HEAD = Layout("RoundHead.htf", KEY + [
    ("MOUTH", "d"), ("FOOTLEN", "d"), ("FOOTDEPTH", "d"), ("SPACING", "d"), ("FILLABOVE", "d"),
    ("FOUNDW", "d"), ("HFOUNDW", "d"), ("WINGLEN", "d"), ("WINGFULLH", "d"), ("LOWERH", "d"),
    ("UPPERH", "d"), ("CENTREW", "d"), ("WINGSPREAD", "d"), ("FOOTTOPW", "d")], 124,
    {"MOUTH": 12, "FOOTLEN": 20, "FOOTDEPTH": 28, "SPACING": 36, "FILLABOVE": 44, "FOUNDW": 52,
     "HFOUNDW": 60, "WINGLEN": 68, "WINGFULLH": 76, "LOWERH": 84, "UPPERH": 92, "CENTREW": 100,
     "WINGSPREAD": 108, "FOOTTOPW": 116})

L_LINK = Layout("RoundLongLink.htf", KEY + [("LINKLEN", "d")] + quantities(20, 84) +
                [("FBMARK", 15), ("FBCNT", "i")] + quantities(111, 231), 239,
                {"LINKLEN": 12, "FBMARK": 92, "FBCNT": 107, "Q111": 111, "Q231": 231})
L_END = Layout("RoundLongEnd.htf", KEY + quantities(12, 108) +
               [("PORTMARK", 15), ("PORTCNT", "i"), ("Q135", "d"), ("WINGMARK", 15), ("WINGCNT", "i"),
                ("Q162", "d")], 170,
               {"PORTMARK": 116, "PORTCNT": 131, "Q135": 135, "WINGMARK": 143, "WINGCNT": 158, "Q162": 162})
L_HEAD = Layout("RoundLongHead.htf", KEY + [
    ("SPACING", "d"), ("PORTW", "d"), ("CLEARW", "d"), ("PITBOTW", "d"), ("HEADW", "d"), ("WINGTHICK", "d"),
    ("TRENCHW", "d"), ("FOUNDW1", "d"), ("FOUNDW3", "d"), ("WINGLEN", "d"), ("WINGFULLH", "d"),
    ("STRUCTH", "d"), ("WALLH", "d"), ("BLOCKLEN", "d"), ("BEDW", "d"), ("BEDH", "d"), ("WALL", "d"),
    ("BASE", "d"), ("SOCKETD", "d"), ("SOCKETLEN", "d")], 172,
    {"SPACING": 12, "PORTW": 20, "CLEARW": 28, "PITBOTW": 36, "HEADW": 44, "TRENCHW": 60, "FOUNDW1": 68,
     "FOUNDW3": 76, "WINGLEN": 84, "WINGFULLH": 92, "STRUCTH": 100, "WALLH": 108, "BLOCKLEN": 116,
     "BEDH": 132, "WALL": 140, "BASE": 148, "SOCKETD": 156, "SOCKETLEN": 164})


def pitching_fields(ints, first, size):
    """Doubles named Qnnn and int32 counts named Knnn from First on; Ints gives the count offsets."""
    out = []
    n = first
    while n < size:
        if n in ints:
            out.append(("K%03d" % n, "i"))
            n += 4
        else:
            out.append(("Q%03d" % n, "d"))
            n += 8
    return out


def pitching_layout(structure, ints, size):
    layout = Layout(structure, KEYQ + pitching_fields(ints, 20, size), size, {"QMAX": 12})
    for n in ints:
        assert layout.offset["K%03d" % n] == n
    return layout


# The by-discharge slope row of the long-length pipes: its counts stay counts when the row is recomposed
# into the generic rows of pitching types 0 and 1.
L_SLOPE = pitching_layout("RoundLongSlope.htf", [28, 48, 76, 160, 172, 200, 212], 304)
L_CHANNEL = pitching_layout("RoundLongChannel.htf", [44], 80)
SLOPE0 = pitching_layout("RoundSlope0.htf", [28, 48, 76, 104, 132, 160], 180)
SLOPE1 = pitching_layout("RoundSlope1.htf", [28, 56, 92, 120, 148, 184], 204)
SLOPE3 = pitching_layout("RoundSlope3.htf", [], 68)
CHANNEL0 = pitching_layout("RoundChannel0.htf", [], 196)
CHANNEL1 = pitching_layout("RoundChannel1.htf", [36, 48, 100, 152, 212], 248)
CHANNEL3 = pitching_layout("RoundChannel3.htf", [], 84)
ENDING = Layout("RoundEnding.htf", KEYQ + [("ENDA", "d"), ("ENDB", "d"), ("ENDC", "d")], 44,
                {"ENDA": 20, "ENDB": 28, "ENDC": 36})
LAYERS = Layout("RoundLayers.htf", [("ENDA", "d")] + [("T%02d" % n, "d") for n in range(8, 49, 8)], 56)
# The field list of data/Hats/CulvertBlock.htf, which the pages and the block specification read.
BLOCK = Layout("RoundBlocks.htf", [("MARK", 15), ("SIZE", 20), ("CONCRETE", 10), ("VOLUME", "d"),
                                   ("MASS", "d"), ("KIND", "i")], 65,
               {"SIZE": 15, "CONCRETE": 35, "VOLUME": 45, "MASS": 53, "KIND": 61})

# Kinds of a precast block: 1 wing wall, 2 portal, 3 pipe section, 0 any other block.
WING, PORTAL, SECTION, OTHER = 1, 2, 3, 0


# ----------------------------------------------------------------------------------------- the writer

# The column titles the library window shows above a group's table; a field not named here (the values
# named by their offset) is titled with its name.
TITLES = {
    "HOLES": "Число очков", "DIAM": "Диаметр, м", "QMAX": "Расход на очко, м3/с",
    "MAXFILL": "Наибольшая высота насыпи, м", "WALL": "Толщина стенки, м", "HLWALL": "Стенка звена у оголовка, м",
    "LINKLEN": "Длина звена, м", "MOUTH": "Ширина входа, м", "SETBACK": "Отступ оголовка, м",
    "FOOTLEN": "Длина фундамента, м", "FOOTDEPTH": "Глубина фундамента, м", "FOOTTOPW": "Ширина фундамента поверху, м",
    "FOUNDW": "Ширина фундамента, м", "FOUNDW1": "Ширина фундамента одного очка, м",
    "FOUNDW3": "Ширина фундамента трех очков, м", "HFOUNDW": "Ширина фундамента оголовка, м",
    "SPACING": "Расстояние между очками, м", "FILLABOVE": "Засыпка над трубой, м",
    "WALLDEPTH": "Глубина стенки, м", "WALLH": "Высота стенки, м", "CAPH": "Высота карниза, м",
    "CLEARW": "Ширина в свету, м", "PORTW": "Ширина портала, м", "HEADW": "Ширина оголовка, м",
    "WINGLEN": "Длина открылка, м", "WINGFULLH": "Полная высота открылка, м", "WINGSPREAD": "Развал открылков, м",
    "WINGTHICK": "Толщина открылка, м", "LOWERH": "Нижняя высота, м", "UPPERH": "Верхняя высота, м",
    "CENTREW": "Ширина средней части, м", "BASEDEPTH": "Глубина основания, м", "BASE": "Основание, м",
    "BEDTOPW": "Ширина подушки поверху, м", "BEDBOTW": "Ширина подушки понизу, м", "BEDW": "Ширина подушки, м",
    "BEDH": "Высота подушки, м", "BEDVOL": "Объем подушки, м3", "BEDDEPTH": "Глубина подушки, м",
    "PITBOTW": "Ширина котлована понизу, м", "TRENCHW": "Ширина траншеи, м", "STRUCTH": "Высота сооружения, м",
    "BLOCKLEN": "Длина блока, м", "SOCKETD": "Глубина гнезда, м", "SOCKETLEN": "Длина гнезда, м",
    "FBMARK": "Марка блока фундамента", "FBCNT": "Число блоков фундамента",
    "PORTMARK": "Марка портала", "PORTCNT": "Число порталов", "WINGMARK": "Марка открылка",
    "WINGCNT": "Число открылков", "HLINKMARK": "Марка звена у оголовка", "HLINKCNT": "Число звеньев у оголовка",
    "ENDA": "Окончание A, м", "ENDB": "Окончание B, м", "ENDC": "Окончание C, м",
    "MARK": "Марка", "SIZE": "Размер, см", "CONCRETE": "Бетон", "VOLUME": "Объем, м3", "MASS": "Масса, т",
    "KIND": "Вид",
}


def title(name):
    if name in TITLES:
        return TITLES[name]
    for prefix, text in (("MARK", "Марка "), ("CNT", "Число ")):
        if name.startswith(prefix) and len(name) == len(prefix) + 1:
            return text + name[-1]
    return name


def display_sections(layout):
    """One header row with a title per field, framed by lines."""
    n = len(layout.fields)
    lines = ["", "[HorizLines]", "Count=2", "Item0=" + "1" * n, "Item1=" + "1" * n,
             "", "[VertLines]", "Count=%d" % (n + 1)]
    lines += ["Item%d=1" % i for i in range(n + 1)]
    lines += ["", "[Captions]", "Count=%d" % n]
    lines += ["Item%d=0,%d,%d,%s" % (i, i, i + 1, title(name)) for i, (name, _) in enumerate(layout.fields)]
    return lines


def num(x):
    text = repr(float(x))
    return text[:-2] if text.endswith(".0") else text


def cell(value, kind):
    if kind == "i":
        return str(int(value))
    if kind == "d":
        return num(value)
    text = str(value)
    assert len(text) <= kind, text
    if "," in text or '"' in text or text.startswith("#") or text != text.strip():
        return '"' + text.replace('"', '""') + '"'
    return text


def write_node(path, kind, name, guid, caption=None, layout=None, rows=None):
    os.makedirs(path)
    lines = ["[Node]", "Kind=" + kind, "Guid=" + guid, "Name=" + name]
    if caption:
        lines.append("Caption=" + caption)
    if layout:
        lines.append("Structure=" + layout.structure)
        items = layout.items()
        lines += ["", "[Fields]", "Count=%d" % len(items)]
        lines += ["Item%d=%s" % (i, item) for i, item in enumerate(items)]
        lines += display_sections(layout)
        csv = [",".join(name for name, _ in layout.fields)]
        for row in rows:
            unknown = set(row) - set(layout.offset)
            assert not unknown, (layout.structure, unknown)
            csv.append(",".join(cell(row.get(name, "" if kind not in ("i", "d") else 0), kind)
                                for name, kind in layout.fields))
        with open(os.path.join(path, "rows.csv"), "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(csv) + "\n")
    with open(os.path.join(path, "node.htf"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


class Folder:
    """A node folder whose children are numbered in the order they are added."""

    def __init__(self, path):
        self.path = path
        self.count = 0

    def child(self, name, guid, layout=None, rows=None, kind="group", caption=None):
        self.count += 1
        path = os.path.join(self.path, "%02d-%s" % (self.count, name))
        write_node(path, kind, name, guid, caption, layout, rows)
        return Folder(path)


class Blocks:
    """The precast blocks a construction names, each once, in the order they are first named."""

    def __init__(self):
        self.rows = {}

    def add(self, mark, kind, shape, concrete="B30"):
        """Shape is the (size text, volume) one of the block shapes below gives."""
        assert mark and len(mark) <= 15, mark
        size, volume = shape
        if mark not in self.rows:
            self.rows[mark] = {"MARK": mark, "SIZE": size, "VOLUME": r3(volume), "MASS": r3(2.5 * r3(volume)),
                               "CONCRETE": concrete, "KIND": kind}
        return mark

    def volume(self, mark):
        return self.rows[mark]["VOLUME"]

    def write(self, folder):
        folder.child("Блоки", BLOCKS, BLOCK, list(self.rows.values()))


# The shapes of the precast blocks: each gives the size text (centimetres, the length last) and the
# concrete volume (m³) of its rounded sizes, so that the volume follows from the size text (and the inner
# diameter the mark carries) by one rule per shape. data/library/README.md lists them.

def cm_round(m):
    return round(100 * m) / 100.0


def size_text(*metres):
    return "х".join("%d" % round(100 * m) for m in metres)


def box(a, b, c):
    """A rectangular block a x b x c."""
    a, b, c = cm_round(a), cm_round(b), cm_round(c)
    return size_text(a, b, c), a * b * c


def head_footing_block(width):
    """The normal and 2175 kinds' precast head foundation ФБО, as the long section draws it under the
    head link: an L along the axis, its stem under the portal 0.3 m long and 1.18 m high (from 0.02 m
    under the head link's wall down to 1.2 m below it), its foot on to 0.7 m from the mouth, 0.4 m thick
    at the stem and 0.3 m at its end (its top falls 0.1 m); Width across, as the cross-section draws it.
    "width x height x length": width · (0.3 · height + 0.35 · (length − 0.3))."""
    a, b, c = cm_round(width), 1.18, 0.7
    return size_text(a, b, c), a * (0.3 * b + 0.35 * (c - 0.3))


def ring(d, outer, length, twice=True):
    """A pipe link of inner diameter D: "outer x outer x length" (or "outer x length")."""
    outer, length = cm_round(outer), cm_round(length)
    text = size_text(outer, outer, length) if twice else size_text(outer, length)
    return text, math.pi / 4 * (outer * outer - d * d) * length


def cone_ring(d, mouth, wall, length):
    """A conical link widening from the inner diameter D to Mouth with a constant wall, a truncated-cone
    ring: "outer at the pipe x outer at the mouth x length"."""
    small, big, length = cm_round(d + 2 * wall), cm_round(mouth + 2 * wall), cm_round(length)
    inner_big = big - (small - d)
    outer = small * small + small * big + big * big
    inner = d * d + d * inner_big + inner_big * inner_big
    return size_text(small, big, length), math.pi * length / 12 * (outer - inner)


def flat_soled_ring(d, wall, base, length):
    """A link on a flat sole, as the cross-section draws it: the upper half of the outer circle, then
    sides down to a flat bottom as wide as the bore, Base below the invert:
    "outer width x height x length"."""
    width, height, length = cm_round(d + 2 * wall), cm_round(d + wall + base), cm_round(length)
    ro, r = width / 2, d / 2
    sole = height - d - (ro - r)
    area = math.pi * ro * ro / 2 + (ro + r) * (r + sole) - math.pi * r * r
    return size_text(width, height, length), area * length


# No round row uses it; the steep-slope generator still imports it.
# ------------------------------------------------------------------------------------ shared pitching
#
# The pitching of a pipe group is laid out from three sizes: the group's outer width G (the lines and
# their walls), the width of the head the zone adjoins and the pipe's outer diameter. Every zone is at
# least as wide as the head plus the side margins of 0.3 m (and never under 4.5 m, so that a П-1 field
# keeps plates between its 2 m side strips) and at least the group plus 1 m each side; its lengths grow
# with the diameter and are longer for a discharge above half the line's capacity, so that pitching at a
# larger discharge is never smaller. data/library/README.md ("Round pipes", Pitching) states each rule.

SIDE_MARGIN = 0.3
SLOPE_RUN = math.sqrt(1.0 + 1.5 ** 2)     # the face of a 1:1.5 slope per metre of height
SLAB = 1.5                                # the largest slab of a monolithic field, m
FLARE = 0.25                              # the outlet widens 1 m a side per 4 m of its length
STOP_DEPTH = 0.6                          # a cast stop of a monolithic field, m deep, 0.4 m long
U1_STOP = (0.4, 2.0, 0.5)                 # a precast stop У-1, m
P1_PLATE = (0.5, 0.1)                     # a П-1 plate: a 0.5 m square 0.1 m thick
ROCK_MASS = 2.5                           # t a cubic metre of rock


def ceil_to(x, step):
    return math.ceil(x / step - 1e-9) * step


def pitching_zones(n, d, outer, spacing, head_width, q, qmax, head_height):
    """The zone sizes of the pitching of N lines of Diameter (outer diameter Outer, lines Spacing apart)
    beside a head Head_width wide and Head_height high, for a discharge Q per line of a line carrying at
    most Qmax."""
    full = q > qmax / 2 + 1e-9
    group = (n - 1) * spacing + outer
    width = ceil_to(max(head_width + 2 * SIDE_MARGIN, group + 2.0, 4.5), 0.5)
    z = {"group": group, "width": width}
    # Inlet channel: slabs of at most 1.5 m along, rows of 1.5 m across leaving side strips of 0.5 m or more.
    z["A"] = ceil_to((2.5 if full else 1.5) * d + 1.5, 0.5)
    z["B"] = int(math.ceil(z["A"] / SLAB - 1e-9))
    z["C"] = z["A"] / z["B"]
    z["E"] = int((width - 1.2) // SLAB)
    z["F"] = SLAB
    # Slopes: pitched as wide as the channel, up to 0.5 m above the head's top (the pipe's crown, were it
    # higher), so that the slope above the head is pitched, not only the part the head stands on.
    z["height"] = r3(max(outer, head_height) + 0.5)
    z["slope_area"] = width * z["height"] * SLOPE_RUN
    z["slope_slabs"] = int(math.ceil(z["height"] * SLOPE_RUN / 2.0 - 1e-9))
    # Outlet channel: from the channel's width at the pipe end it widens 1:4 a side up to its last metre.
    z["Lz"] = ceil_to((3.0 if full else 2.0) * d + (4.0 if full else 3.0), 0.5)
    z["D1"] = r3(width + 2 * FLARE * (z["Lz"] - 1))
    z["Bout"] = int(math.ceil(z["Lz"] / SLAB - 1e-9))
    z["Cout"] = z["Lz"] / z["Bout"]
    # Rock fill: as long as the concrete zone, 0.5 m thick, 0.6 m at the larger discharge.
    z["rock"] = 0.6 if full else 0.5
    z["a"] = ending_key(d)
    return z


def side_strip(width, rows, pitch):
    """The width of each side strip of a monolithic field: what its middle rows leave, less the joints."""
    return (width - rows * pitch) / 2 - 0.1


def ending_of(z, cohesion, wide):
    """The ending (trench depth A, rock depth B, width C) of an outlet channel whose widest outlet is
    Wide: the trench as deep as the diameter's key, its rock fill 0.6 of it in non-cohesive soil and 0.4
    in cohesive soil, as wide as the widest outlet it closes."""
    a = z["a"]
    return a, r3((0.6, 0.4)[cohesion] * a), wide


def ending_rock(a, b, width):
    """The rock in the bottom B of an ending's trench A deep and Width wide, as its plan and long section
    draw it: the long sides fall 1:1.5 to a bottom line, the ends 1:1, so that at a height z above the
    bottom the rock is 3 z long and Width - 2 A + 2 z wide."""
    return 1.5 * b * b * (width - 2 * a) + 2 * b ** 3


def slope0_row(z):
    """The type-0 pitching quantities (monolithic concrete) of the zones Z."""
    w = z["width"]
    return {"Q020": z["A"], "K028": z["B"], "Q032": z["C"], "Q040": w, "K048": z["E"], "Q052": z["F"],
            "Q060": w, "K076": z["slope_slabs"], "Q088": z["height"],
            "Q096": w, "K104": z["E"], "Q108": z["F"], "Q116": z["D1"], "Q124": z["Lz"], "K132": z["Bout"],
            "Q136": z["Cout"], "Q144": w, "K160": z["slope_slabs"], "Q172": z["height"]}


def slope1_row(z):
    """The type-1 pitching quantities (plates П-1) of the zones Z."""
    w = z["width"]
    return {"Q020": z["A"], "Q040": w, "Q060": 0.0, "Q068": w, "Q104": z["height"],
            "Q112": w, "K120": z["E"], "Q124": z["F"], "Q132": z["D1"], "Q140": z["Lz"], "K148": z["Bout"],
            "Q152": z["Cout"], "Q160": w, "Q196": z["height"]}


def slope3_row(z, wide):
    """The type-3 pitching quantities (rock fill): inlet Lr x Wr, outlet widening from W0 to W1 over Lo,
    T thick. Wide is the widest outlet of the head types (the row serves both)."""
    return {"Q020": z["A"], "Q028": z["width"], "Q036": z["width"], "Q044": wide, "Q052": z["Lz"],
            "Q060": z["rock"]}


def outlet_area(z, wide):
    """The outlet channel's area: the widening part, then its last metre as wide as the ending."""
    return (z["width"] + z["D1"]) / 2 * (z["Lz"] - 1) + wide * 1.0


def channel0_row(z, wide):
    """The works of type-0 pitching (monolithic concrete 0.08 m in the inlet channel and on the slopes,
    0.12 m in the outlet channel, on 0.1 m of crushed stone, with 0.1 m of gravel-sand mix under the
    channels, geotextile under all; two cast stops 0.4 m long, 0.6 m deep across the side strips)."""
    w = z["width"]
    inlet = z["A"] * w
    outlet = outlet_area(z, wide)
    slope = z["slope_area"]
    stops = 2 * 0.4 * STOP_DEPTH * side_strip(w, z["E"], z["F"])
    return {"Q020": r3(inlet), "Q028": r3(0.08 * inlet), "Q036": r3(0.1 * inlet), "Q044": r3(stops),
            "Q052": r3(0.1 * inlet), "Q060": r3(inlet),
            "Q068": r3(slope), "Q076": r3(0.08 * slope), "Q084": r3(0.1 * slope), "Q092": 0.0, "Q100": r3(slope),
            "Q108": r3(outlet), "Q116": r3(0.12 * outlet), "Q124": r3(0.1 * outlet), "Q132": r3(stops),
            "Q140": r3(0.1 * outlet), "Q148": r3(outlet),
            "Q156": r3(slope), "Q164": r3(0.08 * slope), "Q172": r3(0.1 * slope), "Q180": 0.0, "Q188": r3(slope)}


def plates(area):
    """The П-1 plates that cover Area."""
    return int(round(area / P1_PLATE[0] ** 2))


def channel1_row(z, wide):
    """The works of type-1 pitching: П-1 plates on 0.1 m of crushed stone in the inlet channel and on
    the slopes, the outlet channel cast 0.12 m thick as type 0; two precast stops У-1 at each channel on
    0.1 m of preparation; geotextile under all."""
    w = z["width"]
    stop_area = U1_STOP[0] * U1_STOP[1]
    stop = stop_area * U1_STOP[2]
    inlet = z["A"] * w
    outlet = outlet_area(z, wide)
    slope = z["slope_area"]
    inlet_plates, slope_plates = plates(inlet - 2 * stop_area), plates(slope)
    plate = P1_PLATE[0] ** 2 * P1_PLATE[1]
    return {"Q020": r3(inlet), "Q028": 0.0, "K036": inlet_plates, "Q040": r3(inlet_plates * plate),
            "K048": 2, "Q052": r3(2 * stop), "Q060": r3(2 * stop_area * 0.1), "Q068": r3(inlet),
            "Q076": r3(0.1 * inlet),
            "Q084": r3(slope), "Q092": 0.0, "K100": slope_plates, "Q104": r3(slope_plates * plate),
            "Q112": r3(0.1 * slope), "Q120": r3(slope), "Q128": 0.0,
            "Q136": r3(outlet), "Q144": r3(0.12 * outlet), "K152": 2, "Q156": r3(2 * stop),
            "Q164": r3(2 * stop_area * 0.1), "Q172": r3(0.1 * outlet), "Q180": r3(0.1 * outlet),
            "Q188": r3(outlet),
            "Q196": r3(slope), "Q204": 0.0, "K212": slope_plates, "Q216": r3(slope_plates * plate),
            "Q224": r3(0.1 * slope), "Q232": r3(slope), "Q240": 0.0}


def channel3_row(z, wide):
    """The works of rock fill: no concrete; the rock (0.5 m thick at the inlet, the type-3 thickness T at
    the outlet, whose fill widens to Wide and closes with a 1:1.5 end) and its mass at 2.5 t/m³. The
    outlet's area is the plan's outline: the widening, the last metre and the end, whose rock and the
    0.1 m under it fall 1:1.5 from the metre's end, 1.5 (0.1 + T) long on the bed. Its rock is T thick
    over the widening and the metre, and beyond them the long section's end: T thick for the 0.15 m the
    layer under it takes to fall, then the 1:1.5 wedge, 1.5 T² / 2 a metre of width."""
    inlet = z["A"] * z["width"]
    t = z["rock"]
    level = (z["width"] + wide) / 2 * (z["Lz"] - 1) + wide * 1.0
    outlet = level + wide * 1.5 * (0.1 + t)
    outlet_rock = level * t + wide * (1.5 * 0.1 * t + 1.5 * t * t / 2)
    return {"Q020": r3(inlet), "Q028": 0.0, "Q036": r3(0.5 * inlet), "Q044": r3(ROCK_MASS * 0.5 * inlet),
            "Q052": r3(outlet), "Q060": 0.0, "Q068": r3(outlet_rock), "Q076": r3(ROCK_MASS * outlet_rock)}


def discharges(qmax):
    """The discharge classes of a line: half its capacity and its capacity."""
    return sorted({r3(qmax / 2), qmax})


def generic_pitching(folder, holes, diameters, capacity, zones_of, layouts=None):
    """The pitching subtree the generic lookups walk: slope rows of types 0 and 1 under the head branches
    and of type 3 without them, channel rows of types 0, 1 and 3 likewise, the slope endings by soil
    cohesion and the layer thicknesses of the channel types keyed by the ending's first value.
    Zones_of(n, d, q, head) gives the zones (pitching_zones) of a head type. Layouts names the table
    descriptions of a family that writes these rows under its own ("SLOPE0", "SLOPE1", "SLOPE3",
    "CHANNEL0", "CHANNEL1", "CHANNEL3", "ENDING", "LAYERS"); those it leaves out are the round pipes'."""
    own = {"SLOPE0": SLOPE0, "SLOPE1": SLOPE1, "SLOPE3": SLOPE3, "CHANNEL0": CHANNEL0, "CHANNEL1": CHANNEL1,
           "CHANNEL3": CHANNEL3, "ENDING": ENDING, "LAYERS": LAYERS}
    own.update(layouts or {})
    pitching = folder.child("Укрепление", PITCHING)
    keys = []
    cases = [(n, d, q) for n in holes for d in diameters for q in discharges(capacity(d))]

    def key(n, d, q):
        return {"HOLES": n, "DIAM": d, "QMAX": q}

    def wide(n, d, q):
        return max(zones_of(n, d, q, h)["D1"] for h in (0, 1))

    def rows(make, head=None):
        out = []
        for n, d, q in cases:
            z = zones_of(n, d, q, 1 if head is None else head)
            out.append(dict(key(n, d, q), **make(z, wide(n, d, q))))
        return out

    slope = pitching.child("Откосы", SLOPE)
    for h, (guid, name) in enumerate(HEAD_BRANCH):
        branch = slope.child(name, guid)
        branch.child(PITCHING_NAME[0], PITCHING_TYPE[0], own["SLOPE0"], rows(lambda z, w: slope0_row(z), h))
        branch.child(PITCHING_NAME[1], PITCHING_TYPE[1], own["SLOPE1"], rows(lambda z, w: slope1_row(z), h))
    slope.child(PITCHING_NAME[3], PITCHING_TYPE[3], own["SLOPE3"], rows(slope3_row))
    ending = slope.child("Окончание", SUB)
    for c in range(2):
        def end(z, w, c=c):
            a, b, width = ending_of(z, c, w)
            keys.append(a)
            return {"ENDA": a, "ENDB": b, "ENDC": width}
        ending.child(COHESION_NAME[c], COHESION[c], own["ENDING"], rows(end))

    channel = pitching.child("Русло", CHANNEL)
    for h, (guid, name) in enumerate(HEAD_BRANCH):
        branch = channel.child(name, guid)
        branch.child(PITCHING_NAME[0], PITCHING_TYPE[0], own["CHANNEL0"], rows(channel0_row, h))
        branch.child(PITCHING_NAME[1], PITCHING_TYPE[1], own["CHANNEL1"], rows(channel1_row, h))
    channel.child(PITCHING_NAME[3], PITCHING_TYPE[3], own["CHANNEL3"], rows(channel3_row))
    layers = channel.child("Толщины слоёв", SUB)
    for k in (0, 1):
        layers.child(PITCHING_NAME[k], PITCHING_TYPE[k], own["LAYERS"],
                     [dict({"ENDA": a}, **ending_layers(k, a)) for a in sorted(set(keys))])


def ending_key(d):
    """The first value of a slope ending (m): the thickness tables are keyed by it."""
    return 1.0 if d < 1.1 else 1.5 if d < 1.9 else 2.0


# The ending of an outlet channel's pitching: the pitching turns down a 1:1.5 slope into a trench as deep
# as the ending's first value, whose bottom the rock fill fills. Its layers are the outlet channel's: the
# cover (monolithic concrete or П1 plates 0.12 m, ГП blocks 0.15 m) on 0.1 m of crushed stone, with 0.1 m
# of gravel-sand mix under concrete and П1 plates, geotextile under it all; cast concrete holds 0.08 t of
# rebar a cubic metre, precast plates their own.
ENDING_RUN = math.sqrt(1.0 + 1.5 ** 2)


def ending_layers(pitching_type, depth):
    """The layer row of an ending Depth deep (its key, m) under an outlet channel of Pitching_type 0 to
    2, per metre of the ending's width: the concrete (T08, m³), the pitched face down the 1:1.5 slope
    (T16, m²), crushed stone (T24) and gravel-sand mix (T32, m³), geotextile (T40, m²) and rebar (T48,
    t). The works multiply each by the ending's width."""
    face = depth * ENDING_RUN
    concrete = (0.15 if pitching_type == 2 else 0.12) * face
    return {"T08": r3(concrete), "T16": r3(face), "T24": r3(0.1 * face),
            "T32": r3(0.1 * face) if pitching_type in (0, 1) else 0.0, "T40": r3(face),
            "T48": r3(0.08 * concrete) if pitching_type == 0 else 0.0}


# ------------------------------------------------------------------------------ layers under a pipe
#
# A pipe lies on a bed that rises round its lower quarter: the bed fills the width under the pipes up to a
# quarter of the outer diameter above their outer bottoms, less what the pipes take; above it, up to the
# crowns, the sinuses are backfilled. Rebar is a stated mass per cubic metre of concrete.

REBAR_FOUNDATION = {1: 0.05, 2: 0.07, 3: 0.09}   # t/m³ of foundation concrete, by fill class
REBAR_HEAD = 0.08                                # t/m³ of a head's cast concrete
JOINT_STRIP = 0.25                               # the waterproofing strip over a joint, m wide
JOINT_GAP = 0.03                                 # the joint between links filled with mortar, m


def segment(h, radius):
    """The area of the segment of a circle of Radius cut off at height H."""
    h = min(max(h, 0.0), 2 * radius)
    angle = 2 * math.acos((radius - h) / radius)
    return radius * radius * (angle - math.sin(angle)) / 2


def bed(width, n, outer):
    """The cross-section (m²) of a bed Width wide that rises a quarter of Outer round N pipes."""
    return width * 0.25 * outer - n * segment(0.25 * outer, outer / 2)


def sinuses(width, n, outer):
    """The backfill (m²) beside N pipes from the bed's top to their crowns, within Width."""
    return width * 0.75 * outer - n * (math.pi * outer * outer / 4 - segment(0.25 * outer, outer / 2))


def block_volume(blocks, row, names):
    """The concrete of the blocks of the mark/count pairs Names of Row."""
    total = 0.0
    for mark, count in names:
        if row.get(count, 0) > 0:
            total += row[count] * blocks.volume(row[mark])
    return total


# ----------------------------------------------------------------------------- pipe without foundation

U_DIAMETERS = [0.5, 0.75, 1.0, 1.25, 1.5]
U_OUTER = {0.5: 0.58, 0.75: 0.83, 1.0: 1.1, 1.25: 1.37, 1.5: 1.64}
U_FILL = {0.5: 0.9, 0.75: 1.5, 1.0: 6.0, 1.25: 7.0, 1.5: 7.5}
# Capacity of the raised head, the largest per line.
U_CAPACITY = {1.0: 3.5, 1.25: 6.0, 1.5: 8.5}


def unfounded_head(h, d):
    """The head row of the pipe without foundation of Diameter at head type H."""
    o = U_OUTER[d]
    wall = r3((o - d) / 2)
    small = d < 1.0
    mouth = r3(1.2 * d) if h else d
    om = mouth + 2 * wall
    setback = r3(d + 0.25) if small else r3(1.2 * d + 0.3)
    bed_top, bed_h, bed_depth = r3(o + 0.4), r3(0.2 * d + 0.1), r3(0.2 + 0.2 * d)
    # A small pipe's facade draws 1:1 earth slopes down from the wall tops towards the pipe: the portal
    # is wide enough for them to reach the ground 0.1 m outside the pipe on either side.
    portal = r3(2 * (om + 0.15) + o + 0.2) if small else r3(om + 0.9)
    return {
        "HOLES": 1, "DIAM": d, "MAXFILL": U_FILL[d], "MOUTH": mouth, "WALLDEPTH": wall,
        "FOOTLEN": 0.6 if small else r3(setback + 0.35),
        "FOOTDEPTH": r3(0.3 + 0.2 * d) if small else r3(1.0 + 0.4 * (d - 1.0)),
        "WINGFULLH": r3(om + 0.15 + 0.4), "SETBACK": setback, "WALLH": r3(om + 0.15),
        "CAPH": 0.35 if small else 0.5, "CLEARW": r3(om + 0.3), "PORTW": portal,
        "WINGSPREAD": r3(0.5 * setback), "BASEDEPTH": r3(bed_depth + wall), "BEDTOPW": bed_top,
        "BEDH": bed_h, "BEDVOL": 0.0, "BEDDEPTH": bed_depth,
        "BEDBOTW": r3(bed_top + 2 * (bed_h + bed_depth)), "PITBOTW": r3(portal + 0.5)}


# The head's footing as the long section draws it, in the frame of the portal's outer face (u along the
# pipe) and the depth n below the tray. A large pipe's portal stands on a stem 0.35 m long down to
# U_STEM_BOTTOM with a toe 0.68 m long from there to U_TOE_BOTTOM; the cast footing runs from the portal's
# face under the pipe's bed (0.3 m under the pipe's outer bottom) down to the footing depth, FOOTLEN long
# at its bottom, its far end rising 1:0.75 to the bed. A small pipe's portal stands on a cut-off wall
# alone: 0.15 m thick under the portal down to 0.1 m, then 0.3 m thick down to U_TOE_BOTTOM.
U_STEM, U_STEM_BOTTOM, U_TOE, U_TOE_BOTTOM = 0.35, 0.92, 0.68, 1.22
U_BED_BAND = 0.3          # the bed drawn under the pipe's outer bottom, m
U_CUTOFF, U_CUTOFF_STEP = 0.3, 0.1
U_PREPARATION = 0.1       # crushed stone, and gravel-sand under it, m
U_GRAVEL_WIDENING = 0.2   # the gravel-sand's margin beyond the footing on either side, m


def unfounded_footing(head):
    """The cast concrete of one head's footing drawn (m³, the long section's body × the portal width the
    cross-section draws the footing) and the length of its bottom, the preparations' footprint along the
    pipe (m)."""
    w, tw = head["PORTW"], head["WALLDEPTH"]
    if head["DIAM"] < 1.0:
        area = 0.15 * U_CUTOFF_STEP + U_CUTOFF * (U_TOE_BOTTOM - U_CUTOFF_STEP)
        return w * area, U_CUTOFF
    lf, hf = head["FOOTLEN"], head["FOOTDEPTH"]
    band = U_BED_BAND + tw
    top = lf + 0.75 * (hf - band)
    # The stem within the bed band, the footing below the band, and the toe where it reaches below the
    # footing's bottom (the toe lies within the footing's length).
    area = U_STEM * U_BED_BAND + (lf + top) / 2 * (hf - band) + U_TOE * max(0.0, U_TOE_BOTTOM - hf)
    return w * area, lf


def unfounded_bed(head, outer):
    """A metre of the links' earth bed as the cross-section draws it from the head row: its section (m²),
    from BedDepth under the invert up to BedHeight over it, BedTopWidth wide at the top and widening 1:1
    down to BedBottomWidth, less the pipe's outer circle; the ground dug for it (m²), the bottom's width
    down to its depth under the invert; and the backfill beside the pipe from the bed's top to the crown
    within the bed's top width (m²)."""
    wt, hb, db, wb = head["BEDTOPW"], head["BEDH"], head["BEDDEPTH"], head["BEDBOTW"]
    rise = hb + (outer - head["DIAM"]) / 2   # the bed's top over the pipe's outer bottom
    section = (wt + wb) / 2 * (hb + db) - segment(rise, outer / 2)
    sinus = wt * (outer - rise) - (math.pi * outer * outer / 4 - segment(rise, outer / 2))
    return section, wb * db, sinus


def unfounded(root):
    c = root.child("Круглая без фундамента", UNFOUNDED, kind="construction",
                   caption="Круглая железобетонная труба без фундамента")
    blocks = Blocks()

    links = []
    for d in U_DIAMETERS:
        o = U_OUTER[d]
        wall = r3((o - d) / 2)
        bed_section, dug, sinus = unfounded_bed(unfounded_head(0, d), o)
        fills = [U_FILL[d]] if U_FILL[d] < 2 else [4.0, U_FILL[d]]
        for k, fill in enumerate(fills, 1):
            row = {"DIAM": d, "MAXFILL": fill, "WALL": wall, "Q024": r3(math.pi / 4 * (o * o - d * d)),
                   "Q032": r3(bed_section), "Q040": r3(math.pi * o / 2),
                   "Q048": r3(sinus), "Q056": r3(math.pi * o / 2), "Q064": r3(dug)}
            for i, length in enumerate((1, 2, 3), 1):
                row["MARK%d" % i] = blocks.add("ЗКБ%s.%d-%d" % (cm(d), 100 * length, k), SECTION,
                                               ring(d, o, length))
            links.append(row)
    c.child("Звенья", LINKS, U_LINK, links)

    pipes = c.child("Секции оголовков", PIPES)
    for h, (guid, name) in enumerate(HEAD_BRANCH):
        rows = []
        for i, d in enumerate(U_DIAMETERS):
            if h == 1 and d < 1.0:
                continue
            o = U_OUTER[d]
            head = unfounded_head(h, d)
            row = {"DIAM": d}
            faces = 0.0
            if d < 1.0:
                size = (o + 0.6, 0.35, d + 0.25)
                row["WINGMARK"] = blocks.add("ОГ%s" % cm(d), WING, box(*size))
                row["WINGCNT"] = 1
            else:
                size = (o + 0.5, 0.26, 1.2 * d + 0.3)
                stem = "О%s%d" % ("ВУ"[h == 0], i - 1)
                for side in "ЛП":
                    blocks.add(stem + side, WING, box(*size))
                row["WINGMARK"] = stem + "Л"
                row["WINGCNT"] = 2
            faces += row["WINGCNT"] * cm_round(size[0]) * cm_round(size[2])
            # A large pipe's portal block is the portal the plan and the facade draw: the portal width,
            # as high as the wall with its cap, 0.35 m thick.
            portal = (o + 0.6, o + 0.8, 0.15) if d < 1.0 else (head["PORTW"], head["WALLH"] + head["CAPH"], 0.35)
            row["PORTMARK"] = blocks.add("ПС%s%s" % (cm(d), "НВ"[h]), PORTAL, box(*portal))
            row["PORTCNT"] = 1
            faces += cm_round(portal[0]) * cm_round(portal[1])
            pasted = 0.0
            if h == 1:
                wall = (o - d) / 2
                row["HLINKMARK"] = blocks.add("ЗКВ%s" % cm(d), SECTION, cone_ring(d, 1.2 * d, wall, 1.32))
                row["HLINKCNT"] = 1
                pasted = math.pi * (d + 1.2 * d + 4 * wall) / 2 / 2 * 1.32
            cast, footprint = unfounded_footing(head)
            backfill = head["PORTW"] * head["SETBACK"] * head["WALLH"] / 2
            row.update({
                "Q008": r3(block_volume(blocks, row, [("WINGMARK", "WINGCNT"), ("PORTMARK", "PORTCNT"),
                                                      ("HLINKMARK", "HLINKCNT")])),
                "Q016": r3(cast), "Q024": r3(faces), "Q040": r3(backfill),
                "Q048": r3(U_PREPARATION * (head["PORTW"] + 2 * U_GRAVEL_WIDENING) * footprint),
                "Q056": r3(pasted), "Q064": r3(U_PREPARATION * head["PORTW"] * footprint), "Q072": 0.0,
                "Q080": r3((head["PORTW"] + 0.4) * head["FOOTLEN"] * 0.15)})
            rows.append(row)
        pipes.child(name, guid, U_SECTION, rows)

    heads = c.child("Оголовки", HEADS)
    for h, (guid, name) in enumerate(HEAD_BRANCH):
        rows = [unfounded_head(h, d) for d in U_DIAMETERS if not (h == 1 and d < 1.0)]
        heads.child(name, guid).child(FOUNDATION_NAME[0], FOUNDATION[0], U_HEAD, rows)

    def zones(n, d, q, h):
        head = unfounded_head(h, d)
        width = head["PORTW"] if d < 1.0 else 2 * head["WINGSPREAD"] + head["CLEARW"]
        return pitching_zones(n, d, U_OUTER[d], 0.0, width, q, U_CAPACITY[d], head["WALLH"] + head["CAPH"])

    generic_pitching(c, [1], [1.0, 1.25, 1.5], lambda d: U_CAPACITY[d], zones)
    blocks.write(c)


# --------------------------------------------------------------------------------------- standard pipe

S_DIAMETERS = [1.0, 1.25, 1.5, 2.0]
S_OUTER = {1.0: 1.1, 1.25: 1.37, 1.5: 1.64, 2.0: 2.16}
# Permissible fill by foundation type; 0 marks a combination that is not built.
S_FILL = {
    "normal": {0: [7.0, 8.0, 9.0, 0], 1: [7.0, 8.0, 9.0, 9.0], 3: [7.0, 8.0, 20.0, 20.0]},
    "2175": {0: [7.0, 20.0, 20.0, 0], 1: [7.0, 20.0, 20.0, 20.0], 3: [7.0, 20.0, 20.0, 20.0]},
    "railway": {1: [6.0, 7.0, 8.0, 8.0], 3: [6.0, 7.0, 20.0, 20.0]},
}
# The largest capacity per line over the head types and flow regimes.
S_CAPACITY = {1.0: 3.5, 1.25: 6.0, 1.5: 8.5, 2.0: 16.5}
# Head-link wall thickness.
S_HEADLINK_WALL = {1.0: 0.12, 1.25: 0.14, 1.5: 0.16, 2.0: 0.2}
# Per kind: the letters of its link marks, of its wing marks (three-character stems) and of the two
# wing blocks of the 2.0 m pipe (two-character stems).
S_LETTERS = {"normal": ("ЗКП", "ОК", "КН"), "2175": ("ЗКТ", "ОТ", "ТУ"), "railway": ("ЗКЖ", "ОЖ", "ЖЩ")}
S_HEAD_LINK = 1.7          # the head link's length, m
S_BLOCK = 0.2              # the precast foundation blocks' thickness, m
S_RAIL_HEAD_BLOCK = 0.7    # a course of the railway kind's precast head foundation, m
S_BEDDING = 0.1            # the bedding under every foundation (concrete under the links), m
S_STRENGTH = 0.15          # the rammed gravel that strengthens a base, m


def s_spacing(d):
    """The line spacing: the raised head link's outer width (the widest head link) and 0.1 m between."""
    return r3(math.ceil(100 * (1.2 * d + 2 * S_HEADLINK_WALL[d]) - 1e-6) / 100 + 0.1)


def s_monolithic(kind, n):
    """The monolithic foundation's thickness under the links (the depth the variant gives it)."""
    return 0.7 if kind == "railway" else 0.3 * min(n, 2)


def s_depth(kind, basis, n, t):
    """The foundation depth below the tray by foundation type, as the variant gives it."""
    return t + 0.11 + {0: 0.0, 1: S_BLOCK, 3: s_monolithic(kind, n)}[basis]


def rail_cast_footing(d, n, head):
    """The section along the axis of the railway kind's cast head footing on foundation type 1, m2, as
    the long section draws it down to the footing depth FD: beyond the head link, from the foundation's
    underside F (below the run's 0.1 m layer) down to FD, as far as the footing's length reaches from the
    mouth and then up its 1:0.75 side to F; under the head link, what lies below the two 0.7 m courses of
    blocks (their top 0.02 m under the head link's wall w, 0.02 m between them)."""
    t = r3((S_OUTER[d] - d) / 2)
    w = S_HEADLINK_WALL[d]
    depth = head["FOOTDEPTH"] - s_depth("railway", 1, n, t)
    blocks = w + 0.02 + 2 * S_RAIL_HEAD_BLOCK + 0.02
    return ((head["FOOTLEN"] - S_HEAD_LINK) * depth + 0.375 * depth * depth
            + S_HEAD_LINK * max(0.0, head["FOOTDEPTH"] - blocks))


def rail_monolithic_head(d, n, head):
    """The section along the axis of the railway kind's cast head foundation on foundation type 3, m2, as
    the long section draws it down to the footing depth FD: under the head link (1.7 m) the cast strip
    from 0.02 m under the head link's wall w down to FD - 0.1 and the footing's 0.1 m under it; beyond the
    head link, from the foundation's underside F (below the run's 0.1 m layer) down to FD as far as the
    footing's length reaches from the mouth and then up its 1:0.75 side to F."""
    t = r3((S_OUTER[d] - d) / 2)
    w = S_HEADLINK_WALL[d]
    depth = head["FOOTDEPTH"] - s_depth("railway", 3, n, t)
    return ((head["FOOTLEN"] - S_HEAD_LINK) * depth + 0.375 * depth * depth
            + S_HEAD_LINK * (head["FOOTDEPTH"] - w - 0.02))


def integrate(f, a, b, steps=4000):
    """The integral of F over [a, b] by Simpson's rule (F is piecewise polynomial here, its kinks a few)."""
    if b <= a:
        return 0.0
    k = (b - a) / steps
    total = f(a) + f(b)
    for i in range(1, steps):
        total += (4 if i % 2 else 2) * f(a + i * k)
    return total * k / 3


def footing_half_width(head, df, m):
    """The normal and 2175 kinds' head footing across, as the cross-section draws it, half its width at the
    depth z below the tray: Bh wide at its bottom M, a side rising at 1:1 from the bottom corner to the
    corner (Bh/2 + a, M - a), then a side on to the top corner, Bt wide at the footing's top Df, with
    a = ((Bt - Bh)/2 + M - Df + 0.02)/2."""
    bh, bt = head["HFOUNDW"], head["FOOTTOPW"]
    a = ((bt - bh) / 2 + m - df + 0.02) / 2

    def half(z):
        if z >= m - a:
            return bh / 2 + (m - z)
        return bt / 2 + (z - df) * (bh / 2 + a - bt / 2) / (m - a - df)
    return half


def standard_cast_head(kind, basis, n, d, head):
    """The normal and 2175 kinds' cast head foundation of a head, m3, as the two views draw it down to the
    footing depth FD (deeper is the frost deepening's): at each depth z below the tray the long section's
    concrete along the axis at the head, L(z), times the cross-section's width, W(z). Along the axis, from
    the head link's mouth: on type 3 the cast strip under the head link (1.7 m, from 0.02 m under its wall
    w down to the footing's top Df = w + 0.02 + the monolithic thickness, Bh wide across), then the
    footing: the stem under the portal and the concrete on to the run's first joint (1.72 m) from Df, and
    from the foundation's underside F (below the run's 0.1 m layer) down to FD as far as the footing's
    length from the mouth, then up its 1:0.75 side to F; on types 0 and 1 the footing the same from Df
    (w + 0.02, w + 0.22) with the precast block ФБО left out (its stem, 0.3 m long, down to w + 1.2, its
    foot on to 0.7 m from w + 0.8 falling to w + 0.9 at its end): the footing's concrete lies round the
    foot across, where the cross-section draws it wider than the block (Bh)."""
    o = S_OUTER[d]
    t = r3((o - d) / 2)
    w = S_HEADLINK_WALL[d]
    f = s_depth(kind, basis, n, t)
    top = w + 0.02
    df = f - t + w - 0.09
    m, fl, bh = head["FOOTDEPTH"], head["FOOTLEN"], head["HFOUNDW"]
    half = footing_half_width(head, df, m)
    joint = S_HEAD_LINK + JOINT_GAP - 0.01

    def right(z):
        return fl + 0.75 * (m - z) if z >= f else joint

    if basis == 3:
        def slice_area(z):
            if z < df:
                beyond = fl + 0.75 * (m - z) - joint if z >= f else 0.0
                return (S_HEAD_LINK + beyond) * bh
            return right(z) * 2 * half(z)
        return integrate(slice_area, top, m)

    def slice_area(z):
        if z < w + 0.8:
            left = 0.3
        elif z < w + 0.9:
            left = 0.3 + 0.4 * (z - w - 0.8) / 0.1
        elif z < w + 1.2:
            left = 0.7
        else:
            left = 0.0
        foot = left - 0.3 if w + 0.8 <= z < w + 1.2 else 0.0
        return (right(z) - left) * 2 * half(z) + foot * (2 * half(z) - bh)
    return integrate(slice_area, df, m)


def standard_head_pit(kind, basis, n, d, head):
    """The pit of a head's footing below the foundation's underside F, m3, down to the footing depth FD
    (deeper is the frost deepening's; the ground above F is the pipe's own excavation): along the axis from
    the head link's mouth as far as the footing's length at its bottom, then up its 1:0.75 side to F; across
    as the cross-section draws the footing's bottom, Bh wide, the normal and 2175 kinds' sides rising 1:1
    from its corners, the railway kind's upright."""
    o = S_OUTER[d]
    t = r3((o - d) / 2)
    f = s_depth(kind, basis, n, t)
    m, fl, bh = head["FOOTDEPTH"], head["FOOTLEN"], head["HFOUNDW"]
    spread = 0.0 if kind == "railway" else 2.0
    return integrate(lambda z: (fl + 0.75 * (m - z)) * (bh + spread * (m - z)), f, m)


def standard_head(h, n, d):
    """The head row of a standard pipe of N lines of Diameter at head type H (any foundation)."""
    o = S_OUTER[d]
    t = r3((o - d) / 2)
    w = S_HEADLINK_WALL[d]
    mouth = r3(1.2 * d) if h else d
    s = s_spacing(d)
    wing = r3(1.2 * d + 0.5)
    lower = r3(mouth + 2 * t + 0.2)
    head_found = r3(n * s + 0.3)
    # The wings meet the portal between the mouths' row and the head links' outer faces.
    return {
        "HOLES": n, "DIAM": d, "MOUTH": mouth, "FOOTLEN": r3(wing + 0.35),
        "FOOTDEPTH": r3(1.3 + 0.2 * d), "SPACING": s, "FILLABOVE": 0.15,
        "FOUNDW": r3(n * s), "HFOUNDW": head_found, "WINGLEN": wing,
        "WINGFULLH": r3(lower + 0.6), "LOWERH": lower, "UPPERH": 0.5,
        "CENTREW": r3((n - 1) * s + mouth + t), "WINGSPREAD": r3(0.5 * wing),
        "FOOTTOPW": r3(head_found - 0.2)}


def standard(root, kind, guid, name, caption):
    c = root.child(name, guid, kind="construction", caption=caption)
    blocks = Blocks()
    link_letters, wing_letters, wide_letters = S_LETTERS[kind]
    fills = S_FILL[kind]
    holes = [1, 2, 3]
    rail = kind == "railway"

    links = []
    for n in holes:
        for i, d in enumerate(S_DIAMETERS):
            o = S_OUTER[d]
            t = r3((o - d) / 2)
            s = s_spacing(d)
            bf = r3(n * s)
            ring_area = math.pi / 4 * (o * o - d * d)
            top = max(f[i] for f in fills.values())
            cushion = bed(bf, n, o)
            backfill = sinuses(bf, n, o)
            for k, fill in enumerate([4.0, top] if top <= 9.0 else [5.0, 10.0, 20.0], 1):
                rebar = REBAR_FOUNDATION[k]
                row = {"HOLES": n, "DIAM": d, "MAXFILL": fill, "WALL": t, "Q028": r3(n * ring_area)}
                # The waterproofing: the 2175 kind coats the whole outer surface and seals each joint
                # (a strip, the caulked bore, the mortar of the gap); the others coat the lower half and
                # paste the upper half.
                if kind == "2175":
                    row.update({"Q052": r3(n * math.pi * o), "Q060": r3(n * math.pi * o * JOINT_STRIP),
                                "Q068": r3(n * math.pi * d), "Q076": r3(n * ring_area * JOINT_GAP)})
                else:
                    row.update({"Q052": r3(n * math.pi * o / 2), "Q060": r3(n * math.pi * o / 2)})
                for basis in fills:
                    if fills[basis][i] == 0:
                        continue
                    depth = s_depth(kind, basis, n, t)
                    strengthen = (bf + 0.4) * S_STRENGTH
                    if basis == 0:
                        row.update({"Q084": r3(backfill), "Q092": r3(cushion), "Q100": r3(bf * S_BEDDING),
                                    "Q108": r3(bf * depth)})
                    elif basis == 1:
                        precast = bf * S_BLOCK
                        row.update({"Q116": 0.0 if rail else r3(backfill), "Q124": r3(rebar * precast),
                                    "Q132": r3(precast), "Q148": r3(bf * S_BEDDING), "Q156": r3(cushion),
                                    "Q172": r3(bf * depth),
                                    "Q180": r3(backfill) if rail else r3(strengthen)})
                    else:
                        cast = bf * s_monolithic(kind, n)
                        row.update({"Q188": 0.0 if rail else r3(backfill), "Q196": r3(rebar * cast),
                                    "Q204": r3(cast), "Q212": r3(bf * S_BEDDING), "Q220": r3(cushion),
                                    "Q236": r3(bf * depth),
                                    "Q244": r3(backfill) if rail else r3(strengthen)})
                # The links of a 3.0 m section, of a 4.01 m one (two of 2.0 m) and of a 5.01 m one (3.0
                # and 2.0 m); the foundation blocks, one line wide each, as long as the section they carry.
                link3 = blocks.add("%s%s.300-%d" % (link_letters, cm(d), k), SECTION, ring(d, o, 3.0))
                link2 = blocks.add("%s%s.200-%d" % (link_letters, cm(d), k), SECTION, ring(d, o, 2.0))
                base3 = blocks.add("ФБ%s.300" % cm(d), OTHER, box(s, S_BLOCK, 3.0))
                base2 = blocks.add("ФБ%s.200" % cm(d), OTHER, box(s, S_BLOCK, 2.0))
                base201 = blocks.add("ФБ%s.201" % cm(d), OTHER, box(s, S_BLOCK, 2.01))
                for p, (mark, count) in zip(LINK_PAIRS, [(link3, n), (base3, n), (link2, 2 * n),
                                                         (base2, n), (base201, n), (link3, n), (link2, n),
                                                         (base3, n), (base201, n)]):
                    row["MARK" + p] = mark
                    row["CNT" + p] = count
                links.append(row)
    c.child("Звенья", LINKS, S_LINK, links)

    def pipe_row(layout, n, i, d, h):
        o = S_OUTER[d]
        wall = S_HEADLINK_WALL[d]
        row = {"HOLES": n, "DIAM": d, "HLWALL": wall}
        mouth = r3(1.2 * d) if h else d
        # The head link: straight at a normal head, widening to the raised head's mouth.
        row["MARK1"] = blocks.add("%sО%s%s" % (link_letters, cm(d), "НВ"[h]), PORTAL,
                                  cone_ring(d, mouth, wall, S_HEAD_LINK) if h
                                  else ring(d, d + 2 * wall, S_HEAD_LINK, False))
        row["CNT1"] = n
        digit = i + 1 + 3 * h
        head = standard_head(h, n, d)
        if d < 1.999:
            stem = "%s%d" % (wing_letters, digit)
            for side in "ЛП":
                blocks.add(stem + side, WING, box(o + 0.6, 0.26, 1.2 * d + 0.5))
            row.update({"MARK2": stem + "Л", "CNT2": 1, "MARK3": stem + "П", "CNT3": 1})
        else:
            for p, letter in zip("23", wide_letters):
                stem = "%s%d" % (letter, 7 + h)
                for side in "ЛП":
                    blocks.add(stem + side, WING, box(0.5 * o + 0.4, 0.26, 1.2 * d + 0.5))
                row.update({"MARK" + p: stem + "Л", "CNT" + p: 2})
        # The precast head foundation of foundation type 1. The normal and 2175 kinds: one block under
        # each head's portal and the mouth of its head link, as wide as the head's foundation (as the
        # cross-section draws it) and L-shaped along the axis (as the long section draws it).
        # The railway kind: two courses of blocks 0.7 m thick under its head links, as the cross-section
        # and the long section draw them, one block a line and course, the head's foundation width shared
        # by the lines less 0.02 m between them, as long as the head link. The normal and 2175 heads of
        # foundation type 0 stand on the same block (the works list and print it as on type 1), those of
        # type 3 on cast concrete.
        if rail:
            row["MARK6"] = blocks.add("ФБО%s.%d" % (cm(d), n), OTHER,
                                      box((head["HFOUNDW"] - (n - 1) * 0.02) / n, S_RAIL_HEAD_BLOCK,
                                          S_HEAD_LINK))
            row["CNT6"] = 2 * n
        else:
            row["MARK6"] = blocks.add("ФБО%s.%d" % (cm(d), n), OTHER,
                                      head_footing_block(head["HFOUNDW"]))
            row["CNT6"] = 1
        precast_head = block_volume(blocks, row, [("MARK1", "CNT1"), ("MARK2", "CNT2"), ("MARK3", "CNT3")])
        precast_footing = block_volume(blocks, row, [("MARK6", "CNT6")])
        # The surfaces: the wings' and the portal's faces against the fill are coated, the upper half of
        # the head links pasted.
        outer_mouth = mouth + 2 * wall
        coat = 2 * head["WINGLEN"] * head["WINGFULLH"] + head["CENTREW"] * (head["LOWERH"] + head["UPPERH"])
        paste = n * math.pi * (d + 2 * wall + outer_mouth) / 2 / 2 * S_HEAD_LINK
        joint = n * math.pi * o * JOINT_STRIP
        bh, fl = head["HFOUNDW"], head["FOOTLEN"]
        backfill = bh * head["WINGLEN"] * head["LOWERH"] / 2
        # The omonolithing: a 0.05 m ring of cast concrete round each head link through the 0.35 m portal.
        omonolith = n * math.pi * outer_mouth * 0.05 * 0.35
        values = {"Q020": coat, "Q044": paste, "Q060" if not rail else "Q076": precast_head}
        if kind == "2175":
            values.update({"Q068": n * math.pi * (d + 2 * wall) * S_HEAD_LINK, "Q076": joint,
                           "Q084": n * math.pi * d, "Q092": n * math.pi / 4 * (o * o - d * d) * JOINT_GAP})
        elif kind == "normal":
            values["Q068"] = joint
        else:
            values["Q100"] = joint
        # Per foundation type: the pit of the head's footing below the foundation's underside (in the
        # place the frost deepening's column reads, which the works add to the excavation: the frost
        # deepening is the variant's own), precast footing, cast footing, crushed stone 0.1 m and
        # gravel-sand 0.2 m under the footing, rebar of the cast concrete, backfill and its compaction,
        # omonolithing, the rammed gravel of the base.
        fields = {  # basis: (pit, precast, cast, stone, gravel, rebar, backfill, compaction, strength, omonolith)
            "normal": {0: (100, None, 140, 164, None, 116, 124, 156, 108, 132),
                       1: (180, 228, 220, 268, 252, 196, 204, 260, 188, 212),
                       3: (284, None, 316, 340, 324, 300, 308, 332, 292, 276)},
            "railway": {1: (108, 148, 172, 180, 132, 140, 124, 164, 116, 156),
                        3: (196, None, 236, 252, 220, 228, 212, 244, 204, 260)}}
        fields["2175"] = fields["normal"]
        for basis, (pit, precast, cast_at, stone, gravel, rebar, back, compact, strength, omon) in \
                fields[kind].items():
            if basis not in fills or fills[basis][i] == 0:
                continue
            if precast:
                values["Q%03d" % precast] = precast_footing
            if rail:
                cast = bh * (rail_cast_footing(d, n, head) if basis == 1 else rail_monolithic_head(d, n, head))
            else:
                cast = standard_cast_head(kind, basis, n, d, head)
            values["Q%03d" % cast_at] = cast
            values["Q%03d" % omon] = omonolith
            values.update({"Q%03d" % pit: standard_head_pit(kind, basis, n, d, head),
                           "Q%03d" % stone: bh * fl * 0.1,
                           "Q%03d" % rebar: REBAR_HEAD * (omonolith + cast), "Q%03d" % back: backfill,
                           "Q%03d" % compact: backfill, "Q%03d" % strength: (bh + 0.4) * fl * S_STRENGTH})
            if gravel:
                values["Q%03d" % gravel] = (bh + 0.4) * fl * 0.2
        row.update({k: r3(v) for k, v in values.items()})
        return row

    pipes = c.child("Трубы у оголовков", PIPES, *(
        (S_RAILPIPE, [pipe_row(S_RAILPIPE, n, i, d, 1) for n in holes for i, d in enumerate(S_DIAMETERS)])
        if rail else ()))
    if not rail:
        for h, (guid_h, name_h) in enumerate(HEAD_BRANCH):
            pipes.child(name_h, guid_h, S_PIPE,
                        [pipe_row(S_PIPE, n, i, d, h) for n in holes for i, d in enumerate(S_DIAMETERS)])

    heads = c.child("Оголовки", HEADS)
    for h, (guid_h, name_h) in enumerate(HEAD_BRANCH):
        if rail and h == 0:
            continue
        head = heads.child(name_h, guid_h)
        for basis, limits in fills.items():
            rows = [standard_head(h, n, d) for n in holes for i, d in enumerate(S_DIAMETERS) if limits[i]]
            head.child(FOUNDATION_NAME[basis], FOUNDATION[basis], S_HEAD, rows)

    def zones(n, d, q, h):
        head = standard_head(h, n, d)
        width = 2 * head["WINGSPREAD"] + head["CENTREW"]
        return pitching_zones(n, d, S_OUTER[d], s_spacing(d), width, q, S_CAPACITY[d],
                              head["LOWERH"] + head["UPPERH"])

    generic_pitching(c, holes, S_DIAMETERS, lambda d: S_CAPACITY[d], zones)
    blocks.write(c)


# ---------------------------------------------------------------------------------- long-length pipes

L_DIAMETERS = [1.0, 1.2, 1.4, 1.6]
# Capacity per line under semi-pressure, the larger of the two regimes.
L_CAPACITY = {1.0: 2.83, 1.2: 4.07, 1.4: 5.54, 1.6: 7.25}
L_WALL = {1.0: 0.12, 1.2: 0.14, 1.4: 0.16, 1.6: 0.18}
L_BASE = {1.0: 0.18, 1.2: 0.2, 1.4: 0.22, 1.6: 0.24}
L_LINK_LENGTH = 5.0
L_GAP = 0.015              # the joint between links
L_BLOCK = (2.5, 0.25)      # a precast foundation block: half a link long, 0.25 m thick
L_MONOLITHIC = 0.3         # the monolithic foundation's thickness
L_PORTAL = 0.35            # the portal's thickness
L_WING = 0.26              # a wing's thickness
# The socket that stands out beyond the last link: 0.08 m round the link, 0.15 m long.
L_SOCKET = (0.08, 0.15)
# The depth of each foundation type below the link's bottom, as the variant gives it.
L_DEPTH = {0: 0.3, 1: 0.01 + 0.25 + 0.1, 3: 0.01 + 0.3 + 0.1}


def long_head(n, d, flat):
    """The head row of a long-length pipe of N lines of Diameter (any foundation)."""
    wall = L_WALL[d]
    base = L_BASE[d] if flat else 0.0
    o = d + 2 * wall
    spacing = r3(o + 0.3)
    row_width = (n - 1) * spacing + o
    clear = r3(row_width + 0.4)
    wing = r3(1.5 * d + 0.4)
    structure = r3(1.2 * d + 0.6 + base)
    return {
        "HOLES": n, "DIAM": d, "SPACING": spacing, "PORTW": r3(row_width + 0.6), "CLEARW": clear,
        "PITBOTW": r3(row_width + 1.0), "HEADW": r3(clear + 2 * 0.5 * wing), "WINGTHICK": L_WING,
        "TRENCHW": r3(row_width + 0.8), "FOUNDW1": r3(n * spacing), "FOUNDW3": r3(n * spacing),
        "WINGLEN": wing, "WINGFULLH": r3(structure - 0.3 + 0.6), "STRUCTH": structure,
        "WALLH": r3(structure - 0.3), "BLOCKLEN": L_BLOCK[0], "BEDW": r3(row_width + 0.6),
        "BEDH": r3(0.25 * o - wall), "WALL": wall, "BASE": base,
        "SOCKETD": r3(o + 2 * L_SOCKET[0]), "SOCKETLEN": L_SOCKET[1]}


def long_length(root, guid, prefix, name):
    flat = prefix.endswith("П")
    c = root.child("Длинномерная " + name, guid, kind="construction",
                   caption="Длинномерная круглая труба %s на уклоне русла (%s)" % (
                       name, "плоская подошва" if flat else "круглая подошва"))
    blocks = Blocks()
    holes = [1, 2, 3]

    links = []
    for n in holes:
        for d in L_DIAMETERS:
            wall = L_WALL[d]
            o = r3(d + 2 * wall)
            head = long_head(n, d, flat)
            s = head["SPACING"]
            shape = (flat_soled_ring(d, wall, L_BASE[d], L_LINK_LENGTH) if flat
                     else ring(d, o, L_LINK_LENGTH, False))
            marks = [blocks.add("%s%s.%d-%d" % (prefix, cm(d), round(10 * L_LINK_LENGTH), k), SECTION, shape)
                     for k in (1, 2, 3)]
            link = blocks.volume(marks[0])
            fb = blocks.add("ФБД%s.25" % cm(d), OTHER, box(s, L_BLOCK[1], L_BLOCK[0]))
            per = L_LINK_LENGTH + L_GAP          # the pipe length a link lays
            trench = head["TRENCHW"]
            bf = head["FOUNDW1"]
            # The 0.1 m layer under the slab of types 1 and 3 as the cross-section draws it, reaching a
            # quarter of (socket diameter - d - wall) past the slab on either side; its trench is dug as
            # wide as the layer down to the layer's bottom.
            layer = r3(bf + (head["SOCKETD"] - d - wall) / 2)
            under = max(wall, head["BASE"])
            cushion = bed(bf, n, o) * L_LINK_LENGTH
            backfill = sinuses(bf, n, o) * L_LINK_LENGTH
            precast = 2 * n * blocks.volume(fb)
            cast = bf * L_MONOLITHIC * L_LINK_LENGTH
            strengthen = (bf + 0.4) * S_STRENGTH * L_LINK_LENGTH
            row = {"HOLES": n, "DIAM": d, "LINKLEN": L_LINK_LENGTH, "Q020": r3(link),
                   # foundation type 0: excavation, soil cushion, crushed stone
                   "Q028": r3(trench * (under + L_DEPTH[0]) * per), "Q036": r3(cushion),
                   "Q044": r3(trench * S_BEDDING * L_LINK_LENGTH),
                   # foundation type 1
                   "Q052": r3(layer * (under + L_DEPTH[1]) * per), "Q060": r3(REBAR_FOUNDATION[1] * precast),
                   "Q068": r3(cushion), "Q076": r3(layer * S_BEDDING * L_LINK_LENGTH), "Q084": r3(strengthen),
                   "FBMARK": fb, "FBCNT": 2 * n, "Q111": r3(precast),
                   # the cast parts of foundation type 1: the 0.01 m mortar bed on the blocks only
                   "Q119": r3(bf * 0.01 * L_LINK_LENGTH), "Q127": 0.0, "Q135": 0.0,
                   # foundation type 3
                   "Q143": r3(layer * (under + L_DEPTH[3]) * per), "Q151": r3(cast),
                   "Q159": r3(REBAR_FOUNDATION[1] * cast), "Q167": r3(layer * S_BEDDING * L_LINK_LENGTH),
                   "Q175": r3(strengthen),
                   # backfill, joints (a strip, the caulked bore, the mortar of the gap), coating
                   "Q183": r3(sinuses(head["TRENCHW"], n, o) * L_LINK_LENGTH), "Q191": r3(backfill),
                   "Q199": r3(n * math.pi * o * JOINT_STRIP), "Q207": r3(n * math.pi * d),
                   "Q215": r3(n * math.pi / 4 * (o * o - d * d) * L_GAP),
                   "Q223": r3(n * math.pi * o * L_LINK_LENGTH), "Q231": r3(n * math.pi * o * L_LINK_LENGTH)}
            links.append(row)
    c.child("Звенья", LINKS, L_LINK, links)

    ends = []
    for n in holes:
        for d in L_DIAMETERS:
            head = long_head(n, d, flat)
            height = head["STRUCTH"]
            row = {"HOLES": n, "DIAM": d}
            row["PORTMARK"] = blocks.add("ПЛ%s.%d" % (cm(d), n), PORTAL, box(height, head["PORTW"], L_PORTAL))
            row["PORTCNT"] = 1
            # A pair of wings, a left and a right block; the end row names the left one.
            for side in "ЛП":
                blocks.add("ОД%s%s.%02d" % (cm(d), side, round(10 * height)), WING,
                           box(height, L_WING, head["WINGLEN"]))
            row["WINGMARK"] = "ОД%sЛ.%02d" % (cm(d), round(10 * height))
            row["WINGCNT"] = 2
            precast = block_volume(blocks, row, [("PORTMARK", "PORTCNT"), ("WINGMARK", "WINGCNT")])
            wl, pw = head["WINGLEN"], head["PORTW"]
            footprint = (head["HEADW"] + pw) / 2 * wl
            backfill = footprint * head["WALLH"] / 2
            omonolith = n * math.pi * (d + 2 * L_WALL[d]) * 0.05 * L_PORTAL
            coat = 2 * wl * head["WINGFULLH"] + pw * height
            row.update({
                "Q012": r3(precast), "Q020": r3((head["HEADW"] + 0.4) * wl * 0.2),
                "Q028": r3(n * math.pi * (d + 2 * L_WALL[d]) / 2 * L_PORTAL),
                "Q036": 0.0, "Q044": r3(backfill), "Q052": r3(REBAR_HEAD * omonolith), "Q060": r3(backfill),
                "Q068": r3((head["HEADW"] + 0.4) * wl * S_STRENGTH),
                "Q076": 0.0, "Q084": r3(backfill), "Q092": r3(REBAR_HEAD * omonolith), "Q100": r3(backfill),
                "Q108": r3((head["HEADW"] + 0.4) * wl * S_STRENGTH),
                "Q135": r3(omonolith), "Q162": r3(coat)})
            ends.append(row)
    c.child("Концы", PIPES, L_END, ends)

    heads = c.child("Оголовки", HEADS)
    for basis in (0, 1, 3):
        rows = [long_head(n, d, flat) for n in holes for d in L_DIAMETERS]
        heads.child(FOUNDATION_NAME[basis], FOUNDATION[basis], L_HEAD, rows)

    pitching = c.child("Укрепление", PITCHING)
    cases = [(n, d, q) for n in holes for d in L_DIAMETERS for q in discharges(L_CAPACITY[d])]

    def zones(n, d, q):
        head = long_head(n, d, flat)
        return pitching_zones(n, d, d + 2 * L_WALL[d], head["SPACING"], head["HEADW"], q, L_CAPACITY[d],
                              head["STRUCTH"])

    def slope_row(n, d, q):
        # The by-discharge row the variant recomposes into the generic rows of types 0 and 1.
        z = zones(n, d, q)
        t0, t1 = slope0_row(z), slope1_row(z)
        row = {"HOLES": n, "DIAM": d, "QMAX": q}
        # The fields of the by-discharge row by what the composed rows read from them.
        row.update({"Q020": t0["Q020"], "K028": t0["K028"], "Q032": t0["Q032"], "Q040": t0["Q040"],
                    "K048": t0["K048"], "Q052": t0["Q052"], "Q060": t0["Q060"], "K076": t0["K076"],
                    "Q088": t1["Q040"], "Q096": t1["Q060"], "Q104": t1["Q068"], "Q128": t0["Q088"],
                    "Q136": t0["Q096"], "Q144": t0["Q116"], "Q152": t0["Q124"], "K160": t0["K132"],
                    "Q164": t0["Q136"], "K172": t0["K104"], "Q176": t0["Q108"], "Q184": t0["Q144"],
                    "K200": t0["K160"], "K212": t1["K120"], "Q216": t1["Q124"], "Q224": t1["Q160"],
                    "Q248": t0["Q172"]})
        for cohesion, at in ((0, 256), (1, 280)):
            a, b, width = ending_of(z, cohesion, z["D1"])
            row.update({"Q%03d" % at: a, "Q%03d" % (at + 8): b, "Q%03d" % (at + 16): width})
        return row

    pitching.child("Откосы", SLOPE, L_SLOPE, [slope_row(n, d, q) for n, d, q in cases])
    channel = pitching.child("Русло", CHANNEL)
    for k in range(2):
        def channel_row(n, d, q, k=k):
            z = zones(n, d, q)
            a, b, width = ending_of(z, k, z["D1"])
            # The gravel-sand layer as thick as the cover, one stop of the monolithic inlet and the rock
            # of the ending's trench bottom.
            return {"HOLES": n, "DIAM": d, "QMAX": q, "Q036": 1.0,
                    "Q048": r3(0.4 * STOP_DEPTH * side_strip(z["width"], z["E"], z["F"])),
                    "Q072": r3(ending_rock(a, b, width))}
        channel.child(COHESION_NAME[k], COHESION[k], L_CHANNEL, [channel_row(n, d, q) for n, d, q in cases])
    blocks.write(c)



# The numbers of the root folders the round pipes own; the other families own ranges of their own.
OWN_NUMBERS = range(1, 20)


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
    """The root folders of Library that this generator owns. Stops on a folder of its range that holds
    another construction, and on a round pipe outside its range."""
    ours = {UNFOUNDED, NORMAL, RAILWAY, K2175} | {guid for guid, _, _ in LONG}
    owned = []
    for entry in sorted(os.listdir(library)):
        path = os.path.join(library, entry)
        if not os.path.isdir(path):
            continue
        match = re.match(r"(\d+)-", entry)
        in_range = bool(match) and int(match.group(1)) in OWN_NUMBERS
        guid = construction_guid(path)
        if in_range and guid not in ours:
            sys.exit("%s: a folder of the round pipes' range holds another construction (%s)" % (path, guid))
        if not in_range and guid in ours:
            sys.exit("%s: a round pipe outside the round pipes' folders %02d-%02d" % (
                path, OWN_NUMBERS[0], OWN_NUMBERS[-1]))
        if in_range:
            owned.append(path)
    return owned


def build(library=INSTALLED):
    owned = own_folders(library)
    if library == INSTALLED and os.path.exists(OLD):
        shutil.rmtree(OLD)
    for path in owned:
        shutil.rmtree(path)
    installed = Folder(library)
    standard(installed, "normal", NORMAL, "Круглая", "Круглая железобетонная труба")
    standard(installed, "railway", RAILWAY, "Круглая железнодорожная",
             "Круглая железобетонная труба под железной дорогой")
    standard(installed, "2175", K2175, "Круглая 2175", "Круглая железобетонная труба (2175)")
    for guid, prefix, name in LONG:
        long_length(installed, guid, prefix, name)
    unfounded(installed)
    assert installed.count <= OWN_NUMBERS[-1], installed.count


if __name__ == "__main__":
    if len(sys.argv) > 2:
        sys.exit("usage: make_round_library.py [LIBRARY]")
    target = os.path.abspath(sys.argv[1]) if len(sys.argv) == 2 else INSTALLED
    if not os.path.isdir(target):
        sys.exit("%s: no library folder" % target)
    build(target)
