#!/usr/bin/env python3
"""Writes the works-quantities table description of the round pipe on a steep slope into data/Hats.

"DeclivityRoundCulvertEffort.htf" (12 values a row, in the order the variant fills them) with its part
files "_1", "_2" of at most eight value columns, laid out as make_round_hats.py lays out the round pipes'
tables: windows-1251 text with CR LF line ends. A steep-slope pipe is never reconstructed, so there is no
twin with a side column. The captions are ours. Run it after changing it; a test checks that the
committed files are what it writes.
"""
import sys

import make_round_hats as hats

# Column captions in storage order (units after the comma).
STEEP = [
    "Разработка грунта, м3",
    "Засыпка пазух, м3",
    "Гидроизоляция оголовков и гасителя, м2",
    "Бетон фундаментов, м3",
    "Сборный железобетон, м3",
    "Бетон лотка быстротока, м3",
    "Бетон упоров быстротока, м3",
    "Монолитный бетон оголовков, м3",
    "Монолитный бетон гасителя и звеньев, м3",
    "Итого бетона и железобетона, м3",
    "Оклеечная гидроизоляция звеньев, м2",
    "Обмазочная гидроизоляция звеньев, м2",
]
assert len(STEEP) == 12

NAME = "DeclivityRoundCulvertEffort"


def build(out=None):
    if out:
        hats.OUT = out
    values = [(hats.field(i), c) for i, c in enumerate(STEEP)]
    fields = ["%s,N,12,3" % f for f, _ in values]
    hats.write(NAME + ".htf", hats.section("Fields", fields) + [""] + hats.layout(values))
    parts = [values[k:k + hats.PART_COLUMNS] for k in range(0, len(values), hats.PART_COLUMNS)]
    for p, part in enumerate(parts, 1):
        hats.write("%s_%d.htf" % (NAME, p), hats.layout(part))


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else None)
