#!/usr/bin/env python3
"""Writes the works-quantities table descriptions of the round pipes of series 1484 into data/Hats.

"RoundCulvert1484Effort.htf" (22 values a row) and its reconstruction twin
"RoundCulvert1484EffortReconstruct.htf" (a 6-character side name, then the 22 values), each with part files
"_1", "_2", ... of at most eight value columns (the side column repeated at the front of every part of the
twin), laid out as make_round_hats.py lays out the other round pipes' tables: windows-1251 text with CR LF
line ends. The captions are ours. Run it after changing it; a test checks that the committed files are
what it writes.
"""
import os
import sys

import make_round_hats as hats

# Column captions in storage order (units after the comma). Fields 5 to 13 are the precast blocks, all in
# m3, and field 14 their total (without foundation fields 12 and 13 stay out of it; the library keeps them
# 0): the block specification's concrete. A field the pipe has no part for is 0 (no foundation: no
# foundation under the links).
SERIES1484 = [
    "Разработка грунта в котловане, м3",
    "Заглубление фундаментов оголовков ниже промерзания, м3",
    "Монолитный бетон оголовков, м3",
    "Фундамент под звенья, м3",
    "Фундамент оголовков, м3",
    "Сборные звенья трубы, м3",
    "Сборные блоки порталов и открылков, м3",
    "Сборные блоки фундамента под звенья, м3",
    "Прочие сборные блоки оголовков, м3",
    "Сборные конические звенья оголовков, м3",
    "Сборные плиты под звенья, м3",
    "Сборные блоки под коническими звеньями, м3",
    "Прочие сборные блоки под звенья, м3",
    "Прочие сборные блоки, м3",
    "Итого сборного железобетона, м3",
    "Подготовка под трубу, м3",
    "Подготовка под оголовки, м3",
    "Засыпка пазух трубы, м3",
    "Засыпка пазух оголовков, м3",
    "Гидроизоляция звеньев, м2",
    "Монолитный бетон под звенья, м3",
    "Гидроизоляция оголовков, м2",
]
assert len(SERIES1484) == 22


def build(out=None):
    hats.OUT = out or hats.OUT
    hats.KINDS = [("RoundCulvert1484Effort", SERIES1484)]
    hats.build(hats.OUT)


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else None)
