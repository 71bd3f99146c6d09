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

# Column captions in storage order (units after the comma).
SERIES1484 = [
    "Разработка грунта в котловане, м3",
    "Заглубление фундаментов оголовков ниже промерзания, м3",
    "Бетон оголовков, м3",
    "Фундамент под звенья, м3",
    "Фундамент оголовков, м3",
    "Бетон звеньев трубы, м3",
    "Сборные блоки оголовков, м3",
    "Сборные блоки под звенья, м3",
    "Блоки под звенья у оголовков, м3",
    "Обмазочная гидроизоляция оголовков, м2",
    "Оклеечная гидроизоляция звеньев, м2",
    "Оклеечная гидроизоляция оголовков, м2",
    "Гравийно-песчаная подушка под трубу, м3",
    "Гравийно-песчаная подушка под оголовки, м3",
    "Итого сборного железобетона, м3",
    "Щебеночная подготовка под трубу, м3",
    "Щебеночная подготовка под оголовки, м3",
    "Засыпка пазух трубы, м3",
    "Засыпка пазух оголовков, м3",
    "Обмазочная гидроизоляция звеньев, м2",
    "Монолитный бетон под звенья, м3",
    "Укрепление основания оголовков, м3",
]
assert len(SERIES1484) == 22


def build(out=None):
    hats.OUT = out or hats.OUT
    hats.KINDS = [("RoundCulvert1484Effort", SERIES1484)]
    hats.build(hats.OUT)


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else None)
