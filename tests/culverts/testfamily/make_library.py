#!/usr/bin/env python3
"""Writes the source of the test family's constructions library into library/ beside this script.

The library is compiled at build time by cclc. Three constructions:

- the test construction: every lookup path of a variant (pipe, foundation and head records with their
  head and foundation branches, slope and channel pitching with their head, pitching-type, cohesion and
  sub-table nodes) and the precast block table;
- the bare construction: the same class under a second GUID whose nodes are missing, empty or hold rows
  too short for what the value operations read;
- the reconstructing construction: the nodes of the test construction under a third GUID, for the
  family's reconstructing variant.

Rows searched by key begin with int32 hole count, double hole size and double capacity (20 bytes). For
hole count 1 and size 1.5 the rows are offset-coded: the double (or int32) that an operation reads at
row byte n holds n (n + 1000 below the odd head branch), so a test sees which offset was read. Other
sizes hold plausible values for drawings and reports. Marker rows hold their marker at byte 20.

Run it after changing it: python3 make_library.py (it replaces library/).
"""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "library")

CONSTRUCTION = "{3F1D8A62-5B0C-4E7A-9D41-8C2E6F0B7A15}"
BARE = "{3F1D8A62-5B0C-4E7A-9D41-8C2E6F0B7A16}"
RECONSTRUCTING = "{3F1D8A62-5B0C-4E7A-9D41-8C2E6F0B7A17}"

PIPE = "{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}"
FOUNDATIONS_NODE = "{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}"
HEADS_NODE = "{EADDB09B-93FF-4732-8AC5-158B30BA47F6}"
PITCHING = "{42271866-84E4-46F9-8759-07E4FA98C39B}"
SLOPE = "{D16AE33E-122D-4628-A521-580AC50CECCE}"
CHANNEL = "{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}"
SUB = "{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}"
BLOCKS = "{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}"
EVEN = "{28795155-FF15-4E72-A1E8-76C3CB210184}"
ODD = "{2AB5DCA3-6069-428C-89BE-02EA0C611613}"
F = ["{C76012B5-09C9-4F47-B95B-EA6ECE2FAD0A}", "{5F782F1F-AA09-4C58-96C8-EAE212637576}",
     "{793F6EB4-FC69-4D6A-BC32-1851B845B600}", "{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}",
     "{FFF7EB29-43DB-46E1-88FC-A0015747A432}", "{FD1C4E4E-1CA7-48D4-9A55-F78AFE757A53}"]
F_FALLBACK = "{6744F843-BC97-48B5-9A7F-E345EB9E9E98}"
P = ["{6A3C5E06-2C33-4040-92AE-3AE2AA09C12B}", "{C0AFDD60-5F86-4986-A98A-3115624EE893}",
     "{2308F53B-D586-416B-A1B7-B9A5A1F1177C}", "{F84FE508-95EE-40A4-80E4-61BDBD400B2A}"]
COHESION = ["{D43AE4A0-50FC-4976-ABEE-798D030A3B16}", "{46C09A6F-7160-4D23-AAFC-05E01041788C}"]

KEY_FIELDS = ["HOLES,N,4", "SIZE,N,8,6", "CAPACITY,N,8,6"]

# Slope pitching rows by type: row size, int32 offsets, double offsets read by the operations.
SLOPE_ROWS = {
    0: (180, [104, 132], [20, 40, 60, 88, 96, 108, 116, 124, 136, 144, 172]),
    1: (204, [120, 148], [20, 40, 68, 104, 112, 124, 132, 140, 152, 160, 196]),
    2: (108, [], [20, 28, 36, 52, 60, 68, 76, 84, 100]),
    3: (68, [], [20, 28, 36, 44, 52]),
}
# Channel rows by type: at least the bytes the pitching works fill copies.
CHANNEL_SIZES = {0: 196, 1: 248, 2: 364, 3: 84}


def coded(size, ints, doubles, bias=0):
    """The bytes after the key: the listed offsets hold themselves (plus Bias); the remaining room is
    filled with doubles at every 8 bytes that fit, each holding its offset too."""
    body = bytearray(size)
    taken = []
    for n in ints:
        struct.pack_into("<i", body, n, n + bias)
        taken.append((n, n + 4))
    for n in doubles:
        struct.pack_into("<d", body, n, float(n + bias))
        taken.append((n, n + 8))
    n = 20
    while n + 8 <= size:
        if all(n + 8 <= a or n >= b for a, b in taken):
            struct.pack_into("<d", body, n, float(n + bias))
            taken.append((n, n + 8))
            n += 8
        else:
            n += 1
    return bytes(body[20:])


def plausible(size, base):
    """Bytes after the key for a size that is not coded: doubles of modest values."""
    body = bytearray(size)
    n = 20
    k = 0
    while n + 8 <= size:
        struct.pack_into("<d", body, n, round(base + 0.05 * k, 3))
        n += 8
        k += 1
    return bytes(body[20:])


def marker(size, value):
    body = bytearray(size)
    if size >= 28:
        struct.pack_into("<d", body, 20, float(value))
    return bytes(body[20:])


def num(x):
    text = repr(float(x))
    return text[:-2] if text.endswith(".0") else text


class Tree:
    def __init__(self):
        self.structures = {}

    def node(self, path, kind, name, guid=None, caption=None, table=None):
        """Table: (structure name, fields, record size, rows); each row is a list of cells, the last one
        the bytes beyond the fields when the record is longer."""
        os.makedirs(path, exist_ok=True)
        lines = ["[Node]", "Kind=" + kind]
        if guid:
            lines.append("Guid=" + guid)
        lines.append("Name=" + name)
        if caption:
            lines.append("Caption=" + caption)
        if table:
            structure, fields, rec_size, rows = table
            lines.append("Structure=" + structure)
            fields_size = sum(4 if len(f.split(",")) == 3 and f.split(",")[1] == "N" else
                              8 if f.split(",")[1] == "N" else int(f.split(",")[2]) for f in fields)
            if rec_size > fields_size:
                lines.append("RecordSize=%d" % rec_size)
            lines += ["", "[Fields]", "Count=%d" % len(fields)]
            lines += ["Item%d=%s" % (i, f) for i, f in enumerate(fields)]
            header = [f.split(",")[0] for f in fields] + (["#"] if rec_size > fields_size else [])
            csv = [",".join(header)]
            for row in rows:
                cells = []
                for cell in row:
                    if isinstance(cell, bytes):
                        cells.append("#" + cell.hex())
                    elif isinstance(cell, str):
                        cells.append(cell)
                    else:
                        cells.append(num(cell))
                csv.append(",".join(cells))
            with open(os.path.join(path, "rows.csv"), "w", encoding="utf-8", newline="\n") as f:
                f.write("\n".join(csv) + "\n")
        with open(os.path.join(path, "node.htf"), "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


def keyed(structure, size, rows):
    return (structure, KEY_FIELDS, size, [[h, s, c, body] for h, s, c, body in rows])


def full_construction(t, c, guid, name, caption):
    """A construction with every lookup path and the precast block table."""
    t.node(c, "construction", name, guid, caption)

    # Pipe records: the node's own rows answer a head type of -1; the head branches hold the foundation
    # branches; the even branch's own rows answer foundation 6.
    pipe = os.path.join(c, "01-Звенья")
    t.node(pipe, "group", "Звенья", PIPE, table=keyed("TFPipe.htf", 40, [(1, 1.0, 50, marker(40, 900))]))
    even = os.path.join(pipe, "01-Чётный")
    t.node(even, "group", "Чётный", EVEN, table=keyed("TFPipe.htf", 40, [(1, 1.0, 50, marker(40, 906))]))
    t.node(os.path.join(even, "01-Ф0"), "group", "Ф0", F[0], table=keyed("TFPipe.htf", 40, [
        (1, 1.0, 4.9999, marker(40, 1)),
        (1, 1.0, 4.999995, marker(40, 2)),
        (1, 1.0, 7.0, marker(40, 3)),
        (1, 1.5, 100, coded(40, [], [20, 28])),
        (2, 2.0, 9.0, plausible(40, 2.4)),
    ]))
    t.node(os.path.join(even, "02-Ф-общий"), "group", "Ф-общий", F_FALLBACK,
           table=keyed("TFPipe.htf", 40, [(1, 1.0, 50, marker(40, 913))]))
    t.node(os.path.join(even, "03-Ф3"), "group", "Ф3", F[3],
           table=keyed("TFPipe.htf", 40, [(1, 1.0, 50, marker(40, 903))]))
    odd = os.path.join(pipe, "02-Нечётный")
    t.node(odd, "group", "Нечётный", ODD, table=keyed("TFPipe.htf", 40, [(1, 1.0, 50, marker(40, 907))]))
    t.node(os.path.join(odd, "01-Ф0"), "group", "Ф0", F[0],
           table=keyed("TFPipe.htf", 40, [(1, 1.0, 50, marker(40, 910))]))

    # Foundation records.
    found = os.path.join(c, "02-Фундаменты")
    t.node(found, "group", "Фундаменты", FOUNDATIONS_NODE)
    t.node(os.path.join(found, "01-Ф0"), "group", "Ф0", F[0],
           table=keyed("TFPipe.htf", 40, [(1, 1.0, 50, marker(40, 920)), (1, 1.5, 50, coded(40, [], [20, 28]))]))
    t.node(os.path.join(found, "02-Ф-общий"), "group", "Ф-общий", F_FALLBACK,
           table=keyed("TFPipe.htf", 40, [(1, 1.0, 50, marker(40, 921))]))

    # Head records: sizes close to 1.25 for the size tolerance, and a capacity for the fill check.
    heads = os.path.join(c, "03-Оголовки")
    t.node(heads, "group", "Оголовки", HEADS_NODE)
    for i, (guid, name, base) in enumerate([(EVEN, "Чётный", 930), (ODD, "Нечётный", 940)]):
        h = os.path.join(heads, "%02d-%s" % (i + 1, name))
        t.node(h, "group", name, guid)
        t.node(os.path.join(h, "01-Ф0"), "group", "Ф0", F[0], table=keyed("TFHead.htf", 48, [
            (1, 1.2502, 50, marker(48, base + 1)),
            (1, 1.250004, 50, marker(48, base + 2)),
            (1, 1.0, 3.0, marker(48, base + 3)),
            (1, 1.0, 50, marker(48, base + 4)),
            (1, 1.5, 50, coded(48, [], [20, 28, 36])),
        ]))

    # Pitching.
    pitching = os.path.join(c, "04-Укрепление")
    t.node(pitching, "group", "Укрепление", PITCHING)
    slope = os.path.join(pitching, "01-Откосы")
    t.node(slope, "group", "Откосы", SLOPE)
    for i, (guid, name, bias) in enumerate([(EVEN, "Чётный", 0), (ODD, "Нечётный", 1000)]):
        h = os.path.join(slope, "%02d-%s" % (i + 1, name))
        t.node(h, "group", name, guid)
        for k in range(3):
            size, ints, doubles = SLOPE_ROWS[k]
            t.node(os.path.join(h, "%02d-Тип%d" % (k + 1, k)), "group", "Тип%d" % k, P[k],
                   table=keyed("TFSlope%d.htf" % k, size, [
                       (1, 1.5, 100, coded(size, ints, doubles, bias)),
                       (1, 1.0, 100, plausible(size, 1.2 + k)),
                       (2, 2.0, 100, plausible(size, 2.2 + k)),
                   ]))
    size, ints, doubles = SLOPE_ROWS[3]
    t.node(os.path.join(slope, "03-Тип3"), "group", "Тип3", P[3], table=keyed("TFSlope3.htf", size, [
        (1, 1.5, 100, coded(size, ints, doubles)),
        (1, 1.0, 100, plausible(size, 0.5)),
    ]))
    sub = os.path.join(slope, "04-Окончание")
    t.node(sub, "group", "Окончание", SUB)
    for i, bias in enumerate([0, 1000]):
        t.node(os.path.join(sub, "%02d-Связность%d" % (i + 1, i)), "group", "Связность%d" % i, COHESION[i],
               table=keyed("TFEnding.htf", 44, [
                   (1, 1.5, 100, coded(44, [], [20, 28, 36], bias)),
                   (1, 1.0, 100, plausible(44, 1.0 + i)),
               ]))

    channel = os.path.join(pitching, "02-Русло")
    t.node(channel, "group", "Русло", CHANNEL)
    for i, (guid, name, bias) in enumerate([(EVEN, "Чётный", 0), (ODD, "Нечётный", 1000)]):
        h = os.path.join(channel, "%02d-%s" % (i + 1, name))
        t.node(h, "group", name, guid)
        for k in range(3):
            size = CHANNEL_SIZES[k]
            t.node(os.path.join(h, "%02d-Тип%d" % (k + 1, k)), "group", "Тип%d" % k, P[k],
                   table=keyed("TFChannel%d.htf" % k, size, [
                       (1, 1.5, 100, coded(size, [], [], bias)),
                       (1, 1.0, 100, plausible(size, 1.5 + k)),
                   ]))
    size = CHANNEL_SIZES[3]
    t.node(os.path.join(channel, "03-Тип3"), "group", "Тип3", P[3], table=keyed("TFChannel3.htf", size, [
        (1, 1.5, 100, coded(size, [], [])),
        (1, 1.0, 100, plausible(size, 0.6)),
    ]))
    layers = os.path.join(channel, "04-Слои")
    t.node(layers, "group", "Слои", SUB)
    thickness_fields = ["KEY,N,8,3", "A,N,8,3", "B,N,8,3", "C,N,8,3", "D,N,8,3", "E,N,8,3", "F,N,8,3"]
    # Type 1 has no child of its own: it reads type 0's.
    for i, (k, keys) in enumerate([(0, [0.08, 0.12]), (2, [0.075, 0.15])]):
        rows = []
        for j, key in enumerate(keys):
            rows.append([key] + [1000 * k + 100 * j + 8 * (n + 1) for n in range(6)])
        t.node(os.path.join(layers, "%02d-Тип%d" % (i + 1, k)), "group", "Тип%d" % k, P[k],
               table=("TFLayers.htf", thickness_fields, 56, rows))

    blocks = os.path.join(c, "05-Блоки")
    block_fields = ["MARK,C,15", "SIZE,C,20", "CONCRETE,C,10", "VOLUME,N,12,3", "MASS,N,12,3", "KIND,N,4"]
    t.node(blocks, "group", "Блоки", BLOCKS, table=("TFBlocks.htf", block_fields, 65, [
        ["КЛ1", "150x200", "B25", 0.6, 1.5, 1],
        ["КП1", "150x200", "B25", 0.6, 1.5, 1],
        ["ПР1", "300x200", "B30", 1.2, 3.0, 2],
        ["ЗК1", "100x200", "B30", 0.4, 1.0, 3],
        ["ЗК2", "200x200", "B30", 0.8, 2.0, 3],
    ]))



def build():
    if os.path.exists(OUT):
        shutil.rmtree(OUT)
    t = Tree()
    root = OUT
    full_construction(t, os.path.join(root, "01-Тестовая"), CONSTRUCTION, "Тестовая",
                      "Тестовая конструкция (семейство тестов)")
    # The reconstructing construction: the same nodes under a third GUID.
    full_construction(t, os.path.join(root, "03-Реконструкция"), RECONSTRUCTING, "Реконструкция",
                      "Реконструкция существующей трубы (семейство тестов)")
    block_fields = ["MARK,C,15", "SIZE,C,20", "CONCRETE,C,10", "VOLUME,N,12,3", "MASS,N,12,3", "KIND,N,4"]
    # The bare construction: missing, empty and short nodes.
    b = os.path.join(root, "02-Неполная")
    t.node(b, "construction", "Неполная", BARE, "Конструкция без записей")
    t.node(os.path.join(b, "01-Звенья"), "group", "Звенья", PIPE)
    bp = os.path.join(b, "02-Укрепление")
    t.node(bp, "group", "Укрепление", PITCHING)
    bs = os.path.join(bp, "01-Откосы")
    t.node(bs, "group", "Откосы", SLOPE)
    t.node(os.path.join(bs, "01-Тип0"), "group", "Тип0", P[0],
           table=keyed("TFShort.htf", 30, [(1, 1.5, 100, bytes(10))]))
    t.node(os.path.join(b, "03-Блоки"), "group", "Блоки", BLOCKS, table=("TFBlocks.htf", block_fields, 65, []))


if __name__ == "__main__":
    build()
