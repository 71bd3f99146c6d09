#!/usr/bin/env python3
"""Writes the works-quantities table description of the round pipe on a steep slope into data/Hats.

"DeclivityRoundCulvertEffort.htf" (12 values a row, in the order the variant fills them) with its part
files "_1", "_2" of at most eight value columns, laid out as make_round_hats.py lays out the round pipes'
tables: windows-1251 text with CR LF line ends. A steep-slope pipe is never reconstructed, so there is no
twin with a side column. The captions are ours.

"DeclivityRoundCulvertDefaultTable.htf" with its parts "_1" .. "_4": the main indicators, the record and
the layout of "CulvertDefaultTable.htf" but for the outlet velocity and the headwater level, which a pipe
on a steep slope does not compute: they are blank text of the double's eight bytes, so that the tables
show them empty rather than as 0.

Run it after changing it; a test checks that the committed files are what it writes.
"""
import os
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
DEFAULT = "DeclivityRoundCulvertDefaultTable"
HATS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Hats")
# The main indicators' fields the family does not compute, as their number fields stand in the base table.
NOT_COMPUTED = ["OUTVEL,N,12,2", "HEADWATER,N,12,2"]


def default_table():
    """The base main-indicators template and its parts, with the uncomputed fields made blank text."""
    files = {}
    k = 0
    while True:
        suffix = "" if k == 0 else "_%d" % k
        path = os.path.join(HATS, "CulvertDefaultTable%s.htf" % suffix)
        if not os.path.exists(path):
            break
        with open(path, "rb") as f:
            text = f.read().decode("cp1251")
        for field in NOT_COMPUTED:
            name = field.split(",")[0]
            if k == 0:
                assert "=" + field + "\r\n" in text, field
            text = text.replace("=" + field + "\r\n", "=%s,C,8\r\n" % name)
        files[DEFAULT + suffix + ".htf"] = text.encode("cp1251")
        k += 1
    return files


def build(out=None):
    if out:
        hats.OUT = out
    values = [(hats.field(i), c) for i, c in enumerate(STEEP)]
    fields = ["%s,N,12,3" % f for f, _ in values]
    hats.write(NAME + ".htf", hats.section("Fields", fields) + [""] + hats.layout(values))
    parts = [values[k:k + hats.PART_COLUMNS] for k in range(0, len(values), hats.PART_COLUMNS)]
    for p, part in enumerate(parts, 1):
        hats.write("%s_%d.htf" % (NAME, p), hats.layout(part))
    for name, data in default_table().items():
        with open(os.path.join(hats.OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else None)
