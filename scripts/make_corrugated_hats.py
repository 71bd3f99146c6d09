#!/usr/bin/env python3
"""Writes the table descriptions of the corrugated steel pipes into data/Hats.

"GofferedRoundCulvertEffort.htf" and "GofferedRoundCulvert185Effort.htf": the works quantities of the
general corrugated pipe and of series 185, eighteen numbers, with part files "_1", "_2", "_3" of six
columns each. "GofferedRoundCulvert187Effort.htf": those of series 187 and 114, seven numbers, with one
part file "_1". "GofferedRoundCulvert186Effort.htf": those of series 186, sixteen numbers, with part files
"_1" and "_2".

"CulvertGofferedBlockSpecification.htf": the element specification of every corrugated series (78-byte
rows, the count at 74), with its one part file.

"CulvertGofferedRoundCulvertEffortPitchingInChannel1.htf", "...InSlope1.htf", "...OutSlope1.htf" and
"...PitchingTotal.htf": the pitching works of the corrugated pipes, one 708-byte row (the field list of
"CulvertEffortPitchingTotal.htf", whose layout is the same), showing the P1-slab inlet channel, the P1-slab
slopes and the totals, each with one part file "_1".

"PapePathwayDefaultTable.htf": the main indicators of a corrugated pipe of more than 4 m, whose table
has the fields of "CulvertDefaultTable.htf" (the same record) but shows no pitching, which such pipes do
not get. A base file with the record's fields and the shown columns, and part files "_1", "_2", ... of at
most ten columns each so that each part fits a landscape A4 page. Files are windows-1251 text with CR LF
line ends. The captions are ours. Run it after changing it; a test checks that the committed files are
what it writes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
HATS = os.path.join(HERE, "..", "data", "Hats")
OUT = HATS

# The shown columns: field name, width, caption.
COLUMNS = [
    ("PICKET", 10, "Пикет"),
    ("ANGLE", 8, "Угол пересечения, град"),
    ("EXPENSE", 8, "Расход, м3/с"),
    ("OUTVEL", 9, "Скорость на выходе, м/с"),
    ("PASSING", 16, "Режим протекания"),
    ("GROUND", 24, "Грунт основания"),
    ("GRADIENT", 7, "Уклон, ‰"),
    ("FLOWDIR", 9, "Направление течения"),
    ("FILLH", 8, "Высота насыпи, м"),
    ("CROWN", 9, "Ширина земляного полотна, м"),
    ("LSLOPE", 8, "Заложение левого откоса"),
    ("RSLOPE", 8, "Заложение правого откоса"),
    ("TOTALLEN", 8, "Длина трубы, м"),
    ("SECTLEN", 8, "Длина звеньев, м"),
    ("INLEN", 8, "Длина входной части, м"),
    ("OUTLEN", 8, "Длина выходной части, м"),
    ("WALL", 8, "Толщина стенки, мм"),
    ("GROUNDLVL", 9, "Углубление русла, м"),
    ("LEDGELVL", 9, "Отметка левой бровки, м"),
    ("REDGELVL", 9, "Отметка правой бровки, м"),
    ("INLVL", 9, "Отметка лотка на входе, м"),
    ("AXISLVL", 9, "Отметка лотка по оси, м"),
    ("OUTLVL", 9, "Отметка лотка на выходе, м"),
    ("HEADWATER", 9, "Отметка подпертого уровня, м"),
    ("INFOUND", 9, "Подошва фундамента на входе, м"),
    ("FOUNDBOT", 9, "Подошва фундамента по оси, м"),
    ("OUTFOUND", 9, "Подошва фундамента на выходе, м"),
]
PART_COLUMNS = 10

# The works quantities of the general corrugated variant and of series 185: eighteen numbers q0..q17 in
# the variant's order (Q01..Q18), each a double of 3 decimals; the caption of each.
EFFORT = [
    "Металл листов средней части трубы, т",
    "Болты средней части трубы, т",
    "Металл листов концевых частей, т",
    "Металл элементов концевых частей, т",
    "Болты концевых частей, т",
    "Всего металла, т",
    "Антикоррозионное покрытие средней части, м2",
    "Антикоррозионное покрытие концевых частей, м2",
    "Бетон блоков экрана, м3",
    "Гравийно-песчаная подушка под трубу, м3",
    "Щебеночная подготовка под концы трубы, м3",
    "Цементогрунт заглушек, м3",
    "Гидроизоляция средней части, м2",
    "Гидроизоляция концевых частей, м2",
    "Разработка грунта в котловане, м3",
    "Замена грунта у концов и ниже промерзания, м3",
    "Засыпка трубы песком, м3",
    "Укрепление концов трубы, м3",
]
# The works quantities of series 187 and 114: seven numbers q0..q6 in the variants' order.
EFFORT187 = [
    "Разработка грунта, м3",
    "Засыпка трубы, м3",
    "Гравийно-песчаная подушка, м3",
    "Щебеночная подготовка, м3",
    "Гидроизоляция, м2",
    "Бетон блоков экрана, м3",
    "Цементогрунт и замена грунта, м3",
]
# The works quantities of series 186: sixteen numbers q0..q15 in the variant's order.
EFFORT186 = [
    "Металл листов средней части трубы, т",
    "Болты средней части трубы, т",
    "Металл листов концевых частей, т",
    "Болты концевых частей, т",
    "Всего металла, т",
    "Антикоррозионное покрытие средней части, м2",
    "Антикоррозионное покрытие концевых частей, м2",
    "Бетон блоков экрана, м3",
    "Гравийно-песчаная подушка под трубу, м3",
    "Щебеночная подготовка под концы трубы, м3",
    "Цементогрунт перемычек, м3",
    "Гидроизоляция средней части, м2",
    "Гидроизоляция концевых частей, м2",
    "Разработка грунта в котловане, м3",
    "Замена грунта у концов и ниже промерзания, м3",
    "Засыпка трубы песком, м3",
]
EFFORT_WIDTH = 11

# The element specification of the corrugated pipes (78 bytes): the row number as text, the element's
# row of the library's element table (mark 16, size 24, material 18, mass in kg, kind) and the count at 74.
SPECIFICATION_FIELDS = ["NUM,C,4", "MARK,C,16", "SIZE,C,24", "MATERIAL,C,18", "MASS,N,12,3", "KIND,N,8",
                        "COUNT,N,8"]
SPECIFICATION = [
    ("NUM", 6, "№ п/п"),
    ("MARK", 18, "Марка элемента"),
    ("SIZE", 24, "Размеры"),
    ("MATERIAL", 14, "Материал"),
    ("MASS", 12, "Масса элемента, кг"),
    ("COUNT", 10, "Количество, шт."),
]
# The pitching works tables: the shown columns of each template (field, width, caption).
PITCHING = {
    "InChannel1": [
        ("IC_AREA", 9, "Площадь укрепления, м2"),
        ("IC_CONC", 9, "Монолитный бетон, м3"),
        ("IC_PLATES", 8, "Плиты П1, шт."),
        ("IC_PLCONC", 9, "Бетон плит, м3"),
        ("IC_G3N", 7, "Упоры, шт."),
        ("IC_G3A", 8, "Бетон упоров, м3"),
        ("IC_G3B", 8, "Подготовка упоров, м3"),
        ("IC_STONE", 9, "Щебень, м3"),
        ("IC_ROCK", 9, "Камень, м3"),
        ("IC_GEO", 9, "Геотекстиль, м2"),
    ],
    "InSlope1": [
        ("IS_AREA", 9, "Площадь укрепления откоса, м2"),
        ("IS_CONC", 9, "Монолитный бетон, м3"),
        ("IS_PLATES", 8, "Плиты П1, шт."),
        ("IS_PLCONC", 9, "Бетон плит, м3"),
        ("IS_STONE", 9, "Щебень, м3"),
        ("IS_ROCK", 9, "Камень, м3"),
        ("IS_GEO", 9, "Геотекстиль, м2"),
    ],
    "OutSlope1": [
        ("OS_AREA", 9, "Площадь укрепления откоса, м2"),
        ("OS_CONC", 9, "Монолитный бетон, м3"),
        ("OS_PLATES", 8, "Плиты П1, шт."),
        ("OS_PLCONC", 9, "Бетон плит, м3"),
        ("OS_STONE", 9, "Щебень, м3"),
        ("OS_ROCK", 9, "Камень, м3"),
        ("OS_GEO", 9, "Геотекстиль, м2"),
    ],
    "Total": [
        ("T_AREA", 9, "Всего площадь укрепления, м2"),
        ("T_CONC", 9, "Всего бетона, м3"),
        ("T_PLCONC", 9, "Бетон плит, м3"),
        ("T_RES1", 9, "Бетон упоров и блоков, м3"),
        ("T_STOPCONC", 9, "Бетон упоров у концов, м3"),
        ("T_STONE", 9, "Щебень, м3"),
        ("T_GRAVEL", 9, "Гравийно-песчаная смесь, м3"),
        ("T_ROCK", 9, "Камень, м3"),
        ("T_GEO", 9, "Геотекстиль, м2"),
        ("T_ALL", 9, "Всего бетона и подготовки, м3"),
    ],
}

# A works-quantities part holds at most eight columns (as the round pipes' do), the parts about equal.
EFFORT_PART_COLUMNS = 8


def default_fields():
    """The [Fields] section of "CulvertDefaultTable.htf", line by line."""
    with open(os.path.join(HATS, "CulvertDefaultTable.htf"), "rb") as f:
        lines = f.read().decode("cp1251").split("\r\n")
    start = lines.index("[Fields]")
    end = lines.index("", start)
    return lines[start:end]


def fields_of(name):
    """The [Fields] section of the template Name in data/Hats, line by line."""
    with open(os.path.join(HATS, name), "rb") as f:
        lines = f.read().decode("cp1251").split("\r\n")
    start = lines.index("[Fields]")
    end = lines.index("", start)
    return lines[start:end]


def section(name, entries, count=True):
    lines = ["[%s]" % name]
    if count:
        lines.append("Count=%d" % len(entries))
    lines += ["Item%d=%s" % (i, e) for i, e in enumerate(entries)]
    return lines


def layout(columns):
    """[Columns], [HorizLines], [VertLines] and [Captions] of one caption row over Columns."""
    n = len(columns)
    lines = section("Columns", ["%s,%d" % (name, width) for name, width, _ in columns])
    lines += [""] + section("HorizLines", ["1" * n, "1" * n])
    lines += [""] + section("VertLines", ["1"] * (n + 1), count=False)
    lines += [""] + section("Captions", ["0,%d,%d,%s" % (i, i + 1, caption)
                                         for i, (_, _, caption) in enumerate(columns)])
    return lines


def write(name, lines):
    data = ("\r\n".join(lines) + "\r\n").encode("cp1251")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def effort(name, captions=EFFORT):
    """A works-quantities template Name of the numbers Captions name, and its parts."""
    columns = [("Q%02d" % (i + 1), EFFORT_WIDTH, caption) for i, caption in enumerate(captions)]
    fields = section("Fields", ["%s,N,12,3" % column for column, _, _ in columns])
    write(name + ".htf", fields + [""] + layout(columns))
    count = -(-len(columns) // EFFORT_PART_COLUMNS)
    size = -(-len(columns) // count)
    for p in range(count):
        write("%s_%d.htf" % (name, p + 1), layout(columns[p * size:(p + 1) * size]))


def build(out=None):
    global OUT
    if out:
        OUT = out
    name = "PapePathwayDefaultTable"
    write(name + ".htf", default_fields() + [""] + layout(COLUMNS))
    parts = [COLUMNS[k:k + PART_COLUMNS] for k in range(0, len(COLUMNS), PART_COLUMNS)]
    for p, part in enumerate(parts, 1):
        write("%s_%d.htf" % (name, p), layout(part))
    effort("GofferedRoundCulvertEffort")
    effort("GofferedRoundCulvert185Effort")
    effort("GofferedRoundCulvert187Effort", EFFORT187)
    effort("GofferedRoundCulvert186Effort", EFFORT186)
    name = "CulvertGofferedBlockSpecification"
    fields = section("Fields", SPECIFICATION_FIELDS)
    write(name + ".htf", fields + [""] + layout(SPECIFICATION))
    write(name + "_1.htf", layout(SPECIFICATION))
    record = fields_of("CulvertEffortPitchingTotal.htf")
    for zone, columns in PITCHING.items():
        name = "CulvertGofferedRoundCulvertEffortPitching" + zone
        write(name + ".htf", record + [""] + layout(columns))
        write(name + "_1.htf", layout(columns))


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else None)
