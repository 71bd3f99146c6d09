#!/usr/bin/env python3
"""Writes the works-quantities table descriptions of the box culvert into data/Hats.

The ordinary build ("BoxCulvertEffort") and the northern build ("BoxCulvertNorthEffort"), each as a
whole-pipe table of 22 values, and series 2119 ("BoxCulvert2119Effort") of 26 values, each also as a
reconstruction twin ("...Reconstruct") whose rows begin with a 6-character side name; a base file with the record's fields and every column, and part files "_1", "_2",
... of at most eight value columns each, as scripts/make_round_hats.py writes them for the round pipes.
Files are windows-1251 text with CR LF line ends. The captions are ours. Run it after changing it; a test
checks that the committed files are what it writes.
"""
import os
import sys

import make_round_hats as hats

# Column captions in storage order (units after the comma).
ORDINARY = [
    "Разработка грунта в котловане, м3",
    "Заглубление фундаментов оголовков ниже промерзания, м3",
    "Бетон секций трубы, м3",
    "Сборный фундамент под секции, м3",
    "Сборный фундамент оголовков, м3",
    "Монолитный фундамент под секции, м3",
    "Монолитный фундамент оголовков, м3",
    "Щебеночная подготовка под трубу, м3",
    "Щебеночная подготовка под оголовки, м3",
    "Гравийно-песчаная подушка под трубу, м3",
    "Гравийно-песчаная подушка под оголовки, м3",
    "Арматура фундамента трубы, т",
    "Арматура оголовков, т",
    "Бетон оголовков, м3",
    "Бетон открылков, м3",
    "Омоноличивание оголовков, м3",
    "Обмазочная гидроизоляция секций, м2",
    "Обмазочная гидроизоляция оголовков, м2",
    "Оклеечная гидроизоляция секций, м2",
    "Оклеечная гидроизоляция оголовков, м2",
    "Засыпка пазух трубы, м3",
    "Засыпка пазух оголовков, м3",
]
NORTHERN = [
    "Разработка грунта в котловане, м3",
    "Заглубление фундаментов оголовков ниже промерзания, м3",
    "Бетон звеньев трубы, м3",
    "Бетон оголовков и открылков, м3",
    "Монолитный фундамент под звенья, м3",
    "Монолитный фундамент оголовков, м3",
    "Щебеночная подготовка под трубу, м3",
    "Щебеночная подготовка под оголовки, м3",
    "Гравийно-песчаная подушка под трубу, м3",
    "Гравийно-песчаная подушка под оголовки, м3",
    "Арматура оголовков, т",
    "Арматура фундамента трубы, т",
    "Сваи под оголовки, м3",
    "Сваи под трубу, м3",
    "Омоноличивание оголовков, м3",
    "Обмазочная гидроизоляция звеньев, м2",
    "Обмазочная гидроизоляция оголовков, м2",
    "Оклеечная гидроизоляция звеньев, м2",
    "Оклеечная гидроизоляция оголовков, м2",
    "Засыпка пазух оголовков, м3",
    "Засыпка пазух трубы, м3",
    "Утеплитель оголовков, м3",
]
# Series 2119: the ordinary build's columns 1 to 20, the links' joints and assembly (per link and per
# head), then the backfill.
SERIES2119 = ORDINARY[:20] + [
    "Заделка швов между звеньями, м",
    "Заделка швов оголовков, м",
    "Монтаж звеньев трубы, т",
    "Монтаж блоков оголовков, т",
    "Засыпка пазух трубы, м3",
    "Засыпка пазух оголовков, м3",
]
KINDS = [("BoxCulvertEffort", ORDINARY), ("BoxCulvertNorthEffort", NORTHERN), ("BoxCulvert2119Effort", SERIES2119)]
COLUMNS = {"BoxCulvertEffort": 22, "BoxCulvertNorthEffort": 22, "BoxCulvert2119Effort": 26}


def build(out=None):
    if out:
        hats.OUT = out
    for base, captions in KINDS:
        assert len(captions) == COLUMNS[base], base
        for twin in (False, True):
            name = base + ("Reconstruct" if twin else "")
            values = [(hats.field(i), c) for i, c in enumerate(captions)]
            fields = ["%s,N,12,3" % f for f, _ in values]
            lead = [hats.SIDE] if twin else []
            if twin:
                fields.insert(0, "SIDE,C,6")
            hats.write(name + ".htf", hats.section("Fields", fields) + [""] + hats.layout(lead + values))
            parts = [values[k:k + hats.PART_COLUMNS] for k in range(0, len(values), hats.PART_COLUMNS)]
            for p, part in enumerate(parts, 1):
                hats.write("%s_%d.htf" % (name, p), hats.layout(lead + part))


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else None)
