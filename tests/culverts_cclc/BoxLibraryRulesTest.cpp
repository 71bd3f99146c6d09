// The physical rules every row of the box culverts' installed library keeps (data/library/README.md, "Box
// culverts"): links weigh their concrete and have the walls and slabs their drawings draw, a section lists
// links and foundation blocks as long as itself, once per section; works quantities per metre are the
// concrete of the blocks they stand for; heads keep the relations their drawings rely on; slope
// reinforcement reaches 0.25 m above a full hole; the concrete totals of series 179_94 sum concrete only.
// Each rule is a function of the rows that lists its faults, so that a hand-made bad row shows it bites.
#include "LibraryRow.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;
using librarytest::TRow;
using TFaults = std::vector<std::string>;

const QUuid Box = QUuid::fromString(u"{2CB26441-F58E-451A-AD91-EDCC49B2DE15}");
const QUuid Series2119 = QUuid::fromString(u"{5DF40A4D-FE17-4D51-99C3-D199FF700520}");
const QUuid Series179 = QUuid::fromString(u"{8571BB7C-DADF-4E42-8E1D-750469B8D3E8}");
const QUuid NorthernRoot = QUuid::fromString(u"{5E15D9E1-AD34-4C18-BBAA-3E9FFE5E011F}");
const QUuid RoadRoot = QUuid::fromString(u"{C1291049-E4AC-4FCB-9CAA-73F3A07BB130}");
const QUuid PrecastRoot = QUuid::fromString(u"{D8D15BC4-B250-449E-86EB-5DB82EF89B96}");
const QUuid MonolithicRoot = QUuid::fromString(u"{F82EBD9D-AD7D-4F3C-9C6A-749D9CA6D31E}");
const QUuid Foundations = QUuid::fromString(u"{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}");
const QUuid Sections = QUuid::fromString(u"{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}");
const QUuid Heads = QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}");
const QUuid Pitching = QUuid::fromString(u"{42271866-84E4-46F9-8759-07E4FA98C39B}");
const QUuid Quantities = QUuid::fromString(u"{D16AE33E-122D-4628-A521-580AC50CECCE}");
const QUuid Blocks = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");
const QUuid Branch[2] = {QUuid::fromString(u"{28795155-FF15-4E72-A1E8-76C3CB210184}"),
                         QUuid::fromString(u"{2AB5DCA3-6069-428C-89BE-02EA0C611613}")};
const QUuid Basis1 = QUuid::fromString(u"{5F782F1F-AA09-4C58-96C8-EAE212637576}");
const QUuid Basis3 = QUuid::fromString(u"{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}");
const QUuid PitchingType[3] = {QUuid::fromString(u"{6A3C5E06-2C33-4040-92AE-3AE2AA09C12B}"),
                               QUuid::fromString(u"{C0AFDD60-5F86-4986-A98A-3115624EE893}"),
                               QUuid::fromString(u"{2308F53B-D586-416B-A1B7-B9A5A1F1177C}")};

// A precast block of a construction's block table: its size text a x b x length (m), concrete and mass.
struct TBlock {
    double A = 0, B = 0, Length = 0, Volume = 0, Mass = 0;
};
using TBlocks = std::map<QString, TBlock>;

std::string Str(const QString& text) {
    return text.toStdString();
}

std::string Key(const TRow& row) {
    return QStringLiteral("n=%1 %2x%3 fill %4").arg(row.Int(0)).arg(row.Dbl(4)).arg(row.Dbl(12)).arg(row.Dbl(20))
        .toStdString();
}

void Check(TFaults& faults, bool ok, const std::string& what) {
    if (!ok)
        faults.push_back(what);
}

bool Near(double a, double b, double tolerance = 0.0015) {
    return std::fabs(a - b) <= tolerance;
}

void SetDbl(TRow& row, int offset, double value) {
    std::memcpy(row.Bytes.data() + offset, &value, sizeof value);
}

// Every block: a positive concrete volume no larger than its prism, 2.5 t a cubic metre.
TFaults BlockFaults(const QString& mark, const TBlock& b) {
    TFaults faults;
    Check(faults, b.Volume > 0 && b.Volume <= b.A * b.B * b.Length + 0.0005,
          Str(mark) + ": concrete outside its prism");
    Check(faults, Near(b.Mass, 2.5 * b.Volume, 0.002), Str(mark) + ": mass is not 2.5 t/m3 of its concrete");
    return faults;
}

// A box link of one hole of Width: walls Wall thick beside the hole, slabs Slab thick above and below
// an opening at least the hole's Height, hollow: its concrete is the prism less the opening.
TFaults LinkFaults(const QString& mark, const TBlock& b, double width, double height, double wall, double slab) {
    TFaults faults;
    const double opening = b.B - 2 * slab;
    Check(faults, Near(b.A - width, 2 * wall, 0.006), Str(mark) + ": walls differ from the drawn wall");
    Check(faults, opening >= height - 0.006, Str(mark) + ": opening lower than the hole");
    Check(faults, Near(b.Volume, (b.A * b.B - width * opening) * b.Length, 0.002),
          Str(mark) + ": concrete is not the hollow link's");
    return faults;
}

// The block entry (15-character mark, int32 count) at Offset of Row.
struct TEntry {
    QString Mark;
    int Count = 0;
};
TEntry EntryAt(const TRow& row, int offset) {
    return {row.Text(offset), row.Int(offset + 15)};
}

// The blocks of the entries at Offsets with a count above 0: the length they lay and their concrete.
struct TLaid {
    double Length = 0, Volume = 0;
};
TLaid Laid(const TRow& row, const TBlocks& blocks, const std::vector<int>& offsets, TFaults& faults) {
    TLaid laid;
    for (int offset : offsets) {
        const TEntry e = EntryAt(row, offset);
        if (e.Count <= 0)
            continue;
        const auto found = blocks.find(e.Mark.toUpper());
        if (found == blocks.end()) {
            faults.push_back(Str(e.Mark) + " is no block");
            continue;
        }
        laid.Length += e.Count * found->second.Length;
        laid.Volume += e.Count * found->second.Volume;
    }
    return laid;
}

// Link entries of a row: each a hollow link with the row's hole width, Wall and Slab.
TFaults LinksFaults(const TRow& row, const TBlocks& blocks, const std::vector<int>& offsets, double wall,
                    double slab) {
    TFaults faults;
    for (int offset : offsets) {
        const TEntry e = EntryAt(row, offset);
        if (e.Count <= 0)
            continue;
        const auto found = blocks.find(e.Mark.toUpper());
        if (found == blocks.end()) {
            faults.push_back(Str(e.Mark) + " is no block");
            continue;
        }
        for (const std::string& f : LinkFaults(e.Mark, found->second, row.Dbl(4), row.Dbl(12), wall, slab))
            faults.push_back(Key(row) + ": " + f);
    }
    return faults;
}

// A section's entries lay links as long as the section for every hole (PerHole) or foundation blocks
// as long as the section once (Once).
void ExpectLength(TFaults& faults, const TRow& row, const TBlocks& blocks, const std::vector<int>& offsets,
                  double length, bool perHole, const std::string& what) {
    const TLaid laid = Laid(row, blocks, offsets, faults);
    Check(faults, Near(laid.Length, length * (perHole ? row.Int(0) : 1), 1e-6),
          Key(row) + ": " + what + " lay " + std::to_string(laid.Length) + " m");
}

// The concrete per metre of a works-quantity field equals that of the blocks laid along Length.
void ExpectPerMetre(TFaults& faults, const TRow& row, const TBlocks& blocks, const std::vector<int>& offsets,
                    double length, double perMetre, const std::string& what) {
    const TLaid laid = Laid(row, blocks, offsets, faults);
    Check(faults, Near(perMetre, laid.Volume / length, 0.002),
          Key(row) + ": " + what + " " + std::to_string(perMetre) + " m3/m against the blocks' " +
              std::to_string(laid.Volume / length));
}

// A head's concrete in a works-quantity field of a section row is that of the blocks its entries at
// Offsets list.
void ExpectHeadConcrete(TFaults& faults, const TRow& row, const TBlocks& blocks, const std::vector<int>& offsets,
                        int field, const std::string& what) {
    const TLaid laid = Laid(row, blocks, offsets, faults);
    Check(faults, Near(row.Dbl(field), laid.Volume, 0.002),
          Key(row) + ": " + what + " (byte " + std::to_string(field) + ") " + std::to_string(row.Dbl(field)) +
              " m3 against its blocks' " + std::to_string(laid.Volume));
}

// Where a row keeps the works quantities of a metre of pipe.
struct TPipeAt {
    int Bedding, Cushion, Rebar, Backfill, Pit, Coating, Pasted;
};

// A metre of pipe on a foundation Width wide and Slab thick under a box Body wide and OuterH high: the
// bedding 0.1 m thick and 0.1 m wider a side than the foundation, the cushion 0.3 m thick and 0.3 m wider
// a side, 0.08 t of rebar a cubic metre of a cast slab, the coating over both walls' outer faces and the
// pasted waterproofing over the roof, the backfill of both sinuses (1 m of working space and a 1:0.5 pit
// side) and the pit dug 1 m a side beyond the foundation through the slab and both layers.
TFaults PipeQuantityFaults(const TRow& f, const TPipeAt& at, double width, double body, double outerH, double slab,
                           bool monolithic) {
    TFaults faults;
    const std::pair<int, double> expected[] = {
        {at.Bedding, 0.1 * (width + 0.2)},
        {at.Cushion, 0.3 * (width + 0.6)},
        {at.Rebar, monolithic ? 0.08 * width * slab : 0.0},
        {at.Backfill, 2 * outerH * (1.0 + 0.25 * outerH)},
        {at.Pit, (width + 2.0) * (slab + 0.4)},
        {at.Coating, 2 * outerH},
        {at.Pasted, body}};
    for (const auto& [offset, value] : expected)
        Check(faults, Near(f.Dbl(offset), value, 0.002),
              Key(f) + ": byte " + std::to_string(offset) + " " + std::to_string(f.Dbl(offset)) + " a metre, not " +
                  std::to_string(value));
    return faults;
}

// Where a section row keeps the works quantities of its head.
struct THeadAt {
    int Deepening, Footing, Bedding, Cushion, Rebar, Backfill, Coating, Grout, Pasted;
};

// A head Length along the pipe and Width across it, its box OuterH high and Body wide, Precast m3 of its
// blocks: no deepening of its own, a cast footing 0.3 m thick over its plan on a monolithic foundation,
// the bedding (0.1 m) and the cushion (0.3 m) under its plan, 0.08 t of rebar a cubic metre cast (the
// footing and the grouted joints, 5 % of the precast concrete), the coating of both side walls and the
// pasted waterproofing of the roof along it, the backfill of both sinuses along it.
TFaults HeadQuantityFaults(const TRow& s, const THeadAt& at, double length, double width, double outerH, double body,
                           double precast, bool monolithic) {
    TFaults faults;
    const double area = length * width;
    const double footing = monolithic ? 0.3 * area : 0.0;
    const std::pair<int, double> expected[] = {
        {at.Deepening, 0.0},
        {at.Footing, footing},
        {at.Bedding, 0.1 * area},
        {at.Cushion, 0.3 * area},
        {at.Rebar, 0.08 * (footing + 0.05 * precast)},
        {at.Backfill, length * 2 * outerH * (1.0 + 0.25 * outerH)},
        {at.Coating, 2 * outerH * length},
        {at.Grout, 0.05 * precast},
        {at.Pasted, body * length}};
    for (const auto& [offset, value] : expected)
        Check(faults, Near(s.Dbl(offset), value, 0.003),
              Key(s) + ": byte " + std::to_string(offset) + " " + std::to_string(s.Dbl(offset)) + " a head, not " +
                  std::to_string(value));
    return faults;
}

// Each (byte, value) of Expected is what Row holds there.
TFaults ValueFaults(const TRow& row, const std::vector<std::pair<int, double>>& expected, const std::string& what) {
    TFaults faults;
    for (const auto& [offset, value] : expected)
        Check(faults, Near(row.Dbl(offset), value, 0.003),
              Key(row) + ": " + what + " byte " + std::to_string(offset) + " " + std::to_string(row.Dbl(offset)) +
                  ", not " + std::to_string(value));
    return faults;
}

// Series 2119 head row: the footing top (148 - 100) below the invert, foundations at least the box
// wide, the wing flare half the head width less the clear width, a head at least as long as its flare
// (and a metre), the footing's bottom below the end section's block, the end section as high as the
// hole (raised by 0.5 m at a raised head), the box's slab that of the links (Slab); the pit under the end
// section (its bottom 52 wide at the depth 60, sides of 1:1, as the cross-section digs it) holds the
// foundation of type Basis (116 or 124 wide, its bottom 0.2 or 0.4 m under the slab and 0.01 m) with its
// sides, and the 2.0 m footing the long section draws at its bottom.
TFaults Head2119Faults(const TRow& r, int branch, double slab, int basis) {
    TFaults f;
    const double width = basis == 1 ? r.Dbl(116) : r.Dbl(124), bottom = (basis == 1 ? 0.2 : 0.4) + r.Dbl(36) + 0.01;
    const std::string k = Key(r) + " head " + std::to_string(branch) + ": ";
    Check(f, r.Dbl(148) > r.Dbl(100) + 0.001, k + "footing top above the invert (148 <= 100)");
    Check(f, r.Dbl(116) >= r.Dbl(76) - 1e-9 && r.Dbl(124) >= r.Dbl(76) - 1e-9, k + "foundation narrower than the box");
    Check(f, Near(r.Dbl(164), (r.Dbl(68) - r.Dbl(92)) / 2, 0.001), k + "wing flare is not (68 - 92)/2");
    Check(f, r.Dbl(156) >= r.Dbl(164) && r.Dbl(156) >= 1.0, k + "head shorter than its flare");
    Check(f, r.Dbl(60) >= r.Dbl(148) - r.Dbl(100) + r.Dbl(108) - 0.001 && r.Dbl(60) > r.Dbl(44),
          k + "excavation above the footing's bottom or the end section's block");
    Check(f, Near(r.Dbl(180), r.Dbl(12) + 0.5 * branch, 0.001), k + "end section's clear height is not the hole's");
    Check(f, Near(r.Dbl(36), slab, 0.001) && r.Dbl(36) < r.Dbl(100) / 4, k + "slab is not the links' slab");
    Check(f, Near(r.Dbl(52), std::max(2.0, width - 2 * (r.Dbl(60) - bottom)), 0.001),
          k + "pit's bottom (52) not the least that holds the foundation and the footing");
    return f;
}

// Series 179_94 head row (Monolithic: that branch's layout): the slab line A no higher than 0.55 m (the
// separate foundation's top 0.55 - A below the invert), the floor's middle above the continuous
// foundation's top, the roof no thinner at mid-span than at its edges, the continuous foundation under
// the wall feet.
TFaults Head179Faults(const TRow& r, bool monolithic) {
    TFaults f;
    const std::string k = Key(r) + (monolithic ? " monolithic: " : " precast: ");
    const int n = r.Int(0);
    const double w = r.Dbl(4), h = r.Dbl(12);
    const double ws = n * w + 0.65 * (n - 1);
    Check(f, r.Dbl(36) >= r.Dbl(44) && r.Dbl(44) > 0, k + "roof thinner at mid-span than at the edges");
    Check(f, r.Dbl(52) > 0, k + "no roof run");
    if (monolithic) {
        const double m56 = r.Dbl(68), m48 = r.Dbl(76), m40 = r.Dbl(84), m32 = r.Dbl(92), m24 = r.Dbl(100);
        Check(f, 0.55 - m32 >= 0 && m32 > 0, k + "t0 = 0.55 - A below 0");
        Check(f, m32 < m40 && m40 < m48 && m48 < h, k + "floor, haunch and wall step not in order");
        Check(f, m56 > 0.7, k + "outer wall face inside the wall step");
        Check(f, m24 >= ws + 2 * (m56 + 0.1) - 0.001, k + "continuous foundation narrower than the wall feet");
    } else {
        const double p32 = r.Dbl(76), p24 = r.Dbl(84);
        const double c = std::fabs(h - 2.0) <= 0.001 ? 1.15 : 1.3;
        Check(f, 0.55 - p32 >= 0 && p32 > 0, k + "t0 = 0.55 - A below 0");
        Check(f, p32 < 0.35, k + "floor's middle below the foundation's top");
        Check(f, p24 >= ws + 2 * c - 0.001, k + "continuous foundation narrower than the wall feet");
    }
    // The foundation (depth F at 108 monolithic, 92 precast): a plain-concrete strip at least as thick as
    // it overhangs the wall feet (0.1 m monolithic, 0.2 m precast), ending with its 0.1 m layer above the
    // end link's foundation 2.35 m under the invert (t0 = 0.35 m); the head's block (from 124 monolithic,
    // 108 precast): a positive head length b3 (24) and wing spread b4 (32), the wing no wider than long.
    const double depth = r.Dbl(monolithic ? 108 : 92);
    const int block = monolithic ? 124 : 108;
    const double b3 = r.Dbl(block + 24), b4 = r.Dbl(block + 32);
    Check(f, depth >= (monolithic ? 0.1 : 0.2) - 0.001, k + "foundation thinner than its overhang");
    Check(f, 0.35 + depth + 0.1 < 2.35, k + "foundation below the end link's");
    Check(f, b3 > 0 && b4 > 0 && b4 <= b3 + 0.001, k + "wing not within 45 degrees of the axis");
    return f;
}

// The pitching fields of a hole, read from its monolithic pitching-quantities row (Q0): the inlet field A
// long (byte 28) and D wide (48); the outlet field Lz long (132), D wide at the pipe and D1 (124) a metre
// before its end; each slope a band D wide up the 1:1.5 slope, 0.25 m higher than the hole. The inlet
// field of ГП blocks is laid on their module: the 0.4 m stop and whole plates of 1.2 m, as many as reach A.
struct TPitchingFields {
    double A = 0, D = 0, D1 = 0, Lz = 0, In = 0, Out = 0, Slope = 0, AGp = 0, InGp = 0;
};
TPitchingFields FieldsOf(const TRow& q0) {
    TPitchingFields f{q0.Dbl(28), q0.Dbl(48), q0.Dbl(124), q0.Dbl(132)};
    f.In = f.A * f.D;
    f.AGp = 0.4 + 1.2 * std::ceil((f.A - 0.4) / 1.2 - 1e-9);
    f.InGp = f.AGp * f.D;
    f.Out = (f.Lz - 1.0) * (f.D + f.D1) / 2 + f.D1;
    f.Slope = f.D * (q0.Dbl(12) + 0.25) * std::sqrt(1.0 + 1.5 * 1.5);
    return f;
}

// The channel zones of a monolithic pitching-quantities row of Type 0 or 1, as the plan draws them and the
// long section, the plan's extents and the main indicators read them: lengths and widths, not areas. The
// inlet field A (byte 28) long, its B slabs of C along filling it, D (48) wide, its middle rows narrower
// than D; the outlet field as wide at the pipe (D0, type 0 byte 104, type 1 120), Lz long (132, 148) in
// its slabs along, widening 0.25 m a side a metre up to D1 (124, 140) a metre before its end.
TFaults ZoneFaults(const TRow& q, int type) {
    TFaults faults;
    const int out = type == 0 ? 104 : 120;
    const double a = q.Dbl(28), d = q.Dbl(48);
    const double d0 = q.Dbl(out), d1 = q.Dbl(out + 20), lz = q.Dbl(out + 28);
    const std::string what = Key(q) + " zones " + std::to_string(type) + ": ";
    Check(faults, a > 0 && d > 0 && lz > 1, what + "no field");
    if (type == 0) {
        Check(faults, Near(a, q.Int(36) * q.Dbl(40)), what + "inlet slabs along do not fill the field");
        Check(faults, q.Int(56) * q.Dbl(60) < d, what + "inlet middle rows wider than the field");
    }
    Check(faults, Near(d0, d), what + "outlet field not as wide as the inlet one at the pipe");
    Check(faults, Near(d1, d0 + 0.5 * (lz - 1)), what + "outlet field does not widen 0.25 m a side a metre");
    Check(faults, Near(lz, q.Int(out + 36) * q.Dbl(out + 40)), what + "outlet slabs along do not fill the field");
    Check(faults, q.Int(out + 8) * q.Dbl(out + 12) < d0, what + "outlet middle rows wider than the field");
    return faults;
}

// Each value at its byte of Row must be the one its meaning gives, within the rounding of the rows.
TFaults ValuesFaults(const TRow& row, const std::map<int, double>& values, const std::string& what) {
    TFaults faults;
    for (const auto& [offset, value] : values)
        Check(faults, Near(row.Dbl(offset), value, 0.002 + 1e-5 * std::fabs(value)),
              Key(row) + " " + what + " byte " + std::to_string(offset));
    return faults;
}

// A stop 0.4 x 0.6 m across a field's end of Width, on 0.1 m of crushed stone.
double StopConcrete(double width) {
    return 0.24 * width;
}

// The ГП blocks the plan lays in a channel field, squares of 2.4 m and single blocks of 1.2 m.
struct TGpBlocks {
    int64_t Big = 0, Small = 0;
};

// The inlet field of ГП-75 blocks: its whole modules of 1.2 m after the 0.4 m stop and across D; two by
// two modules make a square, the odd row and column single blocks. 4.0 x 5.6 m: 3 x 4 modules, 2 squares
// and 4 single blocks.
TGpBlocks GpInletBlocks(const TPitchingFields& f) {
    const int64_t along = int64_t((f.AGp - 0.4 + 1e-5) / 1.2), across = int64_t((f.D + 1e-5) / 1.2);
    const int64_t big = (along / 2) * (across / 2);
    return {big, along * across - 4 * big};
}

// The outlet field of ГП-150 blocks as the plan lays it: n modules along its length (Lz - 1.5) / 1.2, in
// 2.4 m segments from the stop, each as wide as the field on the 1.2 m module at its start (squares of
// 2.4 m, the odd module as two single blocks) and a single block a side per module the field widens by
// within it; a 1.2 m segment of single blocks where n is odd; the end row of single blocks across the
// ending, 0.5 m wider a side than D1.
TGpBlocks GpOutletBlocks(const TPitchingFields& f) {
    const int64_t n = std::llround(std::nearbyint((f.Lz - 1.5) / 1.2));
    TGpBlocks b;
    if (n < 1)
        return b;
    const double lz = 2.4 * double(n / 2) + 1.2 * double(n % 2) + 1.5;
    auto modules = [&](double t, double c) {
        return int64_t(std::nearbyint((f.D + (f.D1 - f.D) * (t - c) / (lz - 2.7)) / 1.2));
    };
    double t = 0.4;
    for (int64_t s = 0; s < n / 2; ++s, t += 2.4) {
        const int64_t width = modules(t, 0.4);
        b.Big += width / 2;
        b.Small += 2 * (width % 2) + 2 * std::max<int64_t>(0, (modules(t + 0.9, 0) - width) / 2);
    }
    if (n % 2 == 1 && std::fabs(lz - 2.7) > 1e-9)
        b.Small += modules(t, 0.3);
    b.Small += int64_t(std::nearbyint((f.D1 + 1.0) / 1.2));
    return b;
}

// A ГП channel's works groups from byte At: the squares and the single blocks, each its count (int32),
// concrete 0.15 m, crushed stone 0.1 m under it and mass at 2.5 t/m3; the У-1 stop blocks of 1.5 m across
// the field's width D at the pipe, their concrete (0.4 x 0.6 m) and crushed stone (0.1 m).
TFaults GpBlockFaults(const TRow& w, int at, const TGpBlocks& b, double d) {
    TFaults faults;
    const std::string what = Key(w) + " works 2 from " + std::to_string(at);
    const int64_t stops = int64_t(std::ceil((d - 1e-5) / 1.5));
    Check(faults, w.Int(at) == b.Big && w.Int(at + 28) == b.Small && w.Int(at + 56) == stops,
          what + ": counts " + std::to_string(w.Int(at)) + ", " + std::to_string(w.Int(at + 28)) + ", " +
              std::to_string(w.Int(at + 56)) + " against " + std::to_string(b.Big) + ", " + std::to_string(b.Small) +
              ", " + std::to_string(stops));
    std::map<int, double> v;
    for (auto [base, count, side] : {std::tuple{at, b.Big, 2.4}, std::tuple{at + 28, b.Small, 1.2}}) {
        v[base + 4] = double(count) * side * side * 0.15;
        v[base + 12] = double(count) * side * side * 0.1;
        v[base + 20] = 2.5 * v[base + 4];
    }
    v[at + 60] = StopConcrete(1.5 * double(stops));
    v[at + 68] = 0.1 * 0.4 * 1.5 * double(stops);
    const TFaults values = ValuesFaults(w, v, "works 2");
    faults.insert(faults.end(), values.begin(), values.end());
    return faults;
}

// The quantities rows of types 1 and 2 and the works rows of types 0 to 2 of one hole against its fields:
// the channel fields' lengths and widths and the slopes' widths the drawings read; the fields' areas, concrete 0.12 m, crushed stone, gravel-sand mix and rock beds of
// 0.1 m, geotextile as the area, whole П1 plates of 1 m2 and 0.12 m, whole ГП blocks of 1.2 x 1.2 m, and
// the stops across the channel fields' ends (type 1 in blocks of 1.5 m); ГП works give each zone's area.
TFaults PitchingFaults(const TPitchingFields& f, const TRow* q1, const TRow* q2, const TRow* w0, const TRow* w1,
                       const TRow* w2) {
    TFaults faults;
    auto add = [&faults](const TFaults& more) { faults.insert(faults.end(), more.begin(), more.end()); };
    auto plates = [](double area) { return std::ceil(area - 1e-6); };
    if (q1) {
        add(ZoneFaults(*q1, 1));
        add(ValuesFaults(*q1, {{28, f.A}, {48, f.D}, {76, f.D}, {140, f.D1}, {148, f.Lz}, {168, f.D}},
                         "quantities 1"));
    }
    if (q2)
        add(ValuesFaults(*q2, {{28, f.AGp}, {36, f.D}, {44, f.D}, {68, f.D}, {76, f.D1}, {84, f.Lz}, {92, f.D}},
                         "quantities 2"));
    if (w0) {
        std::map<int, double> v;
        for (auto [base, area, stop] : {std::tuple{28, f.In, f.D}, std::tuple{116, f.Out, f.D1}}) {
            v[base] = area;
            v[base + 8] = 0.12 * area;
            v[base + 16] = 0.1 * area;
            v[base + 24] = StopConcrete(stop);
            v[base + 32] = 0.1 * area;
            v[base + 40] = area;
        }
        for (int base : {76, 164}) {
            v[base] = f.Slope;
            v[base + 8] = 0.12 * f.Slope;
            v[base + 16] = 0.1 * f.Slope;
            v[base + 24] = 0.1 * f.Slope;
            v[base + 32] = f.Slope;
        }
        add(ValuesFaults(*w0, v, "works 0"));
    }
    if (w1) {
        add(ValuesFaults(*w1, {{28, f.In}, {36, 0}, {48, 0.12 * plates(f.In)}, {60, StopConcrete(f.D)},
                               {68, 0.04 * f.D}, {76, f.In}, {84, 0.1 * f.In},
                               {92, f.Slope}, {100, 0}, {112, 0.12 * plates(f.Slope)}, {120, 0.1 * f.Slope},
                               {128, f.Slope}, {136, 0},
                               {144, f.Out}, {152, 0.12 * f.Out}, {164, StopConcrete(f.D1)},
                               {172, 0.04 * f.D1}, {180, 0.1 * f.Out}, {188, 0.1 * f.Out}, {196, f.Out},
                               {204, f.Slope}, {212, 0}, {224, 0.12 * plates(f.Slope)}, {232, 0.1 * f.Slope},
                               {240, f.Slope}, {248, 0}}, "works 1"));
        Check(faults, w1->Int(44) == plates(f.In) && w1->Int(108) == plates(f.Slope) &&
                          w1->Int(220) == plates(f.Slope), Key(*w1) + " works 1: plate counts");
        Check(faults, w1->Int(56) == std::ceil(f.D / 1.5 - 1e-6) && w1->Int(160) == std::ceil(f.D1 / 1.5 - 1e-6),
              Key(*w1) + " works 1: stop blocks");
    }
    if (w2) {
        add(ValuesFaults(*w2, {{28, f.InGp}, {136, f.Slope}, {200, f.Out}, {308, f.Slope}}, "works 2"));
        add(GpBlockFaults(*w2, 52, GpInletBlocks(f), f.D));
        add(GpBlockFaults(*w2, 224, GpOutletBlocks(f), f.D));
    }
    return faults;
}

// Rock fill: the works row's fields are its quantities row's, its stops' mass 2.5 t/m3 of their concrete,
// the rock 0.5 m thick over the outlet field.
TFaults RockFaults(const TRow& q3, const TRow& w3) {
    // The fields' lengths and widths (inlet 28 and 36, outlet 44, 52 and 60), as the plan draws them.
    const double a = q3.Dbl(28), d = q3.Dbl(36), d0 = q3.Dbl(44), d1 = q3.Dbl(52), lz = q3.Dbl(60);
    TFaults faults = ValuesFaults(q3, {{44, d}, {52, d0 + 0.5 * (lz - 1)}, {68, 0.5}}, "quantities 3");
    Check(faults, a > 0 && d > 0 && lz > 1, Key(q3) + " quantities 3: no field");
    const double in = a * d, out = (lz - 1) * (d0 + d1) / 2 + d1;
    const TFaults works = ValuesFaults(w3, {{28, in}, {36, 0}, {44, StopConcrete(d)}, {52, 2.5 * w3.Dbl(44)},
                                            {60, out}, {68, 0}, {76, StopConcrete(d1)}, {84, 2.5 * w3.Dbl(76)}},
                                       "works 3");
    faults.insert(faults.end(), works.begin(), works.end());
    Check(faults, w3.Dbl(44) > 0 && w3.Dbl(76) >= w3.Dbl(44), Key(w3) + " works 3: stops");
    return faults;
}

class BoxLibraryRulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterCulvertFamilies();
        for (const QUuid& guid : {Box, Series2119, Series179})
            RegisterCulvertConstruction(guid, [](const QUuid& g) { return std::make_unique<TTestConstruction>(g); });
        QFile file(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
        Library = std::make_unique<TCulvertConstructions>();
        if (file.open(QIODevice::ReadOnly)) {
            TMemoryIStream stream(file.readAll());
            try {
                Library->LoadFromStream(stream);
            } catch (const Exception& e) {
                LoadError = e.Message().toStdString();
            }
        } else {
            LoadError = "no installed library";
        }
        UnregisterCulvertFamilies();
        for (const QUuid& guid : {Box, Series2119, Series179})
            UnregisterCulvertConstruction(guid);
    }
    static void TearDownTestSuite() { Library.reset(); }
    void SetUp() override { ASSERT_TRUE(LoadError.empty()) << LoadError; }

    class TTestConstruction : public TCulvertConstruction {
    public:
        explicit TTestConstruction(const QUuid& guid) : FGuid(guid) {}
        QUuid GetClassGUID() const override { return FGuid; }

    private:
        QUuid FGuid;
    };

    static const TNode* Walk(const QUuid& construction, const std::vector<QUuid>& path) {
        const TNode* node = Library->FindChild(construction);
        for (const QUuid& guid : path)
            node = node ? node->FindChild(guid) : nullptr;
        EXPECT_TRUE(node) << "a node on the path is missing";
        return node;
    }

    // The rows of Node's table, which has Size-byte rows.
    static std::vector<TRow> Rows(const TNode* node, int size) {
        std::vector<TRow> rows;
        if (!node || !node->GetTable()) {
            ADD_FAILURE() << "no table";
            return rows;
        }
        const TArray* table = node->GetTable();
        EXPECT_EQ(table->RecSize(), size);
        if (table->RecSize() != size)
            return rows;
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            TRow row{std::vector<char>(size_t(size))};
            table->GetRecord(i, row.Bytes.data());
            rows.push_back(std::move(row));
        }
        EXPECT_FALSE(rows.empty());
        return rows;
    }

    // The block table of a construction by upper-cased mark, each block checked on its own.
    static TBlocks BlockTable(const QUuid& construction) {
        TBlocks blocks;
        for (const TRow& row : Rows(Walk(construction, {Blocks}), 65)) {
            const QStringList parts = row.Text(15, 20).split(QStringLiteral("х"));
            TBlock b;
            if (parts.size() == 3) {
                b.A = parts[0].toDouble() / 100;
                b.B = parts[1].toDouble() / 100;
                b.Length = parts[2].toDouble() / 100;
            }
            b.Volume = row.Dbl(45);
            b.Mass = row.Dbl(53);
            const QString mark = row.Text(0);
            EXPECT_EQ(parts.size(), 3) << Str(mark);
            for (const std::string& fault : BlockFaults(mark, b))
                ADD_FAILURE() << fault;
            blocks[mark.toUpper()] = b;
        }
        return blocks;
    }

    // The first row of Rows for the hole of Row (any fill).
    static const TRow* SameHole(const std::vector<TRow>& rows, const TRow& row) {
        for (const TRow& r : rows)
            if (r.Int(0) == row.Int(0) && Near(r.Dbl(4), row.Dbl(4), 0.001) && Near(r.Dbl(12), row.Dbl(12), 0.001))
                return &r;
        ADD_FAILURE() << Key(row) << ": no head row for the hole";
        return nullptr;
    }

    static void Expect(const TFaults& faults) {
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
    }

    static std::unique_ptr<TCulvertConstructions> Library;
    static std::string LoadError;
};

std::unique_ptr<TCulvertConstructions> BoxLibraryRulesTest::Library;
std::string BoxLibraryRulesTest::LoadError;

std::vector<int> Span(int first, int count) {
    std::vector<int> offsets;
    for (int k = 0; k < count; ++k)
        offsets.push_back(first + 19 * k);
    return offsets;
}

} // namespace

// A northern head row: its middle foundation depth (108) ends the foundation steps at 0.85 m or deeper
// (1.2 m under holes up to 2.5 m wide, 2.5 m under wider ones, our choice); byte 60, which nothing reads,
// is 0.
TFaults NorthernHeadFaults(const TRow& h) {
    TFaults faults;
    Check(faults, Near(h.Dbl(108), h.Dbl(4) < 2.5 + 0.001 ? 1.2 : 2.5, 1e-9), Key(h) + ": middle depth (108)");
    Check(faults, h.Dbl(60) == 0, Key(h) + ": byte 60 is not 0");
    return faults;
}

// An ordinary head row: the foundations at least as wide as the box, the wing flare (68 - 92)/2, a
// setback; the footing carries the wing foundation block the long section draws under the wing block
// beside the head, 1.0 m long and 1.5 m thick from 0.01 m under the depth step (108): as long as the block
// (52) and down to its bottom (60).
TFaults OrdinaryHeadFaults(const TRow& h) {
    TFaults faults;
    Check(faults, h.Dbl(116) >= h.Dbl(76) && h.Dbl(124) >= h.Dbl(76), Key(h) + ": foundation narrower than the box");
    Check(faults, Near(h.Dbl(180), (h.Dbl(68) - h.Dbl(92)) / 2, 0.001), Key(h) + ": flare is not (68 - 92)/2");
    Check(faults, h.Dbl(172) > 0, Key(h) + ": no setback");
    Check(faults, Near(h.Dbl(52), 1.0, 1e-9), Key(h) + ": footing not as long as the wing foundation block");
    Check(faults, Near(h.Dbl(60), h.Dbl(108) + 1.51, 1e-9),
          Key(h) + ": footing not down to the wing foundation block's bottom");
    return faults;
}

// The ordinary build: the links of the foundation rows (sections) and of the section rows (start links
// at the heads) have the wall (head byte 28, the foundation value) and the slab (head byte 36) the drawings
// draw; a section lists links as long as itself per hole and, on foundation type 1, foundation blocks as
// long as itself once; the works quantities per metre are those blocks' concrete; heads keep the
// foundation wider than the box and the wing flare (68 - 92)/2.
TEST_F(BoxLibraryRulesTest, OrdinaryRowsKeepTheirRules) {
    const TBlocks blocks = BlockTable(Box);
    for (const auto& [basis, guid] : {std::pair{1, Basis1}, std::pair{3, Basis3}}) {
        const std::vector<TRow> heads = Rows(Walk(Box, {RoadRoot, Heads, Branch[0], guid}), 204);
        for (const TRow& f : Rows(Walk(Box, {RoadRoot, Foundations, guid}), 367)) {
            const TRow* head = SameHole(heads, f);
            if (!head)
                continue;
            const double wall = head->Dbl(28), slab = head->Dbl(36);
            TFaults faults;
            Check(faults, Near(f.Dbl(28), wall, 1e-9), Key(f) + ": foundation value is not the drawn wall");
            const std::vector<int> three = basis == 1 ? std::vector<int>{196, 215} : std::vector<int>{253, 272};
            const std::vector<int> four = {basis == 1 ? 291 : 348};
            Expect(LinksFaults(f, blocks, three, wall, slab));
            Expect(LinksFaults(f, blocks, four, wall, slab));
            ExpectLength(faults, f, blocks, three, 3.0, true, "links of a 3.02 m section");
            ExpectLength(faults, f, blocks, four, 4.0, true, "links of a 4.03 m section");
            ExpectPerMetre(faults, f, blocks, three, 3.0, f.Dbl(44), "link concrete");
            const TLaid link = Laid(f, blocks, four, faults);
            Check(faults, f.Dbl(44) <= f.Int(0) * (f.Dbl(4) + 2 * wall) * (f.Dbl(12) + 2 * slab),
                  Key(f) + ": link concrete above the outer prism");
            Check(faults, Near(link.Volume / 4.0, f.Dbl(44), 0.002), Key(f) + ": 4.03 m links' concrete");
            if (basis == 1) {
                ExpectLength(faults, f, blocks, {234}, 3.0, false, "foundation blocks of a 3.02 m section");
                ExpectLength(faults, f, blocks, {310, 329}, 4.0, false, "foundation blocks of a 4.03 m section");
                ExpectPerMetre(faults, f, blocks, {234}, 3.0, f.Dbl(92), "precast foundation");
                // The blocks are as wide as the head row's foundation of type 1.
                const TLaid laid = Laid(f, blocks, {234}, faults);
                Check(faults, laid.Volume > 0 && Near(blocks.at(EntryAt(f, 234).Mark.toUpper()).A, head->Dbl(116), 0.006),
                      Key(f) + ": foundation blocks not as wide as the foundation");
            } else {
                Check(faults, f.Dbl(148) > 0 && f.Dbl(148) <= head->Dbl(124) * 1.0, Key(f) + ": monolithic slab");
            }
            Expect(faults);
            Expect(basis == 1 ? PipeQuantityFaults(f, {116, 108, 124, 140, 132, 76, 68}, head->Dbl(116), head->Dbl(76),
                                                   f.Dbl(12) + 2 * slab, 0.2, false)
                              : PipeQuantityFaults(f, {164, 156, 172, 188, 180, 76, 68}, head->Dbl(124), head->Dbl(76),
                                                   f.Dbl(12) + 2 * slab, 0.3, true));
        }
        for (int b : {0, 1}) {
            const std::vector<TRow> branchHeads = Rows(Walk(Box, {RoadRoot, Heads, Branch[b], guid}), 204);
            for (const TRow& h : branchHeads)
                Expect(OrdinaryHeadFaults(h));
            for (const TRow& s : Rows(Walk(Box, {RoadRoot, Sections, Branch[b], guid}), 437)) {
                const TRow* head = SameHole(branchHeads, s);
                if (head)
                    Expect(LinksFaults(s, blocks, {basis == 1 ? 228 : 285}, head->Dbl(28), head->Dbl(36)));
                // The head's concrete in the works: wing walls (28), start links, portal and slabs (140 on
                // type 1, 196 on type 3), the wing foundation blocks of type 1 (100).
                TFaults faults;
                ExpectHeadConcrete(faults, s, blocks, Span(323, 4), 28, "wing walls");
                if (basis == 1) {
                    ExpectHeadConcrete(faults, s, blocks, {228, 247, 399, 418}, 140, "head");
                    ExpectHeadConcrete(faults, s, blocks, {266}, 100, "head's foundation blocks");
                } else {
                    ExpectHeadConcrete(faults, s, blocks, {285, 304, 399, 418}, 196, "head");
                }
                Expect(faults);
                if (!head)
                    continue;
                // The head's plan: its setback and 3.07 m along the pipe, its footing's width across.
                const double outerH = s.Dbl(12) + 0.5 * b + 2 * head->Dbl(36);
                if (basis == 1)
                    Expect(HeadQuantityFaults(s, {156, 116, 124, 132, 148, 164, 76, 44, 68}, head->Dbl(172) + 3.07,
                                              head->Dbl(68), outerH, head->Dbl(76),
                                              s.Dbl(28) + s.Dbl(140) + s.Dbl(100), false));
                else
                    Expect(HeadQuantityFaults(s, {212, 172, 180, 188, 204, 220, 84, 44, 68}, head->Dbl(172) + 3.07,
                                              head->Dbl(68), outerH, head->Dbl(76), s.Dbl(28) + s.Dbl(196), true));
            }
        }
    }
}

// The northern build: links of the foundation rows (1 m links, or 1 m and 2 m links, as long as the
// section for every hole) and of the section rows with the head row's wall (36) and slab (44); their
// concrete per metre in the works field 52 (and 100).
TEST_F(BoxLibraryRulesTest, NorthernRowsKeepTheirRules) {
    const TBlocks blocks = BlockTable(Box);
    const std::vector<TRow> heads = Rows(Walk(Box, {NorthernRoot, Heads, Branch[0]}), 148);
    for (const TRow& f : Rows(Walk(Box, {NorthernRoot, Foundations}), 305)) {
        const TRow* head = SameHole(heads, f);
        if (!head)
            continue;
        TFaults faults;
        Check(faults, Near(f.Dbl(36), head->Dbl(36), 1e-9), Key(f) + ": foundation value is not the drawn wall");
        Expect(LinksFaults(f, blocks, Span(172, 7), head->Dbl(36), head->Dbl(44)));
        ExpectLength(faults, f, blocks, {172}, 3.0, true, "1 m links of a 3.02 m section");
        ExpectLength(faults, f, blocks, {248}, 4.0, true, "1 m links of a 4.03 m section");
        ExpectLength(faults, f, blocks, {191, 210, 229}, 3.0, true, "1 and 2 m links of a 3.02 m section");
        ExpectLength(faults, f, blocks, {267, 286}, 4.0, true, "1 and 2 m links of a 4.03 m section");
        ExpectPerMetre(faults, f, blocks, {172}, 3.0, f.Dbl(52) + f.Dbl(100), "link concrete");
        // The cast foundation (column 5 adds 52 and 116): the slab alone, 0.3 m thick, as wide as the
        // portal (head 84); the piles 0.35 x 0.35 x 8 m every 1.5 m under each wall.
        Check(faults, Near(f.Dbl(52), 0.0, 1e-9), Key(f) + ": link concrete at 52 counted as foundation too");
        Check(faults, Near(f.Dbl(116), 0.3 * head->Dbl(84), 0.002), Key(f) + ": cast slab (116)");
        Check(faults, Near(f.Dbl(76), (f.Int(0) + 1) * 0.35 * 0.35 * 8.0 / 1.5, 0.002), Key(f) + ": piles (76)");
        Expect(faults);
        Expect(PipeQuantityFaults(f, {124, 132, 84, 148, 140, 92, 156}, head->Dbl(84), head->Dbl(68),
                                  f.Dbl(12) + 2 * head->Dbl(44), 0.3, true));
    }
    for (int b : {0, 1}) {
        const std::vector<TRow> branchHeads = Rows(Walk(Box, {NorthernRoot, Heads, Branch[b]}), 148);
        for (const TRow& h : branchHeads)
            Expect(NorthernHeadFaults(h));
        for (const TRow& s : Rows(Walk(Box, {NorthernRoot, Sections, Branch[b]}), 426)) {
            const TRow* head = SameHole(branchHeads, s);
            if (head)
                Expect(LinksFaults(s, blocks, {236, 255, 274, 293, 312}, head->Dbl(36), head->Dbl(44)));
            // The head's concrete in the works (36 + 76 + 156): the start links (2 m a hole in either link
            // layout), the end links, the portal, the wing foundation blocks and slabs, the wing walls.
            TFaults faults;
            ExpectHeadConcrete(faults, s, blocks, {236}, 36, "start links");
            ExpectHeadConcrete(faults, s, blocks, {255, 274}, 36, "start links of 1 and 2 m");
            ExpectHeadConcrete(faults, s, blocks, {293, 312, 369, 388, 407}, 76, "end links, portal and slabs");
            ExpectHeadConcrete(faults, s, blocks, {331, 350}, 156, "wing walls");
            if (head) {
                // The head's plan: 2 m of start links and its setback along the pipe, the portal across;
                // its piles a row under each wall every 1.5 m along, its insulation 0.1 m over the plan.
                const double length = 2.0 + head->Dbl(124), width = head->Dbl(84);
                Check(faults, Near(s.Dbl(132), (s.Int(0) + 1) * 0.35 * 0.35 * 8.0 * std::ceil(length / 1.5), 0.002),
                      Key(s) + ": piles under the head (132)");
                Check(faults, Near(s.Dbl(228), 0.1 * length * width, 0.002), Key(s) + ": insulation (228)");
                for (int unused : {100, 108, 116, 180})
                    Check(faults, s.Dbl(unused) == 0, Key(s) + ": byte " + std::to_string(unused) + " is not 0");
                Expect(HeadQuantityFaults(s, {212, 60, 188, 204, 196, 220, 148, 124, 140}, length, width,
                                          head->Dbl(140) + 2 * head->Dbl(44), head->Dbl(68),
                                          s.Dbl(36) + s.Dbl(76) + s.Dbl(156), true));
            }
            Expect(faults);
        }
    }
}

// Series 2119: links with the foundation row's wall (28) and slab (36), as long as the section for every
// hole; foundation blocks once per section; head rows by their relations.
TEST_F(BoxLibraryRulesTest, Series2119RowsKeepTheirRules) {
    const TBlocks blocks = BlockTable(Series2119);
    for (const auto& [basis, guid] : {std::pair{1, Basis1}, std::pair{3, Basis3}}) {
        const std::vector<TRow> founds = Rows(Walk(Series2119, {Foundations, guid}), 318);
        for (const TRow& f : founds) {
            TFaults faults;
            const double wall = f.Dbl(28), slab = f.Dbl(36);
            Expect(LinksFaults(f, blocks, {204, 223, 261}, wall, slab));
            ExpectLength(faults, f, blocks, {204, 223}, 3.0, true, "links of a 3.02 m section");
            ExpectLength(faults, f, blocks, {261}, 4.0, true, "links of a 4.03 m section");
            ExpectPerMetre(faults, f, blocks, {204, 223}, 3.0, f.Dbl(44), "link concrete");
            // The works weigh the links laid from the blocks listed, so 92 is unread (0); a section's link
            // place (K of the works) seals the joint round each link (84).
            Check(faults, f.Dbl(92) == 0, Key(f) + ": unread links' mass (92) is not 0");
            const TBlock& link = blocks.at(EntryAt(f, 204).Mark.toUpper());
            Check(faults, Near(f.Dbl(84), f.Int(0) * 2 * (link.A + link.B), 0.002), Key(f) + ": joints (84)");
            const double body = f.Int(0) * f.Dbl(4) + (f.Int(0) + 1) * wall;
            Expect(basis == 1 ? PipeQuantityFaults(f, {124, 116, 132, 148, 140, 68, 76}, body + 0.4, body,
                                                   f.Dbl(12) + 2 * slab, 0.2, false)
                              : PipeQuantityFaults(f, {172, 164, 180, 196, 188, 68, 76}, body + 0.6, body,
                                                   f.Dbl(12) + 2 * slab, 0.3, true));
            if (basis == 1) {
                ExpectLength(faults, f, blocks, {242}, 3.0, false, "foundation blocks of a 3.02 m section");
                ExpectLength(faults, f, blocks, {280, 299}, 4.0, false, "foundation blocks of a 4.03 m section");
                ExpectPerMetre(faults, f, blocks, {242}, 3.0, f.Dbl(100), "precast foundation");
            }
            Expect(faults);
        }
        for (int b : {0, 1}) {
            const std::vector<TRow> heads = Rows(Walk(Series2119, {Heads, Branch[b], guid}), 188);
            for (const TRow& h : heads) {
                const TRow* f = SameHole(founds, h);
                if (!f)
                    continue;
                Expect(Head2119Faults(h, b, f->Dbl(36), basis));
                EXPECT_NEAR(h.Dbl(28), f->Dbl(28), 1e-9) << Key(h);
            }
            for (const TRow& s : Rows(Walk(Series2119, {Sections, Branch[b], guid}), 369)) {
                const TRow* f = SameHole(founds, s);
                if (f)
                    Expect(LinksFaults(s, blocks, {255}, f->Dbl(28), f->Dbl(36)));
                // The head's concrete in the works: wing walls (28), end sections, head links, portal and
                // slabs (148 on type 1, 204 on type 3), the footing blocks of type 1 (108); the mass of the
                // blocks the head mounts (100, t) is that of all its entries' blocks.
                TFaults faults;
                ExpectHeadConcrete(faults, s, blocks, {331, 350}, 28, "wing walls");
                ExpectHeadConcrete(faults, s, blocks, {236, 255, 293, 312}, basis == 1 ? 148 : 204, "head");
                ExpectHeadConcrete(faults, s, blocks, {274}, 108, "footing blocks");
                double mass = 0;
                for (int offset : Span(236, 7))
                    if (EntryAt(s, offset).Count > 0)
                        mass += EntryAt(s, offset).Count * blocks.at(EntryAt(s, offset).Mark.toUpper()).Mass;
                Check(faults, mass > 0 && Near(s.Dbl(100), mass, 0.002), Key(s) + ": head blocks' mass (100)");
                Expect(faults);
                faults.clear();
                const TRow* head = SameHole(heads, s);
                if (!head || !f)
                    continue;
                // The head's plan: its wall's length and 3.07 m along the pipe, its width (68) across; the
                // joints sealed round its links: at the end section, between a pair and at the pipe.
                const double outerH = s.Dbl(12) + 0.5 * b + 2 * f->Dbl(36);
                const bool pair = s.Dbl(4) > 2.5 + 0.001 || b == 1;
                Check(faults, Near(s.Dbl(92), (pair ? 3 : 2) * s.Int(0) * 2 * (s.Dbl(4) + 2 * f->Dbl(28) + outerH), 0.002),
                      Key(s) + ": head joints (92)");
                const double precast = s.Dbl(28) + s.Dbl(basis == 1 ? 148 : 204) + s.Dbl(108);
                Expect(basis == 1 ? HeadQuantityFaults(s, {164, 124, 132, 140, 156, 172, 76, 44, 68}, head->Dbl(156) + 3.07,
                                                       head->Dbl(68), outerH, head->Dbl(76), precast, false)
                                  : HeadQuantityFaults(s, {220, 180, 188, 196, 212, 228, 84, 44, 68}, head->Dbl(156) + 3.07,
                                                       head->Dbl(68), outerH, head->Dbl(76), precast, true));
                Expect(faults);
            }
        }
    }
}

// Series 179_94: head rows by their meanings; the section's blocks as the long section labels them (G1
// cover blocks of 1 m over every hole, G2 and G4 two blocks as long as the section, G3 and G5 one per
// middle wall); the works quantities per metre and per head are the concrete of those blocks.
TEST_F(BoxLibraryRulesTest, Series179RowsKeepTheirRules) {
    const TBlocks blocks = BlockTable(Series179);
    for (bool monolithic : {false, true}) {
        const QUuid root = monolithic ? MonolithicRoot : PrecastRoot;
        for (int b : {0, 1}) {
            for (const TRow& h : Rows(Walk(Series179, {root, Heads, Branch[b]}), monolithic ? 236 : 220))
                Expect(Head179Faults(h, monolithic));
            for (const TRow& s : Rows(Walk(Series179, {root, Sections, Branch[b]}), monolithic ? 374 : 490)) {
                TFaults faults;
                const TLaid all = Laid(s, blocks, Span(monolithic ? 260 : 300, monolithic ? 6 : 10), faults);
                const double works = monolithic ? s.Dbl(36) + s.Dbl(92)
                                                : s.Dbl(36) + s.Dbl(60) + s.Dbl(100) + s.Dbl(84) + s.Dbl(124);
                Check(faults, all.Volume > 0 && Near(works, all.Volume, 0.002),
                      Key(s) + ": head concrete " + std::to_string(works) + " against its blocks' " +
                          std::to_string(all.Volume));
                Expect(faults);
            }
        }
        const int blockAt = monolithic ? 124 : 108;
        const std::vector<TRow> normalHeads = Rows(Walk(Series179, {root, Heads, Branch[0]}), monolithic ? 236 : 220);
        for (int b : {0, 1}) {
            // A head's works quantities over its plan: its 3.0 m end link and its length (block byte 24)
            // along the pipe, the portal cap and both wing spreads (block bytes 0 and 32) across; its
            // footing as thick as the foundation (head byte 92 or 108), the end link's trays 0.1 m deep in
            // every hole and, with monolithic walls, the end link's walls and floor cast under its cover
            // blocks; the rest as the box culvert's heads.
            const std::vector<TRow> heads = Rows(Walk(Series179, {root, Heads, Branch[b]}), monolithic ? 236 : 220);
            for (const TRow& s : Rows(Walk(Series179, {root, Sections, Branch[b]}), monolithic ? 374 : 490)) {
                const TRow* h = SameHole(heads, s);
                if (!h)
                    continue;
                const int n = s.Int(0);
                const double w = s.Dbl(4), hh = s.Dbl(12) + 0.5 * b;
                const double length = 3.0 + h->Dbl(blockAt + 24), width = h->Dbl(blockAt) + 2 * h->Dbl(blockAt + 32);
                const double outerH = h->Dbl(blockAt + 8) - 0.6, body = n * w + 0.65 * (n - 1) + 1.1;
                const double area = length * width, footing = h->Dbl(monolithic ? 108 : 92) * area;
                const double precast = s.Dbl(36), grout = 0.05 * precast;
                const double backfill = length * 2 * outerH * (1.0 + 0.25 * outerH);
                if (monolithic) {
                    const double cast = 3.0 * (body * (outerH - 0.2) - n * w * hh);
                    Expect(ValueFaults(s, {{236, backfill}, {212, 0.1 * area}, {220, 0.1 * area}, {228, 0.3 * area},
                                           {60, footing}, {76, footing}, {116, cast},
                                           {68, 0.08 * (footing + grout)}, {84, 0.08 * (footing + grout)},
                                           {124, 0.08 * cast}, {148, grout}, {180, 0.3 * n * w},
                                           {196, 2 * outerH * length}, {204, 2 * outerH * length},
                                           {188, body * length}, {132, 0}, {140, 0}, {164, 0}, {172, 0},
                                           {244, 0}, {252, 0}},
                                       "head"));
                } else {
                    Expect(ValueFaults(s, {{276, backfill}, {252, 0.1 * area}, {260, 0.1 * area}, {268, 0.3 * area},
                                           {140, footing}, {156, footing}, {148, 0.08 * (footing + grout)},
                                           {164, 0.08 * (footing + grout)}, {204, 0.3 * n * w}, {212, 0.3 * n * w},
                                           {220, grout}, {236, 2 * outerH * length}, {244, 2 * outerH * length},
                                           {228, body * length}, {172, 0}, {180, 0}, {188, 0}, {196, 0},
                                           {284, 0}, {292, 0}},
                                       "head"));
                }
            }
        }
        for (const TRow& f : Rows(Walk(Series179, {root, Foundations}), monolithic ? 218 : 418)) {
            TFaults faults;
            const int n = f.Int(0);
            // A metre of pipe on the continuous foundation (head P24 or M24) as thick as the head's
            // foundation depth, or on the separate one (strips 0.75 m wider than each wall foot, pads 0.2
            // m thick under each hole's floor, as wide as the pad or the hole): bedding, cushion, rebar,
            // waterproofing, backfill and pit as the box culvert's, trays 0.1 m deep in every hole, the
            // joints grouted with 5 % and filled with 1 % of the precast concrete; the monolithic walls' rebar
            // with either foundation and the walls cast on it (68 continuous, 100 separate).
            if (const TRow* h = SameHole(normalHeads, f)) {
                const double w = f.Dbl(4), hole = f.Dbl(12);
                const double W = h->Dbl(monolithic ? 100 : 84), d = h->Dbl(monolithic ? 108 : 92);
                const double outerH = h->Dbl(blockAt + 8) - 0.6, body = n * w + 0.65 * (n - 1) + 1.1;
                const double foot = monolithic ? 0.8 : (std::fabs(hole - 2.0) <= 0.001 ? 1.15 : 1.3);
                const double strips = (n + 1) * (foot + 0.75) * d, pads = n * std::min(1.0, w) * 0.2;
                const double backfill = 2 * outerH * (1.0 + 0.25 * outerH), pit = (W + 2.0) * (d + 0.4);
                if (monolithic) {
                    const double cast = body * (outerH - 0.2) - n * w * hole;
                    Expect(ValueFaults(f, {{76, 0.1 * (W + 0.2)}, {124, 0.1 * (W + 0.2)}, {60, W * d},
                                           {92, strips + pads}, {140, cast}, {68, 0.08 * (W * d + cast)},
                                           {148, 0.1 * n * w}, {164, 2 * outerH}, {156, body}, {84, backfill},
                                           {132, backfill}, {172, pit}, {100, 0.08 * (strips + pads + cast)},
                                           {108, 0}, {116, 0}},
                                       "a metre"));
                } else {
                    const double precast = f.Dbl(36) + f.Dbl(60) + f.Dbl(84);
                    Expect(ValueFaults(f, {{124, 0.1 * (W + 0.2)}, {164, 0.1 * (W + 0.2)}, {204, 0.3 * (W + 0.6)},
                                           {212, 0.3 * (W + 0.6)}, {108, W * d}, {148, strips}, {156, pads},
                                           {116, 0.08 * W * d}, {100, 0.1 * n * w}, {140, 0.1 * n * w},
                                           {188, 0.05 * precast}, {180, 0.01 * precast},
                                           {196, 2 * outerH + body}, {132, backfill}, {172, backfill}, {220, pit}},
                                       "a metre"));
                }
            }
            if (monolithic) {
                ExpectLength(faults, f, blocks, {180}, 3.0, true, "cover blocks of a 3.02 m section");
                ExpectLength(faults, f, blocks, {199}, 4.0, true, "cover blocks of a 4.03 m section");
                ExpectPerMetre(faults, f, blocks, {180}, 3.0, f.Dbl(36), "roof concrete");
            } else {
                for (const auto& [first, length] : {std::pair{228, 3.0}, std::pair{323, 4.0}}) {
                    ExpectLength(faults, f, blocks, {first}, length, true, "G1 cover blocks");
                    for (int e : {1, 3}) {
                        const TEntry outer = EntryAt(f, first + 19 * e), middle = EntryAt(f, first + 19 * (e + 1));
                        Check(faults, outer.Count == 2 && blocks.count(outer.Mark.toUpper()) &&
                                          Near(blocks.at(outer.Mark.toUpper()).Length, length, 1e-6),
                              Key(f) + ": G" + std::to_string(e + 1) + " not two blocks as long as the section");
                        Check(faults, std::max(middle.Count, 0) == n - 1,
                              Key(f) + ": G" + std::to_string(e + 2) + " not one per middle wall");
                    }
                    ExpectPerMetre(faults, f, blocks, {first + 57, first + 76}, length, f.Dbl(36) + f.Dbl(60),
                                   "wall panels");
                    ExpectPerMetre(faults, f, blocks, {first, first + 19, first + 38}, length, f.Dbl(84),
                                   "cover and top blocks");
                }
            }
            Expect(faults);
        }
    }
}

// The slope reinforcement of every box construction's pitching-quantities rows reaches 0.25 m above the
// top of the hole (types 0, 1 and 2: in-slope, out-slope and the reference height).
TEST_F(BoxLibraryRulesTest, SlopeReinforcementReachesAboveTheHole) {
    const std::map<int, std::vector<int>> heights = {{0, {88, 96, 180}}, {1, {112, 204}}, {2, {52, 60, 108}}};
    const int sizes[3] = {188, 212, 116};
    struct TRoot {
        QUuid Construction;
        std::vector<QUuid> Path;
    };
    for (const TRoot& root : {TRoot{Box, {RoadRoot}}, TRoot{Box, {NorthernRoot}}, TRoot{Series2119, {}},
                              TRoot{Series179, {}}}) {
        for (int b : {0, 1}) {
            for (int type : {0, 1, 2}) {
                if (root.Construction == Series179 && type == 2)
                    continue;
                const TNode* node = Library->FindChild(root.Construction);
                for (const QUuid& g : root.Path)
                    node = node ? node->FindChild(g) : nullptr;
                for (const QUuid& g : {Pitching, Quantities, Branch[b], PitchingType[type]})
                    node = node ? node->FindChild(g) : nullptr;
                for (const TRow& row : Rows(node, sizes[type]))
                    for (int offset : heights.at(type))
                        EXPECT_NEAR(row.Dbl(offset), row.Dbl(12) + 0.25, 1e-9) << Key(row) << " type " << type;
            }
        }
    }
}

// The pitching quantities and works of every box construction follow the fields of each hole.
TEST_F(BoxLibraryRulesTest, PitchingQuantitiesAndWorksFollowTheFields) {
    const QUuid works = QUuid::fromString(u"{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}");
    const QUuid rock = QUuid::fromString(u"{F84FE508-95EE-40A4-80E4-61BDBD400B2A}");
    struct TRoot {
        QUuid Construction;
        std::vector<QUuid> Path;
    };
    for (const TRoot& root : {TRoot{Box, {RoadRoot}}, TRoot{Box, {NorthernRoot}}, TRoot{Series2119, {}},
                              TRoot{Series179, {}}}) {
        const bool gp = root.Construction != Series179;
        auto table = [&](std::initializer_list<QUuid> tail, int size) {
            const TNode* node = Library->FindChild(root.Construction);
            for (const QUuid& g : root.Path)
                node = node ? node->FindChild(g) : nullptr;
            for (const QUuid& g : tail)
                node = node ? node->FindChild(g) : nullptr;
            return Rows(node, size);
        };
        auto same = [](const std::vector<TRow>& rows, const TRow& row) -> const TRow* {
            for (const TRow& r : rows)
                if (r.Int(0) == row.Int(0) && Near(r.Dbl(4), row.Dbl(4), 0.001) && Near(r.Dbl(12), row.Dbl(12), 0.001)
                    && Near(r.Dbl(20), row.Dbl(20), 0.001))
                    return &r;
            ADD_FAILURE() << Key(row) << ": no row of the same hole and discharge";
            return nullptr;
        };
        for (int b : {0, 1}) {
            const auto q0 = table({Pitching, Quantities, Branch[b], PitchingType[0]}, 188);
            const auto q1 = table({Pitching, Quantities, Branch[b], PitchingType[1]}, 212);
            const auto w0 = table({Pitching, works, Branch[b], PitchingType[0]}, 204);
            const auto w1 = table({Pitching, works, Branch[b], PitchingType[1]}, 256);
            const auto q2 = gp ? table({Pitching, Quantities, Branch[b], PitchingType[2]}, 116) : std::vector<TRow>{};
            const auto w2 = gp ? table({Pitching, works, Branch[b], PitchingType[2]}, 372) : std::vector<TRow>{};
            for (const TRow& q : q0) {
                const TPitchingFields f = FieldsOf(q);
                Expect(ZoneFaults(q, 0));
                Expect(ValuesFaults(q, {{68, f.D}, {152, f.D}}, "quantities 0"));
                Expect(PitchingFaults(f, same(q1, q), gp ? same(q2, q) : nullptr, same(w0, q), same(w1, q),
                                      gp ? same(w2, q) : nullptr));
            }
        }
        const auto q3 = table({Pitching, Quantities, rock}, 76);
        const auto w3 = table({Pitching, works, rock}, 92);
        for (const TRow& q : q3)
            if (const TRow* w = same(w3, q))
                Expect(RockFaults(q, *w));
    }
}

// The layer rows of the outlet channel's ending, under every box construction's pitching works, keyed by
// the ending's depth: the pitching down the trench's 1:1.5 slope with the channel's layers, per metre of
// the ending's width (librarytest::EndingLayerFaults).
TEST_F(BoxLibraryRulesTest, EndingLayersFollowTheTrench) {
    const QUuid works = QUuid::fromString(u"{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}");
    const QUuid ending = QUuid::fromString(u"{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}");
    const std::pair<QUuid, std::vector<QUuid>> roots[] = {
        {Box, {RoadRoot}}, {Box, {NorthernRoot}}, {Series2119, {}}, {Series179, {}}};
    for (const auto& [construction, path] : roots) {
        for (int type : {0, 1, 2}) {
            std::vector<QUuid> walk = path;
            walk.insert(walk.end(), {Pitching, works, ending, PitchingType[type]});
            for (const TRow& row : Rows(Walk(construction, walk), 56))
                Expect(librarytest::EndingLayerFaults(row, type));
        }
    }
}

// The ending of a box's outlet channel (the pitching-quantities endings by soil cohesion): a trench as deep
// as its key (1.0, 1.5 or 2.0 m by the hole's width), its rock fill 0.6 of that deep in non-cohesive soil
// and 0.4 in cohesive soil (the works count 1.5 x its depth² a metre of its width), 0.5 m wider a side than
// the monolithic outlet field a metre before its end (D1, byte 124 of the type-0 quantities row of the same
// hole and discharge). A row whose rock grows with the width or is deeper in cohesive soil fails.
TFaults EndingFaults(const TRow& ending, const TRow& zones, int cohesion) {
    TFaults faults;
    const double width = ending.Dbl(4), key = width < 2.25 ? 1.0 : width < 3.5 ? 1.5 : 2.0;
    Check(faults, Near(ending.Dbl(28), key, 1e-9), Key(ending) + " ending: depth");
    Check(faults, Near(ending.Dbl(36), (cohesion == 0 ? 0.6 : 0.4) * key, 0.0006), Key(ending) + " ending: rock");
    Check(faults, Near(ending.Dbl(44), zones.Dbl(124) + 1.0, 0.0006), Key(ending) + " ending: width");
    return faults;
}

TEST_F(BoxLibraryRulesTest, EndingsCloseTheOutletField) {
    const QUuid ending = QUuid::fromString(u"{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}");
    const QUuid cohesions[2] = {QUuid::fromString(u"{D43AE4A0-50FC-4976-ABEE-798D030A3B16}"),
                                QUuid::fromString(u"{46C09A6F-7160-4D23-AAFC-05E01041788C}")};
    const std::pair<QUuid, std::vector<QUuid>> roots[] = {
        {Box, {RoadRoot}}, {Box, {NorthernRoot}}, {Series2119, {}}, {Series179, {}}};
    int walked = 0;
    for (const auto& [construction, path] : roots) {
        std::vector<QUuid> zonesPath = path;
        zonesPath.insert(zonesPath.end(), {Pitching, Quantities, Branch[0], PitchingType[0]});
        const std::vector<TRow> zones = Rows(Walk(construction, zonesPath), 188);
        for (int c : {0, 1}) {
            std::vector<QUuid> walk = path;
            walk.insert(walk.end(), {Pitching, Quantities, ending, cohesions[c]});
            for (const TRow& row : Rows(Walk(construction, walk), 52)) {
                const auto same = std::find_if(zones.begin(), zones.end(), [&](const TRow& z) {
                    return z.Int(0) == row.Int(0) && Near(z.Dbl(4), row.Dbl(4), 0.001) &&
                           Near(z.Dbl(12), row.Dbl(12), 0.001) && Near(z.Dbl(20), row.Dbl(20), 0.001);
                });
                if (same == zones.end()) {
                    ADD_FAILURE() << Key(row) << ": no monolithic outlet field for the ending";
                    continue;
                }
                Expect(EndingFaults(row, *same, c));
                TRow wrong = row;
                SetDbl(wrong, 36, 0.5 + 0.1 * c + 0.1 * row.Dbl(4));
                EXPECT_FALSE(EndingFaults(wrong, *same, c).empty()) << Key(row);
                ++walked;
            }
        }
    }
    EXPECT_GT(walked, 0);
}

// The concrete totals of series 179_94 sum the columns the variant adds into them: each one's caption is
// a quantity in m3.
TEST_F(BoxLibraryRulesTest, Series179ConcreteTotalsSumConcreteOnly) {
    struct TTable {
        const char* File;
        int Total;
        std::vector<int> Summed;
    };
    for (const TTable& t : {TTable{"BoxCulvert179_94CombinedEffort.htf", 22, {6, 7, 10, 11, 12, 13, 14, 15, 16, 19}},
                            TTable{"BoxCulvert179_94MonolitEffort.htf", 15, {6, 7, 10, 11, 12, 13, 14}}}) {
        QFile file(qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/data/Hats/") + QLatin1String(t.File));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << t.File;
        QStringDecoder decode("windows-1251");
        const QString text = decode(file.readAll());
        std::map<int, QString> captions;
        const QRegularExpression item(QStringLiteral("^Item\\d+=0,(\\d+),\\d+,(.*)$"),
                                      QRegularExpression::MultilineOption);
        for (auto it = item.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            captions[m.captured(1).toInt() + 1] = m.captured(2).trimmed();
        }
        ASSERT_TRUE(captions.count(t.Total)) << t.File;
        EXPECT_TRUE(captions[t.Total].startsWith(QStringLiteral("Итого бетона"))) << t.File;
        for (int c : t.Summed)
            EXPECT_TRUE(captions[c].endsWith(QStringLiteral(", м3"))) << t.File << " column " << c << ": "
                                                                      << Str(captions[c]);
    }
}

// The rules bite: a link listed as a solid prism, a link with walls other than the drawn ones and a
// series 2119 head whose footing top lies above the invert (byte 148 below byte 100) are faults.
TEST_F(BoxLibraryRulesTest, HandMadeBadRowsFail) {
    // A 2.0 x 2.0 m hole, walls 0.2 m, slabs 0.22 m: 2.4 x 2.44 outside, 1 m long, 1.856 m3 of concrete.
    const TBlock hollow{2.4, 2.44, 1.0, 2.4 * 2.44 - 4.0, 2.5 * (2.4 * 2.44 - 4.0)};
    EXPECT_TRUE(LinkFaults(QStringLiteral("good"), hollow, 2.0, 2.0, 0.2, 0.22).empty());
    EXPECT_TRUE(BlockFaults(QStringLiteral("good"), hollow).empty());
    const TBlock solid{2.4, 2.44, 1.0, 2.4 * 2.44, 2.5 * 2.4 * 2.44};
    EXPECT_FALSE(LinkFaults(QStringLiteral("solid"), solid, 2.0, 2.0, 0.2, 0.22).empty());
    EXPECT_FALSE(LinkFaults(QStringLiteral("thick"), hollow, 2.0, 2.0, 0.5, 0.22).empty());
    const TBlock heavy{2.4, 2.44, 1.0, 1.856, 14.4};
    EXPECT_FALSE(BlockFaults(QStringLiteral("heavy"), heavy).empty());

    const std::vector<TRow> founds = Rows(Walk(Series2119, {Foundations, Basis3}), 318);
    std::vector<TRow> heads = Rows(Walk(Series2119, {Heads, Branch[0], Basis3}), 188);
    ASSERT_FALSE(heads.empty());
    TRow head = heads.front();
    const TRow* f = SameHole(founds, head);
    ASSERT_TRUE(f);
    EXPECT_TRUE(Head2119Faults(head, 0, f->Dbl(36), 3).empty());
    TRow narrowPit = head;
    SetDbl(narrowPit, 52, 1.0 + 0.1 * head.Dbl(4));
    EXPECT_FALSE(Head2119Faults(narrowPit, 0, f->Dbl(36), 3).empty());
    SetDbl(head, 148, head.Dbl(100) - 0.5);
    EXPECT_FALSE(Head2119Faults(head, 0, f->Dbl(36), 3).empty());

    // A northern head whose unread byte 60 holds a ramp in the width.
    std::vector<TRow> northernHeads = Rows(Walk(Box, {NorthernRoot, Heads, Branch[0]}), 148);
    ASSERT_FALSE(northernHeads.empty());
    TRow northHead = northernHeads.front();
    EXPECT_TRUE(NorthernHeadFaults(northHead).empty());
    SetDbl(northHead, 60, 0.2 * northHead.Dbl(4));
    EXPECT_FALSE(NorthernHeadFaults(northHead).empty());

    // An ordinary head whose footing follows a ramp in the width (1.2 + 0.1 w deep) stops above the wing
    // foundation block it carries.
    std::vector<TRow> ordinaryHeadRows = Rows(Walk(Box, {RoadRoot, Heads, Branch[0], Basis3}), 204);
    ASSERT_FALSE(ordinaryHeadRows.empty());
    TRow footed = ordinaryHeadRows.front();
    EXPECT_TRUE(OrdinaryHeadFaults(footed).empty());
    SetDbl(footed, 60, 1.2 + 0.1 * footed.Dbl(4));
    EXPECT_FALSE(OrdinaryHeadFaults(footed).empty());

    // A metre of pipe's bedding and a head's grouting left at a value that follows no rule.
    std::vector<TRow> ordinary = Rows(Walk(Box, {RoadRoot, Foundations, Basis3}), 367);
    const std::vector<TRow> ordinaryHeads = Rows(Walk(Box, {RoadRoot, Heads, Branch[0], Basis3}), 204);
    ASSERT_FALSE(ordinary.empty());
    TRow metre = ordinary.front();
    const TRow* oh = SameHole(ordinaryHeads, metre);
    ASSERT_TRUE(oh);
    const TPipeAt at3{164, 156, 172, 188, 180, 76, 68};
    const double outerH = metre.Dbl(12) + 2 * oh->Dbl(36);
    EXPECT_TRUE(PipeQuantityFaults(metre, at3, oh->Dbl(124), oh->Dbl(76), outerH, 0.3, true).empty());
    SetDbl(metre, 164, 0.15 + 0.05 * ((7 * 164) % 23));
    EXPECT_FALSE(PipeQuantityFaults(metre, at3, oh->Dbl(124), oh->Dbl(76), outerH, 0.3, true).empty());
    std::vector<TRow> sections = Rows(Walk(Series2119, {Sections, Branch[0], Basis3}), 369);
    ASSERT_FALSE(sections.empty());
    TRow s = sections.front();
    const TRow* sh = SameHole(heads, s);
    const TRow* sf = SameHole(founds, s);
    ASSERT_TRUE(sh && sf);
    const THeadAt headAt{220, 180, 188, 196, 212, 228, 84, 44, 68};
    const double headH = s.Dbl(12) + 2 * sf->Dbl(36);
    auto headFaults = [&] {
        return HeadQuantityFaults(s, headAt, sh->Dbl(156) + 3.07, sh->Dbl(68), headH, sh->Dbl(76),
                                  s.Dbl(28) + s.Dbl(204), true);
    };
    EXPECT_TRUE(headFaults().empty());
    SetDbl(s, 44, s.Dbl(44) + 0.5);
    EXPECT_FALSE(headFaults().empty());

    std::vector<TRow> precast = Rows(Walk(Series179, {PrecastRoot, Heads, Branch[0]}), 220);
    ASSERT_FALSE(precast.empty());
    TRow p = precast.front();
    EXPECT_TRUE(Head179Faults(p, false).empty());
    SetDbl(p, 76, p.Dbl(12) + 0.12);
    EXPECT_FALSE(Head179Faults(p, false).empty());
    // A 179_94 foundation thinner than its overhang, one reaching below the end link's, a wing spreading
    // wider than it is long.
    for (const auto& [at, value] : {std::pair{92, 0.15}, std::pair{92, 1.95}, std::pair{108 + 32, 3.0}}) {
        TRow bad = precast.front();
        SetDbl(bad, at, value);
        EXPECT_FALSE(Head179Faults(bad, false).empty()) << at << " = " << value;
    }
    // A pitching-works row whose inlet concrete follows its byte offset, not 0.12 m over the field.
    const std::vector<TRow> q0 = Rows(Walk(Box, {RoadRoot, Pitching, Quantities, Branch[0], PitchingType[0]}), 188);
    std::vector<TRow> w0 = Rows(Walk(Box, {RoadRoot, Pitching,
                                           QUuid::fromString(u"{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}"),
                                           Branch[0], PitchingType[0]}), 204);
    ASSERT_FALSE(q0.empty());
    ASSERT_FALSE(w0.empty());
    TRow works = w0.front();
    ASSERT_TRUE(Near(works.Dbl(20), q0.front().Dbl(20), 0.001));
    const TPitchingFields pf = FieldsOf(q0.front());
    EXPECT_TRUE(PitchingFaults(pf, nullptr, nullptr, &works, nullptr, nullptr).empty());
    // A quantities row that gives the inlet field's area where the drawings read its length.
    TRow zones = q0.front();
    EXPECT_TRUE(ZoneFaults(zones, 0).empty());
    SetDbl(zones, 28, zones.Dbl(28) * zones.Dbl(48));
    EXPECT_FALSE(ZoneFaults(zones, 0).empty());
    SetDbl(works, 36, 2 * (0.15 + 0.05 * ((7 * 36) % 23)));
    EXPECT_FALSE(PitchingFaults(pf, nullptr, nullptr, &works, nullptr, nullptr).empty());
    // A ГП works row of the first hole (4.0 x 5.6 m inlet field) that lists no blocks, one that counts a
    // square as four single blocks.
    std::vector<TRow> w2 = Rows(Walk(Box, {RoadRoot, Pitching,
                                           QUuid::fromString(u"{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}"),
                                           Branch[0], PitchingType[2]}), 372);
    ASSERT_FALSE(w2.empty());
    ASSERT_TRUE(Near(w2.front().Dbl(20), q0.front().Dbl(20), 0.001));
    const TGpBlocks inlet = GpInletBlocks(pf);
    EXPECT_EQ(inlet.Big, 2);
    EXPECT_EQ(inlet.Small, 4);
    EXPECT_TRUE(GpBlockFaults(w2.front(), 52, inlet, pf.D).empty());
    EXPECT_FALSE(GpBlockFaults(w2.front(), 52, {0, 0}, pf.D).empty());
    EXPECT_FALSE(GpBlockFaults(w2.front(), 52, {inlet.Big - 1, inlet.Small + 4}, pf.D).empty());

    // An ending's layers that grow with their byte offset instead of following the trench's slope.
    std::vector<TRow> layers = Rows(Walk(Box, {RoadRoot, Pitching,
                                               QUuid::fromString(u"{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}"),
                                               QUuid::fromString(u"{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}"),
                                               PitchingType[0]}), 56);
    ASSERT_FALSE(layers.empty());
    TRow layer = layers.front();
    EXPECT_TRUE(librarytest::EndingLayerFaults(layer, 0).empty());
    EXPECT_FALSE(librarytest::EndingLayerFaults(layer, 1).empty());
    for (int n = 8; n < 56; n += 8)
        SetDbl(layer, n, 0.12 * (1 + n / 48.0) * layer.Dbl(0));
    EXPECT_FALSE(librarytest::EndingLayerFaults(layer, 0).empty());
}
