#!/usr/bin/env python3
"""Writes the constructions-library source of the box culverts: the ordinary box culvert (its northern
build and its road build, each below a root of its own) and the box culvert of series 2119.

One folder per construction, numbered 30 to 39 (data/library/README.md gives each family its range), in
the layout tools/cclc compiles. Both constructions, whose classes the program registers, live in the
installation's library data/library: the box culvert in folder 30, series 2119 in folder 31.
The values are sample data of our own, not a standard series: the hole widths and heights, the
hole counts, the permissible fill heights and the largest capacities per hole are those the
constructions offer, and a few values the constructions' examples rely on are kept; the blocks, the
foundations, sections and heads and their works quantities follow from the box's geometry and its layers
and the pitching rows' quantities follow from the box's geometry, its layers and the pitching's fields
and layers (the rules below); a number no report reads is 0.
data/library/README.md ("Box culverts") tells which values are fixed and which are ours.

Run it after changing it: python3 scripts/make_box_library.py [LIBRARY]. It owns the folders 30 to 39 of
the library folder (data/library unless LIBRARY names another), replaces them and touches no other; it
stops without writing when a folder of its range holds another construction or one of its constructions
lies outside its range. scripts/make_box179_library.py builds on its helpers.
"""
import math
import os

from library_source import entries, main, mark, record
from make_round_library import Layout, cm, cm_round, ending_layers, r3, size_text

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY = os.path.join(os.path.dirname(HERE), "data", "library")

# Construction-type GUIDs and the roots of the box construction's two builds.
BOX = "{2CB26441-F58E-451A-AD91-EDCC49B2DE15}"
SERIES2119 = "{5DF40A4D-FE17-4D51-99C3-D199FF700520}"
NORTHERN_ROOT = "{5E15D9E1-AD34-4C18-BBAA-3E9FFE5E011F}"
ROAD_ROOT = "{C1291049-E4AC-4FCB-9CAA-73F3A07BB130}"

# Library nodes below a construction or a root.
FOUNDATIONS = "{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}"
SECTIONS = "{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}"
HEADS = "{EADDB09B-93FF-4732-8AC5-158B30BA47F6}"
PITCHING = "{42271866-84E4-46F9-8759-07E4FA98C39B}"
QUANTITIES = "{D16AE33E-122D-4628-A521-580AC50CECCE}"
WORKS = "{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}"
ENDING = "{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}"
BLOCKS = "{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}"
BRANCH = [("{28795155-FF15-4E72-A1E8-76C3CB210184}", "Нормальный"),
          ("{2AB5DCA3-6069-428C-89BE-02EA0C611613}", "Повышенный")]
FOUNDATION = {1: ("{5F782F1F-AA09-4C58-96C8-EAE212637576}", "Сборный фундамент"),
              3: ("{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}", "Монолитный фундамент")}
PITCHING_TYPE = [("{6A3C5E06-2C33-4040-92AE-3AE2AA09C12B}", "Монолитный бетон"),
                 ("{C0AFDD60-5F86-4986-A98A-3115624EE893}", "Плиты П1"),
                 ("{2308F53B-D586-416B-A1B7-B9A5A1F1177C}", "Плиты ГП"),
                 ("{F84FE508-95EE-40A4-80E4-61BDBD400B2A}", "Каменная наброска")]
COHESION = [("{D43AE4A0-50FC-4976-ABEE-798D030A3B16}", "Несвязный грунт"),
            ("{46C09A6F-7160-4D23-AAFC-05E01041788C}", "Связный грунт")]

# Block kinds of the precast block table.
WING, PORTAL, SECTION = 1, 2, 3


# --------------------------------------------------------------------------------------------- layouts

KEY = [("HOLES", "i"), ("WIDTH", "d"), ("HEIGHT", "d"), ("MAXFILL", "d")]
# The northern rows' second fill limit, for railways.
KEY_NORTH = KEY + [("RAILFILL", "d")]
KEY_PITCHING = [("HOLES", "i"), ("WIDTH", "d"), ("HEIGHT", "d"), ("QMAX", "d")]


def pitching_layouts(prefix):
    """The pitching records every box construction shares, by pitching type: the quantities (slopes and
    channels by zone), the works, the ending by soil cohesion and the layer thicknesses by ending."""
    return {
        "quantities": [
            record(prefix + "Quantities0.htf", 188, KEY_PITCHING, ints=[36, 56, 112, 140],
                   doubles=[28, 40, 48, 60, 68, 88, 96, 104, 116, 124, 132, 144, 152, 180]),
            record(prefix + "Quantities1.htf", 212, KEY_PITCHING, ints=[128, 156],
                   doubles=[28, 48, 76, 112, 120, 132, 140, 148, 160, 168, 204]),
            record(prefix + "Quantities2.htf", 116, KEY_PITCHING, doubles=[28, 36, 44, 52, 60, 68, 76, 84, 92, 108]),
            record(prefix + "Quantities3.htf", 76, KEY_PITCHING, doubles=[28, 36, 44, 52, 60, 68]),
        ],
        "works": [
            record(prefix + "Works0.htf", 204, KEY_PITCHING, doubles=[28, 36, 44, 52, 60, 68, 76, 84, 92, 100,
                                                                      108, 116, 124, 132, 140, 148, 156, 164,
                                                                      172, 180, 188, 196]),
            record(prefix + "Works1.htf", 256, KEY_PITCHING, ints=[44, 56, 108, 160, 220],
                   doubles=[28, 36, 48, 60, 68, 76, 84, 92, 100, 112, 120, 128, 136, 144, 152, 164, 172, 180,
                            188, 196, 204, 212, 224, 232, 240, 248]),
            record(prefix + "Works2.htf", 372, KEY_PITCHING, ints=[52, 80, 108, 224, 252, 280]),
            record(prefix + "Works3.htf", 92, KEY_PITCHING, doubles=[28, 36, 44, 52, 60, 68, 76, 84]),
        ],
        "ending": record(prefix + "Ending.htf", 52, KEY_PITCHING, doubles=[28, 36, 44]),
        "layers": Layout(prefix + "Layers.htf", [("ENDKEY", "d")] + [("T%02d" % n, "d") for n in range(8, 56, 8)],
                         56),
    }


def block_layout(prefix):
    return Layout(prefix + "Blocks.htf", [("MARK", 15), ("SIZE", 20), ("CONCRETE", 10), ("VOLUME", "d"),
                                          ("MASS", "d"), ("KIND", "i")], 65,
                  {"SIZE": 15, "CONCRETE": 35, "VOLUME": 45, "MASS": 53, "KIND": 61})


# ------------------------------------------------------------------------------------------- writing

class Blocks:
    """The precast blocks a construction names, each once, in the order they are first named: mark, size
    text in centimetres with the length after the last "х", the block's concrete volume in m³ and its mass
    at 2.5 t/m³, concrete class and kind. A block is a rectangular prism a x b x length unless its drawn
    cross-section (Area) is given; a box link is the prism less its openings (Openings: their count, clear
    width and clear height), so that a hollow link weighs its concrete."""

    def __init__(self, layout):
        self.layout = layout
        self.rows = {}

    def add(self, mark, kind, a, b, length, openings=None, area=None):
        """Area, when given, is the block's cross-section as drawn (m², within its a x b)."""
        assert mark and len(mark) <= 15, mark
        a, b, length = cm_round(a), cm_round(b), cm_round(length)
        if area is None:
            area = a * b
        assert 0 < area <= a * b + 1e-9, mark
        if openings:
            count, w, h = openings
            area -= count * cm_round(w) * cm_round(h)
            assert area > 0, mark
        if mark not in self.rows:
            volume = r3(area * length)
            self.rows[mark] = {"MARK": mark, "SIZE": size_text(a, b, length), "VOLUME": volume,
                               "MASS": r3(2.5 * volume), "CONCRETE": "B30", "KIND": kind}
        else:
            assert self.rows[mark]["KIND"] == kind and self.rows[mark]["SIZE"] == size_text(a, b, length), mark
            assert abs(self.rows[mark]["VOLUME"] - r3(area * length)) < 1e-9, mark
        return mark

    def volume(self, mark):
        return self.rows[mark]["VOLUME"]

    def write(self, folder):
        folder.child("Блоки", BLOCKS, self.layout, list(self.rows.values()))


def link_area(w, h, t, s):
    """The concrete of one box link across the pipe (m²): the outer rectangle (walls T, slabs S) less
    its opening."""
    return (cm_round(w) + 2 * cm_round(t)) * (cm_round(h) + 2 * cm_round(s)) - cm_round(w) * cm_round(h)


def link(blocks, mark, kind, w, h, t, s, length):
    """A box link of one hole W x H with walls T and slabs S, Length long."""
    return blocks.add(mark, kind, w + 2 * t, h + 2 * s, length, openings=(1, w, h))


def laid_concrete(row, blocks, offsets):
    """The concrete (m³) of the blocks Row's entries at Offsets list, each block times its count."""
    return r3(sum(row["CNT%03d" % o] * blocks.volume(row["MARK%03d" % o])
                  for o in offsets if row.get("CNT%03d" % o, 0) > 0))


def laid_mass(row, blocks, offsets):
    """The mass (t) of the blocks Row's entries at Offsets list, each block times its count."""
    return r3(sum(row["CNT%03d" % o] * blocks.rows[row["MARK%03d" % o]]["MASS"]
                  for o in offsets if row.get("CNT%03d" % o, 0) > 0))


# ------------------------------------------------------------------------------------------- pitching

def ending_key(width):
    """The first value of a pitching ending (m): the layer thicknesses are keyed by it."""
    return 1.0 if width < 2.25 else 1.5 if width < 3.5 else 2.0


def channel_zones(holes, width, full):
    """The channel zones of the monolithic pitching (types 0 and 1), m: the inlet zone B slabs of C long
    and D wide, its middle field Ecount rows of F (= C) between side strips of about a metre; the outlet
    zone as wide at the pipe end, B + 1 slabs of C long, widening by 0.25 m a side per metre up to the
    metre before its end (D1). The row at the full capacity (Full) has a slab more along."""
    c = 1.5 if width < 2.5 + 0.001 else 2.0
    b = 2 + (1 if width > 2.5 + 0.001 else 0) + (1 if full else 0)
    d = r3(holes * width + 0.3 * (holes + 1) + 2.0 + 0.5 * width)
    ecount = max(0, int(round((d - 2.2) / c)))
    lz = r3((b + 1) * c)
    return {"A": r3(b * c), "B": b, "C": c, "D": d, "Ecount": ecount, "Lz": lz, "D1": r3(d + 0.5 * (lz - 1)),
            "Bout": b + 1}


def zone_fields(t, z):
    """The fields of a pitching-quantities row of type T (0 or 1) that the channel drawings read: the inlet
    zone from byte 28 (A, the count B, C, D, the count Ecount, F), the outlet zone from the second block
    (D0, the count Ecount, F, D1, Lz, the count B), and the slab size after each outlet count."""
    o = 104 if t == 0 else 120
    fields = {"Q028": z["A"], "Q048": z["D"], "Q%03d" % o: z["D"], "K%03d" % (o + 8): z["Ecount"],
              "Q%03d" % (o + 12): z["C"], "Q%03d" % (o + 20): z["D1"], "Q%03d" % (o + 28): z["Lz"],
              "K%03d" % (o + 36): z["Bout"], "Q%03d" % (o + 40): z["C"]}
    if t == 0:
        fields.update({"K036": z["B"], "Q040": z["C"], "K056": z["Ecount"], "Q060": z["C"]})
    return fields


# The slope-reinforcement heights of the pitching-quantities rows by pitching type: the in-slope and the
# out-slope height and, for types 0 and 2, the reference height of the inlet slope's correction.
SLOPE_HEIGHTS = {0: (88, 96, 180), 1: (112, 204), 2: (52, 60, 108)}

# The pitching's layers (m): monolithic concrete and П1 plates 0.12 thick, ГП blocks 0.15 (the channel
# thicknesses the variants use), a bed of crushed stone and one of gravel-sand mix 0.1 each, rock fill 0.5.
# П1 plates are 1.0 x 1.0 m, ГП blocks 1.2 x 1.2 m; a stop across a field's end is 0.4 m wide and 0.6 m
# deep, on 0.1 m of crushed stone, cast or laid in blocks of 1.5 m; the embankment slope is 1:1.5.
CONCRETE_T, PLATE_T, GP_T, BED_T, ROCK_T = 0.12, 0.12, 0.15, 0.1, 0.5
PLATE_AREA, GP_AREA = 1.0, 1.44
STOP_SECTION, STOP_BED, STOP_BLOCK = 0.4 * 0.6, 0.4 * 0.1, 1.5
SLOPE_RUN = math.sqrt(1.0 + 1.5 ** 2)


def slope_height(height):
    """The slope reinforcement reaches 0.25 m above the water: the headwater of a free-flowing box comes at
    most to its hole's top, and the in-slope height is the headwater + 0.25 m where that is higher. It stays
    below the embankment, which covers the box."""
    return r3(height + 0.25)


def gp_inlet_length(z):
    """The inlet field of ГП-75 blocks: the 0.4 m stop, then whole modules of 1.2 m, as many as reach at
    least the monolithic field's length A of the channel zones Z."""
    return r3(0.4 + 1.2 * math.ceil((z["A"] - 0.4) / 1.2 - 1e-9))


def pitching_fields(holes, width, height, full):
    """The areas of the four pitching zones of a row (m²) and the widths their stops run across (m): the
    inlet field of the channel zones A long and D wide (of ГП blocks, the length on their module); the
    outlet field Lz long, D wide at the pipe, widening to D1 a metre before its end; each slope a band as
    wide as the field at the pipe, up the 1:1.5 slope as high as the slope reinforcement."""
    z = channel_zones(holes, width, full)
    return {"ic": z["A"] * z["D"], "ic_gp": gp_inlet_length(z) * z["D"],
            "oc": (z["Lz"] - 1.0) * (z["D"] + z["D1"]) / 2 + z["D1"],
            "slope": z["D"] * slope_height(height) * SLOPE_RUN, "A": z["A"], "Lz": z["Lz"],
            "stop_in": z["D"], "stop_out": z["D1"], "gp_a": gp_inlet_length(z), "ending": r3(z["D1"] + 1.0)}


def quantity_fields(t, z):
    """The sizes of a pitching-quantities row of type T not set by the monolithic channel zones (Z, from
    channel_zones) and the slope heights, each where the drawings, the works and the main indicators read
    it: every slope's width, as wide as the channel field at the pipe (types 0 to 2); for ГП blocks and
    rock fill the inlet field's length and width, the outlet field's width at the pipe and a metre before
    its end and its length, and the rock fill's thickness."""
    d = z["D"]
    if t == 0:
        return {"Q068": d, "Q152": d}
    if t == 1:
        return {"Q076": d, "Q168": d}
    if t == 2:
        return {"Q028": gp_inlet_length(z), "Q036": d, "Q044": d, "Q068": d, "Q076": z["D1"], "Q084": z["Lz"],
                "Q092": d}
    return {"Q028": z["A"], "Q036": d, "Q044": d, "Q052": z["D1"], "Q060": z["Lz"], "Q068": ROCK_T}


def gp75_blocks(a, d):
    """The blocks the plan lays in an inlet field of ГП-75 blocks A long (with its 0.4 m stop) and D wide:
    its whole modules of 1.2 m along after the stop and across, in squares of 2.4 m (ГП2) where two by two
    modules fit and single modules (ГП1) in the odd row and column; (ГП2, ГП1)."""
    along, across = int((a - 0.4 + 1e-5) / 1.2), int((d + 1e-5) / 1.2)
    big = (along // 2) * (across // 2)
    return big, along * across - 4 * big


def gp150_blocks(d0, d1, lr, wd):
    """The blocks the plan lays in an outlet field of ГП-150 blocks widening from D0 to D1 over its
    nominal length Lr, ending across the ending's width Wd: in each 2.4 m segment from the 0.4 m stop the
    squares of 2.4 m across its width on the 1.2 m module (ГП2), the odd module's two single blocks and,
    where the field widens inside the segment, a single block a side per module of widening; a 1.2 m
    segment of single blocks; the end row of single blocks across the ending; (ГП2, ГП1)."""
    n = int(round((lr - 1.5) / 1.2))
    if n < 1:
        return 0, 0
    lz = 2.4 * (n // 2) + 1.2 * (n % 2) + 1.5

    def modules(t, c):
        return int(round((d0 + (d1 - d0) * (t - c) / (lz - 2.7)) / 1.2))
    big = small = 0
    t = 0.4
    for _ in range(n // 2):
        nw = modules(t, 0.4)
        big += nw // 2
        small += 2 * (nw % 2)
        m = int((modules(t + 0.9, 0) - 2 * (nw // 2) - nw % 2) / 2)
        small += 2 * max(m, 0)
        t += 2.4
    if n % 2 and abs(lz - 2.7) > 1e-9:
        small += modules(t, 0.3)
    return big, small + int(round(wd / 1.2))


def gp_works(big, small, stop_width):
    """A channel's ГП works by their groups: the blocks of 2.4 x 2.4 m and of 1.2 x 1.2 m, each with its
    count, concrete (0.15 m), the crushed stone under it (0.1 m) and its mass (2.5 t/m³); the У-1 stop
    blocks of 1.5 m across the field's width at the pipe, with their concrete and crushed stone."""
    stops = int(math.ceil((stop_width - 1e-5) / STOP_BLOCK))
    out = []
    for count, side in ((big, 2.4), (small, 1.2)):
        concrete = count * side * side * GP_T
        out.append((count, r3(concrete), r3(count * side * side * BED_T), r3(2.5 * concrete)))
    return out, (stops, r3(stops * STOP_BLOCK * STOP_SECTION), r3(stops * STOP_BLOCK * STOP_BED))


def works_fields(t, f):
    """A pitching-works row of type T, zone by zone (inlet channel, inlet slope, outlet channel, outlet
    slope): the area (m²); monolithic concrete 0.12 m over it (type 0); П1 plates by count and their
    concrete (type 1; its outlet channel is cast, 0.12 m over its area, as the plan draws monolithic slabs
    there for both types and the works read that value as monolithic concrete); crushed stone and gravel-sand mix 0.1 m
    each under monolithic concrete, crushed stone under the slopes' plates and rock 0.1 m under the inlet
    channel's; geotextile over the whole area; a stop across the end of each channel field (type 1 by its
    blocks of 1.5 m and their bed). Rock fill (type 3): the fields' areas and the stops' concrete and mass
    (2.5 t/m³). ГП blocks (type 2): each zone's area (the inlet channel at 28, the inlet slope at 136, the
    outlet channel at 200, the outlet slope at 308, where the works read them) and each channel's blocks
    as the plan lays them (gp75_blocks, gp150_blocks, gp_works), the rest 0."""
    ic, sl, oc = f["ic"], f["slope"], f["oc"]
    stop_in, stop_out = f["stop_in"] * STOP_SECTION, f["stop_out"] * STOP_SECTION
    if t == 0:
        out = {}
        for base, area, stop in ((28, ic, stop_in), (116, oc, stop_out)):
            out.update({base: area, base + 8: area * CONCRETE_T, base + 16: area * BED_T, base + 24: stop,
                        base + 32: area * BED_T, base + 40: area})
        for base in (76, 164):
            out.update({base: sl, base + 8: sl * CONCRETE_T, base + 16: sl * BED_T, base + 24: sl * BED_T,
                        base + 32: sl})
        return {"Q%03d" % o: r3(v) for o, v in out.items()}
    if t == 1:
        def plates(area):
            return int(math.ceil(area / PLATE_AREA - 1e-9))

        def stops(width):
            return int(math.ceil(width / STOP_BLOCK - 1e-9))
        out = {28: ic, 36: 0.0, 48: plates(ic) * PLATE_T, 60: stop_in, 68: f["stop_in"] * STOP_BED,
               76: ic, 84: ic * BED_T,
               92: sl, 100: 0.0, 112: plates(sl) * PLATE_T, 120: sl * BED_T, 128: sl, 136: 0.0,
               144: oc, 152: oc * CONCRETE_T, 164: stop_out, 172: f["stop_out"] * STOP_BED,
               180: oc * BED_T, 188: oc * BED_T, 196: oc,
               204: sl, 212: 0.0, 224: plates(sl) * PLATE_T, 232: sl * BED_T, 240: sl, 248: 0.0}
        row = {"Q%03d" % o: r3(v) for o, v in out.items()}
        row.update({"K044": plates(ic), "K056": stops(f["stop_in"]), "K108": plates(sl),
                    "K160": stops(f["stop_out"]), "K220": plates(sl)})
        return row
    if t == 2:
        row = {"Q028": r3(f["ic_gp"]), "Q136": r3(sl), "Q200": r3(oc), "Q308": r3(sl)}
        for base, (blocks, stop) in ((52, gp_works(*gp75_blocks(f["gp_a"], f["stop_in"]), f["stop_in"])),
                                     (224, gp_works(*gp150_blocks(f["stop_in"], f["stop_out"], f["Lz"], f["ending"]),
                                                    f["stop_in"]))):
            for k, (count, concrete, bed, mass) in enumerate(blocks):
                at = base + 28 * k
                row.update({"K%03d" % at: count, "Q%03d" % (at + 4): concrete, "Q%03d" % (at + 12): bed,
                            "Q%03d" % (at + 20): mass})
            row.update({"K%03d" % (base + 56): stop[0], "Q%03d" % (base + 60): stop[1],
                        "Q%03d" % (base + 68): stop[2]})
        return row
    return {"Q%03d" % o: r3(v) for o, v in {28: ic, 36: 0.0, 44: stop_in, 52: 2.5 * stop_in,
                                            60: oc, 68: 0.0, 76: stop_out, 84: 2.5 * stop_out}.items()}


def pitching(folder, layouts, sizes, capacity, rock_limit, types=(0, 1, 2, 3)):
    """The pitching subtree of a construction or a root. Sizes gives (holes, width, height, raised) for
    every hole the construction offers, Raised whether a raised head exists for it; Capacity(width,
    height) the largest discharge per hole and Rock_limit(width, height) the one up to which rock fill is
    offered. Each table has a row at the limit and one at half of it, in that order of rising limits."""
    node = folder.child("Укрепление", PITCHING)
    keys = set()

    def rows(layout, branch, limit_of, fill=None):
        out = []
        for holes, width, height, raised in sizes:
            if branch == 1 and not raised:
                continue
            top = limit_of(width, height)
            for q in (r3(top / 2), top):
                row = {"HOLES": holes, "WIDTH": width, "HEIGHT": height, "QMAX": q}
                if fill:
                    fill(row, holes, width, height, q >= top)
                out.append(zero_rest(layout, row))
        return out

    def zones(t):
        def fill(row, holes, width, height, full):
            if t in (0, 1):
                row.update(zone_fields(t, channel_zones(holes, width, full)))
            row.update({"Q%03d" % o: slope_height(height) for o in SLOPE_HEIGHTS.get(t, ())})
            row.update(quantity_fields(t, channel_zones(holes, width, full)))
        return fill

    def works_of(t):
        def fill(row, holes, width, height, full):
            row.update(works_fields(t, pitching_fields(holes, width, height, full)))
        return fill

    def limit(t):
        return rock_limit if t == 3 else capacity

    quantities = node.child("Откосы", QUANTITIES)
    for b, (guid, name) in enumerate(BRANCH):
        head = quantities.child(name, guid)
        for t in types:
            if t != 3:
                layout = layouts["quantities"][t]
                head.child(PITCHING_TYPE[t][1], PITCHING_TYPE[t][0], layout, rows(layout, b, limit(t), zones(t)))
    if 3 in types:
        layout = layouts["quantities"][3]
        quantities.child(PITCHING_TYPE[3][1], PITCHING_TYPE[3][0], layout, rows(layout, 0, limit(3), zones(3)))
    ending = quantities.child("Окончание", ENDING)
    for c, (guid, name) in enumerate(COHESION):
        def end(row, holes, width, height, full, c=c):
            # The ending's trench as deep as its key, its rock fill 0.6 of that deep in non-cohesive soil
            # and 0.4 in cohesive soil (the round pipes' rule: the works count 1.5 x the rock's depth² a
            # metre of its width, its section down the 1:1.5 slope), 0.5 m wider a side than the end of
            # the monolithic outlet zone.
            key = ending_key(width)
            keys.add(key)
            row.update({"Q028": key, "Q036": r3((0.6, 0.4)[c] * key),
                        "Q044": r3(channel_zones(holes, width, full)["D1"] + 1.0)})
        ending.child(name, guid, layouts["ending"], rows(layouts["ending"], 0, capacity, end))

    works = node.child("Русло", WORKS)
    for b, (guid, name) in enumerate(BRANCH):
        head = works.child(name, guid)
        for t in types:
            if t != 3:
                layout = layouts["works"][t]
                head.child(PITCHING_TYPE[t][1], PITCHING_TYPE[t][0], layout, rows(layout, b, limit(t), works_of(t)))
    if 3 in types:
        layout = layouts["works"][3]
        works.child(PITCHING_TYPE[3][1], PITCHING_TYPE[3][0], layout, rows(layout, 0, limit(3), works_of(3)))
    layers = works.child("Толщины слоёв", ENDING)
    for t in (0, 1, 2):
        layers.child(PITCHING_TYPE[t][1], PITCHING_TYPE[t][0], layouts["layers"],
                     [dict({"ENDKEY": key}, **ending_layers(t, key)) for key in sorted(keys)])


# ------------------------------------------------------------------------------------- box culverts

def height_of(width):
    """The hole height of the box and of series 2119: 2.0 m up to 2.5 m wide, 2.5 m above."""
    return 2.0 if width < 2.5 + 0.001 else 2.5


WIDTHS = [2.0, 2.5, 3.0, 4.0]
RAIL_WIDTHS = [1.5, 2.0, 2.5, 3.0, 4.0]
HOLES = [1, 2]
# Largest discharge per hole over both flow regimes and head types, and the rock-fill limits, by width.
ORDINARY_CAPACITY = {2.0: 20.8, 2.5: 25.35, 3.0: 30.4, 4.0: 40.5}
ORDINARY_ROCK = {2.0: 4.0, 2.5: 6.0, 3.0: 7.0, 4.0: 10.0}
NORTH_CAPACITY = {1.5: 7.4, 2.0: 10.4, 2.5: 13.5, 3.0: 22.5, 4.0: 31.5}
NORTH_ROCK = {1.5: 3.0, 2.0: 4.0, 2.5: 5.1, 3.0: 6.1, 4.0: 8.1}
S2119_CAPACITY = {2.0: 20.2, 2.5: 25.35, 3.0: 30.4, 4.0: 40.5}
S2119_ROCK = {2.0: 1.7, 2.5: 2.1, 3.0: 2.6, 4.0: 3.5}
# A raised head exists up to 2.5 m wide (its capacity is 0 above).
RAISED_UP_TO = 2.5
# Rows at half the permissible fill and at the fill itself (20 m for every box hole).
FILLS = [10.0, 20.0]


def box_sizes(widths):
    return [(n, w, height_of(w), w < RAISED_UP_TO + 0.001) for n in HOLES for w in widths]


def branch_sizes(widths, branch):
    """Hole counts and widths of a head branch: the raised branch (1) stops at RAISED_UP_TO."""
    return [(n, w) for n in HOLES for w in widths if not (branch == 1 and w > RAISED_UP_TO + 0.001)]


def wall_of(width):
    return 0.2 if width < 2.5 + 0.001 else 0.25


def slab2119(width):
    """The slab of the series 2119 box, 0.02 m thicker than its wall."""
    return r3(wall_of(width) + 0.02)


def ordinary_wall(basis, width):
    """The ordinary build's foundation value, the wall of its box: 0.5 m on the monolithic foundation of
    the narrow holes."""
    return (0.4 if width < 2.5 + 0.001 else 0.5) + (0.1 if basis == 3 else 0.0)


def ordinary_slab(basis, width):
    """The slab of the ordinary box, 0.02 m thicker than its wall (head row byte 36)."""
    return r3(ordinary_wall(basis, width) + 0.02)


# The ordinary head: the depth step of its hidden foundation (head byte 108) and the wing foundation
# block under the wing block next to it, as the long section draws it (length along the pipe, thickness).
HEAD_STEP = 0.5
WING_FOOTING = (1.0, 1.5)

# The thickness of the precast foundation blocks under the ordinary sections and of the monolithic slab.
FOUNDATION_SLAB = 0.2
MONOLITHIC_SLAB = 0.3


# The layers under a box and its heads, the pit's working space and side slope, the reinforcement of cast
# concrete and the piles of the northern foundation.
BEDDING = 0.1   # crushed-stone bedding, m thick, 0.1 m wider a side than the foundation
CUSHION = 0.3   # gravel-sand cushion under the bedding, m thick, 0.3 m wider a side
BERM = 1.0      # the pit's working space beside the box, m a side
SLOPE = 0.5     # the pit's side slope, horizontal per vertical
REBAR = 0.08    # reinforcement of cast-in-place concrete, t/m³
GROUT = 0.05    # the joints of precast head blocks grouted in place, of their concrete
PILE = (0.35, 8.0, 1.5)  # northern piles: side, length and spacing along the pipe, m; a row under each wall
INSULATION = 0.1  # northern heads' insulation, m thick over the head's plan


def pipe_quantities(width, body, outer_h, slab, monolithic):
    """The works quantities of a metre of pipe on a foundation Width wide and Slab thick (monolithic or
    precast) under a box Body wide and Outer_h high: the bedding and the cushion under the foundation, the
    reinforcement of a cast slab, the coating waterproofing of the walls' outer faces and the pasted one of
    the roof, the backfill of the pit's sinuses beside the box and the pit dug below the invert for the
    foundation and its layers."""
    return {"bedding": r3(BEDDING * (width + 0.2)), "cushion": r3(CUSHION * (width + 0.6)),
            "rebar": r3(REBAR * width * slab) if monolithic else 0.0, "coating": r3(2 * outer_h),
            "pasted": r3(body), "backfill": r3(2 * outer_h * (BERM + 0.5 * SLOPE * outer_h)),
            "pit": r3((width + 2 * BERM) * (slab + BEDDING + CUSHION))}


def head_quantities(length, width, outer_h, body, precast, monolithic):
    """The works quantities of one head Length along the pipe and Width across it (its plan), its box
    Outer_h high and Body wide, its Precast concrete: no deepening beyond the frost's (the variant adds
    that), a cast footing over the plan on a monolithic foundation, the bedding and the cushion under the
    plan, the reinforcement of what is cast (the footing and the grouted joints), the coating of the side
    walls' outer faces and the pasted waterproofing of the roof along the head, the backfill of the sinuses
    beside it."""
    area = length * width
    footing = MONOLITHIC_SLAB * area if monolithic else 0.0
    grout = GROUT * precast
    return {"deepening": 0.0, "footing": r3(footing), "bedding": r3(BEDDING * area),
            "cushion": r3(CUSHION * area), "rebar": r3(REBAR * (footing + grout)), "grout": r3(grout),
            "coating": r3(2 * outer_h * length), "pasted": r3(body * length),
            "backfill": r3(length * 2 * outer_h * (BERM + 0.5 * SLOPE * outer_h))}


def set_fields(row, fields):
    """Sets the fields of Row by offset (a name Qnnn for each)."""
    for offset, value in fields.items():
        row["Q%03d" % offset] = value


def zero_rest(layout, row):
    """The numbers no reader of the row takes are 0."""
    for name, kind in layout.fields:
        if name.startswith("Q") and name not in row:
            row[name] = 0.0
    return row


def ordinary_head_plan(basis, n, w, branch):
    """The ordinary head's length along the pipe (its setback and the 3.07 m of start) and its footing
    width (the clear width and both wing flares)."""
    t = ordinary_wall(basis, w)
    body = n * w + (n + 1) * t
    return r3((0.8 if branch else 0.5) + 3.07), r3(body + 0.4 + 2 * (0.8 + 0.25 * w))


def ordinary_foundation_width(basis, n, w):
    """The foundation under the ordinary box (head row byte 116 for type 1, 124 for type 3): the box body
    and 0.3 m a side on type 1, 0.4 m on type 3."""
    t = ordinary_wall(basis, w)
    return r3(n * w + (n + 1) * t + (0.6 if basis == 1 else 0.8))


def northern_wall(width):
    """The northern build's foundation value, the wall of its box."""
    return 0.6 if width > 2.5 + 0.001 else 0.5


def northern_head_length(width):
    """The northern head's length along the pipe (head byte 124), our choice: 2.1 m and 0.1 of the width."""
    return r3(2.1 + 0.1 * width)


def northern_slab(width):
    """The slab of the northern box, 0.02 m thicker than its wall (head row byte 44)."""
    return r3(northern_wall(width) + 0.02)


def ordinary(root, blocks):
    """The road build ({C1291049}) of the box: foundation types 1 (up to 2.5 m wide) and 3."""
    r = root.child("Нормальные и суровые условия", ROAD_ROOT)
    found_layout = record("BoxLibFoundation.htf", 367, KEY, marks=entries(196, 9), doubles=[28, 44, 188])
    pipe_layout = record("BoxLibSection.htf", 437, KEY, marks=entries(228, 11), doubles=[28, 220])
    head_layout = record("BoxLibHead.htf", 204, KEY, doubles=list(range(28, 204, 8)))
    types = {1: [w for w in WIDTHS if w < 2.5 + 0.001], 3: WIDTHS}

    found = r.child("Фундаменты", FOUNDATIONS)
    for basis in (1, 3):
        rows = []
        for n in HOLES:
            for w in types[basis]:
                h = height_of(w)
                t = ordinary_wall(basis, w)
                s = ordinary_slab(basis, w)
                width = ordinary_foundation_width(basis, n, w)
                for k, fill in enumerate(FILLS, 1):
                    row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": fill, "Q028": t}
                    # The links of a section, one per hole and piece as the long section draws them: a
                    # 3.02 m section of three 1.0 m pieces above 2.5 m wide, else a 1.0 and a 2.0 piece;
                    # a 4.03 m section of four 1.0 m pieces or two 2.0 m pieces.
                    letters = "СП" if basis == 1 else "СМ"

                    def piece(length):
                        return link(blocks, "%s%s.%s.%d-%d" % (letters, cm(w), cm(h), 10 * length, k), SECTION,
                                    w, h, t, s, length)
                    wide = w > 2.5 + 0.001
                    first3, second3, long4 = (196, 215, 291) if basis == 1 else (253, 272, 348)
                    mark(row, first3, piece(1.0), (3 if wide else 1) * n)
                    if not wide:
                        mark(row, second3, piece(2.0), n)
                    mark(row, long4, piece(1.0) if wide else piece(2.0), (4 if wide else 2) * n)
                    # Concrete of the links per metre of net length (works quantities, column 3).
                    row["Q044"] = r3(n * link_area(w, h, t, s))
                    if basis == 1:
                        # The precast foundation under the sections, 0.2 m thick and as wide as the head
                        # row's foundation: two 1.5 m blocks under a 3.02 m section, two 0.5 m and two
                        # 1.5 m blocks under a 4.03 m one; once per section, whatever the holes.
                        for offset, length, count in ((234, 1.5, 2), (310, 0.5, 2), (329, 1.5, 2)):
                            mark(row, offset, blocks.add("ФП%s.%d" % (cm(width), 10 * length), SECTION,
                                                         width, FOUNDATION_SLAB, length), count)
                        row["Q092"] = r3(width * FOUNDATION_SLAB)
                        row["Q148"] = 0.0
                    else:
                        # The monolithic slab under the sections, per metre.
                        row["Q092"] = 0.0
                        row["Q148"] = r3(width * MONOLITHIC_SLAB)
                    q = pipe_quantities(width, n * w + (n + 1) * t, h + 2 * s,
                                        FOUNDATION_SLAB if basis == 1 else MONOLITHIC_SLAB, basis == 3)
                    # Per metre: bedding, cushion, foundation rebar, backfill and pit by foundation type
                    # (type 1 at 116, 108, 124, 140, 132; type 3 at 164, 156, 172, 188, 180), waterproofing.
                    at = (116, 108, 124, 140, 132) if basis == 1 else (164, 156, 172, 188, 180)
                    set_fields(row, dict(zip(at, (q["bedding"], q["cushion"], q["rebar"], q["backfill"], q["pit"]))))
                    set_fields(row, {76: q["coating"], 68: q["pasted"]})
                    rows.append(zero_rest(found_layout, row))
        found.child(FOUNDATION[basis][1], FOUNDATION[basis][0], found_layout, rows)

    sections = r.child("Секции", SECTIONS)
    for b, (guid, name) in enumerate(BRANCH):
        branch = sections.child(name, guid)
        for basis in (1, 3):
            rows = []
            for n, w in branch_sizes(types[basis], b):
                h = height_of(w)
                t, s = ordinary_wall(basis, w), ordinary_slab(basis, w)
                for k, fill in enumerate(FILLS, 1):
                    row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": fill}
                    hh = h + 0.5 * b
                    outer = n * w + (n + 1) * t
                    # The start links beside the head (kind 2), one per hole and piece as the long
                    # section draws them: two 1.0 m links 2.5 m high at a tall start (3.0 m wide and
                    # more, or a raised head), else one 2.0 m link; the portal (kind 2), the wing walls
                    # of the facade (kind 1, left "Л" and right "П") and the wing foundation slabs.
                    tall = w > 3.0 - 0.001 or b == 1
                    length = 1.0 if tall else 2.0
                    start = "ЗК" if basis == 1 else "ЗКМ"
                    start = link(blocks, "%s%s.%s.%d-%d" % (start, cm(w), cm(hh), 10 * length, k), PORTAL,
                                 w, hh, t, s, length)
                    if basis == 1:
                        mark(row, 228, start, (2 if tall else 1) * n)
                        mark(row, 247, blocks.add("П%s.%s-1" % (cm(outer), cm(hh)), PORTAL,
                                                  outer, 0.4, 0.5), 1)
                        mark(row, 266, blocks.add("ФО%s-1" % cm(hh), SECTION, 1.2, 0.3, 2.0), 2)
                    else:
                        mark(row, 285, start, (2 if tall else 1) * n)
                        mark(row, 304, blocks.add("П%s.%s-3" % (cm(outer), cm(hh)), PORTAL,
                                                  outer, 0.4, 0.5), 1)
                    wing = "ОК%s" % cm(hh + 0.5)
                    for offset, side in ((323, "П"), (342, "Л")):
                        mark(row, offset, blocks.add(wing + side, WING, 2.0, 0.26, hh + 0.5), 1)
                    for offset, side in ((361, "П"), (380, "Л")):
                        mark(row, offset, blocks.add(wing + "Н" + side, WING, 1.0, 0.26, hh), 1)
                    mark(row, 399, blocks.add("ПО%s" % cm(hh), SECTION, 2.0, 0.3, 1.5), 2)
                    mark(row, 418, blocks.add("ЛО%s" % cm(w), SECTION, 0.75, 0.12, 1.0), 4 * n)
                    # The head's precast concrete as its blocks hold it: the wing walls (column 15),
                    # the start links, the portal and the slabs (column 14) and, on foundation type 1,
                    # the wing foundation blocks (column 5).
                    row["Q028"] = laid_concrete(row, blocks, [323, 342, 361, 380])
                    if basis == 1:
                        row["Q140"] = laid_concrete(row, blocks, [228, 247, 399, 418])
                        row["Q100"] = laid_concrete(row, blocks, [266])
                    else:
                        row["Q196"] = laid_concrete(row, blocks, [285, 304, 399, 418])
                    length, width = ordinary_head_plan(basis, n, w, b)
                    q = head_quantities(length, width, hh + 2 * s, outer,
                                        row["Q028"] + row.get("Q140", 0) + row.get("Q196", 0) + row.get("Q100", 0),
                                        basis == 3)
                    # Per head, by foundation type: deepening, cast footing, bedding, cushion, rebar and
                    # backfill (type 1 at 156, 116, 124, 132, 148, 164; type 3 at 212, 172, 180, 188, 204,
                    # 220), coating (76 or 84); grouting (44) and pasted waterproofing (68) for both.
                    at = (156, 116, 124, 132, 148, 164, 76) if basis == 1 else (212, 172, 180, 188, 204, 220, 84)
                    set_fields(row, dict(zip(at, (q["deepening"], q["footing"], q["bedding"], q["cushion"],
                                                  q["rebar"], q["backfill"], q["coating"]))))
                    set_fields(row, {44: q["grout"], 68: q["pasted"]})
                    rows.append(zero_rest(pipe_layout, row))
            branch.child(FOUNDATION[basis][1], FOUNDATION[basis][0], pipe_layout, rows)

    heads = r.child("Оголовки", HEADS)
    for b, (guid, name) in enumerate(BRANCH):
        branch = heads.child(name, guid)
        for basis in (1, 3):
            rows = []
            for n, w in branch_sizes(types[basis], b):
                h, t = height_of(w), ordinary_wall(basis, w)
                for fill in FILLS:
                    body = r3(n * w + (n + 1) * t)
                    clear = r3(body + 0.4)
                    flare = r3(0.8 + 0.25 * w)
                    wall_h = r3(h + 0.5 * b + 2 * t + 0.2)
                    rows.append({
                        "HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": fill,
                        # The footing carries the wing foundation block the long section draws under the
                        # wing block next to the head (1.0 m long, 1.5 m thick, its top 0.01 m under the
                        # depth step at 108): as long as that block and reaching its bottom.
                        "Q028": t, "Q036": r3(t + 0.02), "Q044": 0.3, "Q052": WING_FOOTING[0],
                        "Q060": r3(0.01 + HEAD_STEP + WING_FOOTING[1]), "Q068": r3(clear + 2 * flare), "Q076": body,
                        "Q084": r3(w + t), "Q092": clear, "Q100": wall_h, "Q108": HEAD_STEP,
                        "Q116": r3(body + 0.6), "Q124": r3(body + 0.8), "Q132": r3(body + 0.4),
                        "Q140": r3(body + 1.0), "Q148": 0.6, "Q156": 0.8, "Q164": r3(wall_h + 1.0),
                        # The setback of the normal head: 0.5 m, so the head is 3.57 m long.
                        "Q172": 0.8 if b else 0.5, "Q180": flare, "Q188": r3(0.3 * flare),
                        "Q196": r3(h + 0.5)})
            branch.child(FOUNDATION[basis][1], FOUNDATION[basis][0], head_layout, rows)

    pitching(r, pitching_layouts("BoxLib"), box_sizes(WIDTHS), lambda w, h: ORDINARY_CAPACITY[w],
             lambda w, h: ORDINARY_ROCK[w])


def northern(root, blocks):
    """The northern build ({5E15D9E1}): piled monolithic foundation only, so no foundation level; the
    road rows' fill limit at byte 20, the railways' at 28, with the railway width 1.5 m."""
    r = root.child("Особо суровые условия", NORTHERN_ROOT)
    found_layout = record("BoxLibNorthFoundation.htf", 305, KEY_NORTH, marks=entries(172, 7),
                          doubles=[36, 156, 164])
    pipe_layout = record("BoxLibNorthSection.htf", 426, KEY_NORTH, marks=entries(236, 10), doubles=[36, 228])
    head_layout = record("BoxLibNorthHead.htf", 148, KEY_NORTH, doubles=list(range(36, 148, 8)))

    def fills():
        return [(fill, fill) for fill in FILLS]

    def links(row, w, h, k, offsets_counts):
        t, s = northern_wall(w), northern_slab(w)
        for offset, length, count in offsets_counts:
            mark(row, offset, link(blocks, "ЗС%s.%s.%d-%d" % (cm(w), cm(h), 10 * length, k), SECTION,
                                   w, h, t, s, length), count)

    rows = []
    for n in HOLES:
        for w in RAIL_WIDTHS:
            h = height_of(w)
            for k, (road, rail) in enumerate(fills(), 1):
                row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": road, "RAILFILL": rail,
                       "Q036": northern_wall(w)}
                # The links of a section, one per hole and piece as the long section draws them: links of
                # 1 m (three under a 3.02 m section at 172, four under a 4.03 m one at 248), or of 1 m and
                # 2 m (a 1 m and a 2 m link under a 3.02 m section at 191 and 210, two 2 m links under a
                # 4.03 m one at 267); the entries at 229 and 286 stay empty, so each layout lists links as
                # long as the section they make.
                links(row, w, h, k, [(172, 1.0, 3 * n), (248, 1.0, 4 * n), (191, 1.0, n), (210, 2.0, n),
                                     (267, 2.0, 2 * n)])
                # Concrete of the links per metre of net length (works quantities, column 3, which adds
                # bytes 52 and 100; column 5, the cast foundation, adds 52 and 116, so 52 stays 0).
                t, s = northern_wall(w), northern_slab(w)
                body = n * w + (n + 1) * t
                width = r3(body + 0.6)
                row["Q052"] = 0.0
                row["Q100"] = r3(n * link_area(w, h, t, s))
                # The cast slab on the piles, 0.3 m wider a side than the box; the piles, a row under each
                # wall; bedding, cushion, rebar, waterproofing, backfill and pit per metre.
                q = pipe_quantities(width, body, h + 2 * s, MONOLITHIC_SLAB, True)
                side, pile, spacing = PILE
                set_fields(row, {116: r3(width * MONOLITHIC_SLAB), 76: r3((n + 1) * side * side * pile / spacing),
                                 124: q["bedding"], 132: q["cushion"], 84: q["rebar"], 92: q["coating"],
                                 156: q["pasted"], 148: q["backfill"], 140: q["pit"]})
                rows.append(zero_rest(found_layout, row))
    r.child("Фундаменты", FOUNDATIONS, found_layout, rows)

    sections = r.child("Секции", SECTIONS)
    for b, (guid, name) in enumerate(BRANCH):
        rows = []
        for n, w in branch_sizes(RAIL_WIDTHS, b):
            h, t = height_of(w), northern_wall(w)
            hh = h + 0.5 * b
            for k, (road, rail) in enumerate(fills(), 1):
                row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": road, "RAILFILL": rail}
                # The start links beside the head, as high as the head's box: two 1 m links (236) with
                # links of 1 m, one 2 m link (274) with links of 1 and 2 m; 255 names the 1 m link that
                # the long section labels in the middle of that layout.
                links(row, w, hh, k, [(236, 1.0, 2 * n), (255, 1.0, 0), (274, 2.0, n)])
                mark(row, 293, link(blocks, "ЗСК%s.%s-%d" % (cm(w), cm(hh), k), PORTAL,
                                    w, hh, t, northern_slab(w), 1.0), n)
                mark(row, 312, link(blocks, "ЗСВ%s.%s-%d" % (cm(w), cm(h + 0.5), k), PORTAL,
                                    w, h + 0.5, t, northern_slab(w), 1.0), n)
                mark(row, 331, blocks.add("ОС%s-%d" % (cm(hh), b), SECTION, 2.5, 0.3, hh + 0.5), 1)
                mark(row, 350, blocks.add("ОСН%s-%d" % (cm(hh), b), SECTION, 1.5, 0.3, hh), 1)
                mark(row, 369, blocks.add("ПС%s.%s" % (cm(n * w + (n + 1) * t), cm(hh)), PORTAL,
                                          n * w + (n + 1) * t + 0.6, 0.4, 0.6), 1)
                mark(row, 388, blocks.add("ФСО%s" % cm(hh), SECTION, 1.4, 0.5, 2.0), 2)
                mark(row, 407, blocks.add("ПЛ%s" % cm(w), SECTION, 1.0, 0.16, 1.0), 2 * n)
                # The head's precast concrete as its blocks hold it (column 4): the start links (2 m of
                # link a hole in either link layout), the end and portal blocks and slabs, the wing walls.
                row["Q036"] = laid_concrete(row, blocks, [236])
                row["Q076"] = laid_concrete(row, blocks, [293, 312, 369, 388, 407])
                row["Q156"] = laid_concrete(row, blocks, [331, 350])
                # The head's plan: the start links and its setback along the pipe, the portal across it.
                length, width = r3(2.0 + northern_head_length(w)), r3(n * w + (n + 1) * t + 0.6)
                q = head_quantities(length, width, hh + 2 * northern_slab(w), n * w + (n + 1) * t,
                                    row["Q036"] + row["Q076"] + row["Q156"], True)
                side, pile, spacing = PILE
                # Per head: deepening, the cast footing (60; 100, 108, 116 and 180 stay 0), bedding,
                # cushion, rebar, piles under the footing (a row under each wall), grouting,
                # waterproofing, backfill and the insulation over its plan.
                set_fields(row, {212: q["deepening"], 60: q["footing"], 188: q["bedding"], 204: q["cushion"],
                                 196: q["rebar"], 132: r3((n + 1) * side * side * pile * math.ceil(length / spacing)),
                                 124: q["grout"], 148: q["coating"], 140: q["pasted"], 220: q["backfill"],
                                 228: r3(INSULATION * length * width)})
                rows.append(zero_rest(pipe_layout, row))
        sections.child(name, guid, pipe_layout, rows)

    heads = r.child("Оголовки", HEADS)
    for b, (guid, name) in enumerate(BRANCH):
        rows = []
        for n, w in branch_sizes(RAIL_WIDTHS, b):
            h, t = height_of(w), northern_wall(w)
            hh = r3(h + 0.5 * b)
            for road, rail in fills():
                pitch = r3(w + t)
                clear = r3(n * w + (n + 1) * t + 0.6)
                rows.append({
                    "HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": road, "RAILFILL": rail,
                    "Q036": t, "Q044": northern_slab(w), "Q052": 0.3,
                    "Q068": r3(clear - 0.6), "Q076": pitch, "Q084": clear, "Q092": r3(hh + 0.5),
                    # The support's two strip walls stand under the box's outer walls: their outer
                    # faces are as far apart as the row of box elements is wide.
                    "Q100": r3(clear - 0.6),
                    # The middle foundation depth, our choice: 1.2 m under the narrow holes, 2.5 m under
                    # the wider ones (one step of 3.0 m); at least 0.85 m, where the steps end.
                    "Q108": 1.2 if w < 2.5 + 0.001 else 2.5, "Q116": r3(hh + 0.5 + 1.5),
                    # The head's length along the pipe, our choice: 2.1 m and 0.1 w.
                    "Q124": northern_head_length(w), "Q132": r3(hh + 2 * t + 0.4), "Q140": hh})
        heads.child(name, guid, head_layout, rows)

    pitching(r, pitching_layouts("BoxLib"), box_sizes(RAIL_WIDTHS), lambda w, h: NORTH_CAPACITY[w],
             lambda w, h: NORTH_ROCK[w])


def box_construction(root):
    c = root.child("Прямоугольная", BOX, kind="construction", caption="Прямоугольная железобетонная труба")
    blocks = Blocks(block_layout("BoxLib"))
    northern(c, blocks)
    ordinary(c, blocks)
    blocks.write(c)


def series2119(root):
    c = root.child("Прямоугольная 2119", SERIES2119, kind="construction",
                   caption="Прямоугольная железобетонная труба серии 2119")
    blocks = Blocks(block_layout("BoxLib2119"))
    found_layout = record("BoxLib2119Foundation.htf", 318, KEY, marks=entries(204, 6), doubles=[28, 36, 196])
    pipe_layout = record("BoxLib2119Section.htf", 369, KEY, marks=entries(236, 7), doubles=[28, 228])
    head_layout = record("BoxLib2119Head.htf", 188, KEY, doubles=list(range(28, 188, 8)))
    # Foundation type 1 is built up to 2.5 m wide.
    types = {1: [w for w in WIDTHS if w < 2.5 + 0.001], 3: WIDTHS}

    def head_link(w, h, k, length, letters="Л", kind=SECTION):
        t = wall_of(w)
        return link(blocks, "%s%s.%s.%d-%d" % (letters, cm(w), cm(h), 10 * length, k), kind, w, h, t,
                    slab2119(w), length)

    found = c.child("Фундаменты", FOUNDATIONS)
    for basis in (1, 3):
        rows = []
        for n in HOLES:
            for w in types[basis]:
                h, t, s = height_of(w), wall_of(w), slab2119(w)
                body = n * w + (n + 1) * t
                width = r3(body + 0.4)
                wide = w > 2.5 + 0.001
                for k, fill in enumerate(FILLS, 1):
                    # Byte 36: the slab of the links (a term of the foundation depth too).
                    row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": fill, "Q028": t, "Q036": s}
                    # The links of a section, one per hole and piece: three 1.0 m links under a 3.02 m
                    # section above 2.5 m wide, else a 1.0 and a 2.0 m link; four 1.0 m or two 2.0 m links
                    # under a 4.03 m section.
                    mark(row, 204, head_link(w, h, k, 1.0), (3 if wide else 1) * n)
                    if not wide:
                        mark(row, 223, head_link(w, h, k, 2.0), n)
                    mark(row, 261, head_link(w, h, k, 1.0 if wide else 2.0), (4 if wide else 2) * n)
                    row["Q044"] = r3(n * link_area(w, h, t, s))
                    # Unread: the works weigh the links laid (column 23) from the blocks listed above.
                    row["Q092"] = 0.0
                    if basis == 1:
                        # The precast foundation blocks, once per section: two 1.5 m blocks under a 3.02 m
                        # section, two 1.25 m and one 1.5 m block under a 4.03 m one.
                        for offset, length, count in ((242, 1.5, 2), (280, 1.25, 2), (299, 1.5, 1)):
                            mark(row, offset, blocks.add("ФБ%s.%d" % (cm(width), round(100 * length)), SECTION,
                                                         width, FOUNDATION_SLAB, length), count)
                        row["Q100"], row["Q156"] = r3(width * FOUNDATION_SLAB), 0.0
                    else:
                        row["Q100"], row["Q156"] = 0.0, r3(r3(body + 0.6) * MONOLITHIC_SLAB)
                    # Per metre: pit, bedding, cushion, foundation rebar and backfill by foundation type
                    # (type 1 at 140, 124, 116, 132, 148; type 3 at 188, 172, 164, 180, 196), waterproofing;
                    # per link place the joint sealed round every hole's link.
                    monolithic = basis == 3
                    under = r3(body + 0.6) if monolithic else width
                    q = pipe_quantities(under, body, h + 2 * s, MONOLITHIC_SLAB if monolithic else FOUNDATION_SLAB,
                                        monolithic)
                    at = (188, 172, 164, 180, 196) if monolithic else (140, 124, 116, 132, 148)
                    set_fields(row, dict(zip(at, (q["pit"], q["bedding"], q["cushion"], q["rebar"], q["backfill"]))))
                    set_fields(row, {68: q["coating"], 76: q["pasted"],
                                     84: r3(n * 2 * (w + 2 * t + h + 2 * s))})
                    rows.append(zero_rest(found_layout, row))
        found.child(FOUNDATION[basis][1], FOUNDATION[basis][0], found_layout, rows)

    sections = c.child("Секции", SECTIONS)
    for b, (guid, name) in enumerate(BRANCH):
        branch = sections.child(name, guid)
        for basis in (1, 3):
            rows = []
            for n, w in branch_sizes(types[basis], b):
                h, t = height_of(w), wall_of(w)
                hh = h + 0.5 * b
                for k, fill in enumerate(FILLS, 1):
                    row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": fill}
                    mark(row, 236, blocks.add("ОТ%s-%d" % (cm(hh), basis), SECTION, 1.5, 0.3, 2.0), 2)
                    # The head links beside the end section, as high as the head: a pair of 1.0 m links
                    # (above 2.5 m wide or at a raised head), else one 2.0 m link, per hole.
                    pair = w > 2.5 + 0.001 or b == 1
                    mark(row, 255, head_link(w, hh, k, 1.0 if pair else 2.0, "ЛО", PORTAL),
                         (2 if pair else 1) * n)
                    if basis == 1:
                        mark(row, 274, blocks.add("ФО%s" % cm(hh), SECTION, 1.2, 0.3, 2.0), 2)
                    mark(row, 293, blocks.add("ПР%s" % cm(n * w + (n + 1) * t), PORTAL,
                                              n * w + (n + 1) * t, 0.4, 0.5), 1)
                    mark(row, 312, blocks.add("КП%s" % cm(w), SECTION, 0.5, 0.2, 1.0), 2 * n)
                    mark(row, 331, blocks.add("О%s.%d" % (cm(hh + 0.5), b), SECTION, 2.0, 0.26, hh + 0.5), 2)
                    mark(row, 350, blocks.add("ОН%s.%d" % (cm(hh), b), SECTION, 1.0, 0.26, hh), 2)
                    # The head's precast concrete as its blocks hold it: the wing walls (column 15), the
                    # end sections, head links, portal and slabs (column 14) and, on foundation type 1,
                    # the footing blocks (column 5); the mass of the blocks a head mounts (column 24, t).
                    row["Q028"] = laid_concrete(row, blocks, [331, 350])
                    row["Q148" if basis == 1 else "Q204"] = laid_concrete(row, blocks, [236, 255, 293, 312])
                    row["Q108"] = laid_concrete(row, blocks, [274]) if basis == 1 else 0.0
                    row["Q100"] = laid_mass(row, blocks, entries(236, 7))
                    # The head's plan: its wall (as long as it is high) and the 3.07 m of end section and
                    # head links along the pipe; the clear width and both wing flares (half the wall's
                    # length each) across it.
                    s = slab2119(w)
                    body = n * w + (n + 1) * t
                    wall_h = hh + 2 * t + 0.2
                    q = head_quantities(wall_h + 3.07, body + 0.4 + wall_h, hh + 2 * s, body,
                                        row["Q028"] + row.get("Q148", 0) + row.get("Q204", 0) + row["Q108"],
                                        basis == 3)
                    at = (164, 124, 132, 140, 156, 172, 76) if basis == 1 else (220, 180, 188, 196, 212, 228, 84)
                    set_fields(row, dict(zip(at, (q["deepening"], q["footing"], q["bedding"], q["cushion"],
                                                  q["rebar"], q["backfill"], q["coating"]))))
                    # Grouting, pasted waterproofing and the joints sealed round the head's links: between
                    # the end section and the head links, between a pair of them and at the pipe.
                    set_fields(row, {44: q["grout"], 68: q["pasted"],
                                     92: r3((3 if pair else 2) * n * 2 * (w + 2 * t + hh + 2 * s))})
                    rows.append(zero_rest(pipe_layout, row))
            branch.child(FOUNDATION[basis][1], FOUNDATION[basis][0], pipe_layout, rows)

    heads = c.child("Оголовки", HEADS)
    for b, (guid, name) in enumerate(BRANCH):
        branch = heads.child(name, guid)
        for basis in (1, 3):
            rows = []
            for n, w in branch_sizes(types[basis], b):
                h, t, s = height_of(w), wall_of(w), slab2119(w)
                hh = h + 0.5 * b
                body = r3(n * w + (n + 1) * t)
                clear = r3(body + 0.4)
                wall_h = r3(hh + 2 * t + 0.2)
                # The head footing's top lies at the foundation's bottom below the invert (the
                # variant's foundation depth), its bottom a footing thickness further down.
                footing_top = r3(basis / 10.0 + 0.22 + s)
                footing = 0.5
                # A head as long as its wall is high (wing walls along a 1:1 slope), the wings flaring
                # half of that a side.
                length = wall_h
                flare = r3(0.5 * length)
                # The pit under the end section: its bottom (52) at the footing's bottom (60), sides of
                # 1:1 up to the ground, as the cross-section digs it; the least that holds the foundation
                # (116 on type 1, 124 on type 3, its bottom 0.2 or 0.4 m under the slab and 0.01 m) with
                # its sides, and no less than the 2.0 m footing the long section draws at its bottom.
                found_w = r3(body + (0.4 if basis == 1 else 0.6))
                found_bottom = (0.2 if basis == 1 else 0.4) + s + 0.01
                pit = r3(max(2.0, found_w - 2 * (footing_top + footing - found_bottom)))
                for fill in FILLS:
                    row = {"HOLES": n, "WIDTH": w, "HEIGHT": h, "MAXFILL": fill, "Q028": t,
                           "Q036": s, "Q044": s, "Q052": pit,
                           "Q060": r3(footing_top + footing), "Q068": r3(clear + 2 * flare), "Q076": body,
                           "Q084": r3(w + t), "Q092": clear, "Q100": wall_h, "Q108": footing,
                           "Q116": r3(body + 0.4), "Q124": r3(body + 0.6), "Q148": r3(wall_h + footing_top),
                           "Q156": length, "Q164": flare, "Q172": r3(hh + 2 * t + 0.6), "Q180": r3(hh)}
                    rows.append(zero_rest(head_layout, row))  # 132 and 140 are read by nothing
            branch.child(FOUNDATION[basis][1], FOUNDATION[basis][0], head_layout, rows)

    pitching(c, pitching_layouts("BoxLib2119"), box_sizes(WIDTHS), lambda w, h: S2119_CAPACITY[w],
             lambda w, h: S2119_ROCK[w])
    blocks.write(c)


if __name__ == "__main__":
    main(LIBRARY, range(30, 40), {BOX, SERIES2119}, "box culverts", [box_construction, series2119])
