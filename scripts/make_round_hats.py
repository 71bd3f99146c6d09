#!/usr/bin/env python3
"""Writes the works-quantities table descriptions of the round pipes into data/Hats.

The pipe without foundation, the standard pipe's three kinds (normal, railway, 2175) and the long-length
pipe, each as a whole-pipe table and as a reconstruction twin whose rows begin with a 6-character side
name. Each description is a base file with the record's fields and every
column, and part files "_1", "_2", ... of at most ten value columns each (the side column repeated at
the front of every part of a twin) so that each part fits a landscape A4 page. Files are windows-1251
text with CR LF line ends. The captions are ours. Run it after changing it; a test checks that the
committed files are what it writes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "Hats")

# Column captions in storage order (units after the comma). The standard pipe's 0.1 m layer under its
# links is concrete, as its views draw it; the heads' bedding is crushed stone.
NORMAL = [
    "Разработка грунта в котловане, м3",
    "Заглубление фундаментов оголовков ниже промерзания, м3",
    "Бетон звеньев трубы, м3",
    "Сборный фундамент под звенья, м3",
    "Сборный фундамент оголовков, м3",
    "Монолитный фундамент под звенья, м3",
    "Монолитный фундамент оголовков, м3",
    "Бетон оголовков, м3",
    "Бетонная подготовка под трубу, м3",
    "Щебеночная подготовка под оголовки, м3",
    "Гравийно-песчаная подушка под трубу, м3",
    "Гравийно-песчаная подушка под оголовки, м3",
    "Арматура фундамента трубы, т",
    "Арматура оголовков, т",
    "Грунтовая подушка под трубу, м3",
    "Засыпка пазух оголовков, м3",
    "Омоноличивание оголовков, м3",
    "Обмазочная гидроизоляция оголовков, м2",
    "Оклеечная гидроизоляция оголовков, м2",
    "Засыпка пазух трубы, м3",
    "Уплотнение грунта у оголовков, м3",
    "Обмазочная гидроизоляция звеньев, м2",
    "Гидроизоляция звеньев у оголовков, м2",
    "Оклеечная гидроизоляция звеньев, м2",
    "Гидроизоляция швов у оголовков, м2",
    "Конопатка швов, м",
    "Конопатка швов у оголовков, м",
    "Заделка швов раствором, м3",
    "Заделка швов у оголовков, м3",
    "Укрепление основания трубы, м3",
    "Укрепление основания оголовков, м3",
]
# The 2175 kind counts its joint works per joint between links.
K2175 = list(NORMAL)
K2175[21:29] = [
    "Обмазочная гидроизоляция звеньев, м2",
    "Гидроизоляция звеньев у оголовков, м2",
    "Гидроизоляция швов, м2",
    "Гидроизоляция швов у оголовков, м2",
    "Конопатка швов, м",
    "Конопатка швов у оголовков, м",
    "Заделка швов раствором, м3",
    "Заделка швов у оголовков, м3",
]
RAILWAY = [
    "Разработка грунта в котловане, м3",
    "Заглубление фундаментов оголовков ниже промерзания, м3",
    "Бетон звеньев трубы, м3",
    "Сборный фундамент под звенья, м3",
    "Сборный фундамент оголовков, м3",
    "Монолитный фундамент под звенья, м3",
    "Монолитный фундамент оголовков, м3",
    "Бетон оголовков, м3",
    "Бетонная подготовка под трубу, м3",
    "Щебеночная подготовка под оголовки, м3",
    "Гравийно-песчаная подушка под трубу, м3",
    "Гравийно-песчаная подушка под оголовки, м3",
    "Арматура оголовков, т",
    "Арматура фундамента трубы, т",
    "Засыпка пазух оголовков, м3",
    "Омоноличивание оголовков, м3",
    "Обмазочная гидроизоляция оголовков, м2",
    "Оклеечная гидроизоляция оголовков, м2",
    "Уплотнение грунта у оголовков, м3",
    "Оклеечная гидроизоляция звеньев, м2",
    "Гидроизоляция швов у оголовков, м2",
    "Обмазочная гидроизоляция звеньев, м2",
    "Засыпка пазух трубы, м3",
    "Укрепление основания оголовков, м3",
]
# The long-length pipe on the channel slope: its link and end quantities.
LONG = [
    "Разработка грунта в котловане, м3",
    "Заглубление фундаментов оголовков ниже промерзания, м3",
    "Бетон звеньев трубы, м3",
    "Сборный фундамент под звенья, м3",
    "Сборный фундамент оголовков, м3",
    "Монолитный фундамент под звенья, м3",
    "Монолитный фундамент оголовков, м3",
    "Бетон оголовков, м3",
    "Щебеночная подготовка под трубу, м3",
    "Щебеночная подготовка под оголовки, м3",
    "Гравийно-песчаная подушка под трубу, м3",
    "Гравийно-песчаная подушка под оголовки, м3",
    "Арматура фундамента трубы, т",
    "Арматура оголовков, т",
    "Грунтовая подушка под трубу, м3",
    "Засыпка пазух оголовков, м3",
    "Омоноличивание оголовков, м3",
    "Обмазочная гидроизоляция оголовков, м2",
    "Оклеечная гидроизоляция оголовков, м2",
    "Уплотнение грунта у оголовков, м3",
    "Засыпка пазух трубы, м3",
    "Гидроизоляция стыков звеньев, м2",
    "Конопатка стыков звеньев, м",
    "Заделка стыков раствором, м3",
    "Обмазочная гидроизоляция звеньев, м2",
    "Укрепление основания трубы, м3",
    "Укрепление основания оголовков, м3",
]
# The pipe without foundation: 17 values.
UNFOUNDED = [
    "Разработка грунта в котловане, м3",
    "Заглубление фундаментов оголовков ниже промерзания, м3",
    "Бетон звеньев трубы, м3",
    "Бетон оголовков, м3",
    "Обмазочная гидроизоляция звеньев, м2",
    "Обмазочная гидроизоляция оголовков, м2",
    "Фундамент под звенья, м3",
    "Щебеночная подготовка под оголовки, м3",
    "Оклеечная гидроизоляция звеньев, м2",
    "Оклеечная гидроизоляция оголовков, м2",
    "Сборные блоки оголовков, м3",
    "Грунтовая подушка под трубу, м3",
    "Гравийно-песчаная подушка под оголовки, м3",
    "Засыпка пазух трубы, м3",
    "Засыпка пазух оголовков, м3",
    "Фундамент оголовков, м3",
    "Укрепление основания оголовков, м3",
]
KINDS = [("UnfoundationRoundCulvertEffort", UNFOUNDED),
         ("RoundCulvertEffort", NORMAL), ("RoundCulvertRailEffort", RAILWAY),
         ("RoundCulvert2175Effort", K2175), ("LongLengthRoundCulvertEffort", LONG)]

SIDE = ("SIDE", "Сторона")
VALUE_WIDTH = 11
SIDE_WIDTH = 8
PART_COLUMNS = 8


def field(i):
    return "Q%02d" % (i + 1)


def section(name, entries, count=True):
    lines = ["[%s]" % name]
    if count:
        lines.append("Count=%d" % len(entries))
    lines += ["Item%d=%s" % (i, e) for i, e in enumerate(entries)]
    return lines


def layout(columns):
    """[Columns], [HorizLines], [VertLines] and [Captions] of one caption row over Columns
    (pairs of field name and caption)."""
    n = len(columns)
    lines = section("Columns", ["%s,%d" % (name, SIDE_WIDTH if name == SIDE[0] else VALUE_WIDTH)
                                for name, _ in columns])
    lines += [""] + section("HorizLines", ["1" * n, "1" * n])
    lines += [""] + section("VertLines", ["1"] * (n + 1), count=False)
    lines += [""] + section("Captions", ["0,%d,%d,%s" % (i, i + 1, caption)
                                         for i, (_, caption) in enumerate(columns)])
    return lines


def write(name, lines):
    data = ("\r\n".join(lines) + "\r\n").encode("cp1251")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def build(out=None):
    global OUT
    if out:
        OUT = out
    for base, captions in KINDS:
        for twin in (False, True):
            name = base + ("Reconstruct" if twin else "")
            values = [(field(i), c) for i, c in enumerate(captions)]
            fields = ["%s,N,12,3" % f for f, _ in values]
            lead = [SIDE] if twin else []
            if twin:
                fields.insert(0, "SIDE,C,6")
            write(name + ".htf", section("Fields", fields) + [""] + layout(lead + values))
            parts = [values[k:k + PART_COLUMNS] for k in range(0, len(values), PART_COLUMNS)]
            for p, part in enumerate(parts, 1):
                write("%s_%d.htf" % (name, p), layout(lead + part))


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else None)
