#!/usr/bin/env python3
"""Writes the works-quantities table descriptions of the box culvert of series 179_94 into data/Hats.

Precast walls ("BoxCulvert179_94CombinedEffort", 24 values) and monolithic walls
("BoxCulvert179_94MonolitEffort", 21 values), each as a whole-pipe table and as a reconstruction twin
("...Reconstruct") whose rows begin with a 6-character side name; a base file with the record's fields and
every column, and part files "_1", "_2", ... of at most eight value columns each, as
scripts/make_round_hats.py writes them for the round pipes. Files are windows-1251 text with CR LF line
ends. The captions are ours. Run it after changing it; a test checks that the committed files are what it
writes.
"""
import sys

import make_round_hats as hats

# Column captions in storage order (units after the comma). The concrete total of each table sums the
# columns the variant adds into it (precast 6, 7, 10 to 16 and 19; monolithic 6, 7 and 10 to 14): every
# one of them is concrete in m3.
PRECAST = [
    "Разработка грунта в котловане, м3",
    "Засыпка пазух оголовков, м3",
    "Щебеночная подготовка под трубу, м3",
    "Щебеночная подготовка под оголовки, м3",
    "Гравийно-песчаная подушка под оголовки, м3",
    "Бетон фундамента трубы, м3",
    "Бетон фундаментов оголовков, м3",
    "Арматура фундамента трубы, т",
    "Арматура фундаментов оголовков, т",
    "Бетон лотков трубы и оголовков, м3",
    "Омоноличивание секций, м3",
    "Омоноличивание оголовков, м3",
    "Сборные стеновые блоки секций, м3",
    "Сборные блоки оголовков, м3",
    "Сборные блоки перекрытия секций, м3",
    "Сборные плиты оголовков, м3",
    "Гравийно-песчаная подушка под трубу, м3",
    "Гидроизоляция секций, м2",
    "Бетон заполнения швов секций, м3",
    "Обмазочная гидроизоляция оголовков, м2",
    "Оклеечная гидроизоляция оголовков, м2",
    "Итого бетона и железобетона, м3",
    "Засыпка пазух трубы, м3",
    "Заглубление фундаментов оголовков, м3",
]
MONOLITHIC = [
    "Разработка грунта в котловане, м3",
    "Засыпка пазух оголовков, м3",
    "Щебеночная подготовка под трубу, м3",
    "Щебеночная подготовка под оголовки, м3",
    "Гравийно-песчаная подушка под оголовки, м3",
    "Монолитный бетон трубы, м3",
    "Монолитный бетон оголовков, м3",
    "Арматура трубы, т",
    "Арматура оголовков, т",
    "Сборные блоки перекрытия трубы, м3",
    "Сборные блоки оголовков, м3",
    "Омоноличивание оголовков, м3",
    "Бетон лотка трубы, м3",
    "Бетон лотков оголовков, м3",
    "Итого бетона и железобетона, м3",
    "Обмазочная гидроизоляция трубы, м2",
    "Оклеечная гидроизоляция трубы, м2",
    "Обмазочная гидроизоляция оголовков, м2",
    "Оклеечная гидроизоляция оголовков, м2",
    "Засыпка пазух трубы, м3",
    "Заглубление фундаментов оголовков, м3",
]
KINDS = [("BoxCulvert179_94CombinedEffort", PRECAST, 24), ("BoxCulvert179_94MonolitEffort", MONOLITHIC, 21)]


def build(out=None):
    if out:
        hats.OUT = out
    for base, captions, count in KINDS:
        assert len(captions) == count, base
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
