"""What the library scripts of the culvert families share: record layouts built from the offsets the
program reads, block entries, numbered node folders, and the command that rewrites a family's range of
construction folders in the library source (data/library/README.md gives each family its range).

scripts/make_box_library.py, scripts/make_corrugated_library.py and the scripts built on them import it;
it writes nothing by itself.
"""
import os
import re
import shutil
import sys

from make_round_library import Layout, write_node


# --------------------------------------------------------------------------------------------- layouts

def record(structure, size, key, marks=(), ints=(), doubles=()):
    """A record layout of Size bytes: the Key fields, then 8-byte numbers Qnnn named by their offset,
    19-byte block entries (MARKnnn, 15 characters, and its count CNTnnn) at the offsets Marks gives and
    4-byte counts Knnn at Ints. A 4-byte count Knnn also fills a gap of 4 bytes before a mark, a count or
    one of the Doubles, so that each of them starts at its offset."""
    fields = list(key)
    n = sum(4 if kind == "i" else 8 if kind == "d" else kind for _, kind in fields)
    starts = set(marks) | set(ints) | set(doubles) | {size}
    while n < size:
        if n in marks:
            fields += [("MARK%03d" % n, 15), ("CNT%03d" % n, "i")]
            n += 19
        elif n in ints or any(n < s < n + 8 for s in starts):
            fields.append(("K%03d" % n, "i"))
            n += 4
        else:
            fields.append(("Q%03d" % n, "d"))
            n += 8
    at = {"MARK%03d" % m: m for m in marks}
    at.update({"K%03d" % m: m for m in ints})
    at.update({"Q%03d" % m: m for m in doubles})
    return Layout(structure, fields, size, at)


def entries(first, count):
    return [first + 19 * k for k in range(count)]


def mark(row, offset, name, count):
    row["MARK%03d" % offset] = name
    row["CNT%03d" % offset] = count


# ------------------------------------------------------------------------------------------- writing

class Folder:
    """A node folder whose children are numbered in the order they are added, from First on."""

    def __init__(self, path, first=1):
        self.path = path
        self.next = first

    def child(self, name, guid, layout=None, rows=None, kind="group", caption=None):
        path = os.path.join(self.path, "%02d-%s" % (self.next, name))
        self.next += 1
        write_node(path, kind, name, guid, caption, layout, rows)
        return Folder(path)


# ----------------------------------------------------------------------------------------- the folder

def construction_guid(path):
    """The Guid of a construction folder's node.htf, upper case; empty when it has none."""
    try:
        with open(os.path.join(path, "node.htf"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("Guid="):
                    return line[5:].strip().upper()
    except FileNotFoundError:
        pass
    return ""


def own_folders(library, numbers, ours, family):
    """The root folders of Library in the range Numbers; stops on one of them that holds a construction
    not in Ours and on a construction of Ours outside the range."""
    owned = []
    for entry in sorted(os.listdir(library)):
        path = os.path.join(library, entry)
        if not os.path.isdir(path):
            continue
        match = re.match(r"(\d+)-", entry)
        in_range = bool(match) and int(match.group(1)) in numbers
        guid = construction_guid(path)
        if in_range and guid not in ours:
            sys.exit("%s: a folder of the %s' range holds another construction (%s)" % (path, family, guid))
        if not in_range and guid in ours:
            sys.exit("%s: a %s construction outside its folders %02d-%02d" % (path, family, numbers[0],
                                                                              numbers[-1]))
        if in_range:
            owned.append(path)
    return owned


def main(library, numbers, ours, family, writers, target=None, first=None):
    """Writes Writers' constructions into Target (the library folder the command line names, else
    Library), from folder First (the range's first number unless given) on."""
    if target is None:
        if len(sys.argv) > 2:
            sys.exit("usage: %s [LIBRARY]" % os.path.basename(sys.argv[0]))
        target = os.path.abspath(sys.argv[1]) if len(sys.argv) == 2 else library
    if target == library:
        os.makedirs(target, exist_ok=True)
    if not os.path.isdir(target):
        sys.exit("%s: no library folder" % target)
    for path in own_folders(target, numbers, ours, family):
        shutil.rmtree(path)
    root = Folder(target, numbers[0] if first is None else first)
    for write in writers:
        write(root)
    assert root.next - 1 <= numbers[-1], root.next
