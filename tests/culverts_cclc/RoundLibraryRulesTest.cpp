// The physical rules every row of the round pipes' installed library keeps (data/library/README.md, "Round
// pipes"): works quantities are the concrete of the blocks the rows list, sections lay links and
// foundation blocks as long as themselves, blocks are as wide as the foundation the cross-section draws,
// lines stand clear of each other's head links and footings are wider than them, rebar stays within what
// concrete holds and grows with the fill class, and the pitching zones are the ones their drawings can
// draw (slabs filling the inlet, an outlet widening downstream, every width at least the pipe group's).
// Each rule is a function of the rows that lists its faults, so that a hand-made bad row shows it bites.
#include "LibraryRow.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "orvicad/core/Array.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;
using librarytest::TRow;
using TFaults = std::vector<std::string>;

const QUuid Links = QUuid::fromString(u"{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}");
const QUuid Pipes = QUuid::fromString(u"{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}");
const QUuid Heads = QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}");
const QUuid Pitching = QUuid::fromString(u"{42271866-84E4-46F9-8759-07E4FA98C39B}");
const QUuid Slope = QUuid::fromString(u"{D16AE33E-122D-4628-A521-580AC50CECCE}");
const QUuid Channel = QUuid::fromString(u"{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}");
const QUuid Sub = QUuid::fromString(u"{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}");
const QUuid Blocks = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");
const QUuid Branch[2] = {QUuid::fromString(u"{28795155-FF15-4E72-A1E8-76C3CB210184}"),
                         QUuid::fromString(u"{2AB5DCA3-6069-428C-89BE-02EA0C611613}")};
const std::map<int, QUuid> Basis = {{0, QUuid::fromString(u"{C76012B5-09C9-4F47-B95B-EA6ECE2FAD0A}")},
                                    {1, QUuid::fromString(u"{5F782F1F-AA09-4C58-96C8-EAE212637576}")},
                                    {3, QUuid::fromString(u"{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}")}};
const QUuid PitchingType[4] = {QUuid::fromString(u"{6A3C5E06-2C33-4040-92AE-3AE2AA09C12B}"),
                               QUuid::fromString(u"{C0AFDD60-5F86-4986-A98A-3115624EE893}"), QUuid(),
                               QUuid::fromString(u"{F84FE508-95EE-40A4-80E4-61BDBD400B2A}")};
const QUuid Cohesion[2] = {QUuid::fromString(u"{D43AE4A0-50FC-4976-ABEE-798D030A3B16}"),
                           QUuid::fromString(u"{46C09A6F-7160-4D23-AAFC-05E01041788C}")};

constexpr double Pi = std::numbers::pi;
constexpr double Run = 1.8027756377319946; // √3.25, the face of a 1:1.5 slope per metre of height

// A precast block: its sizes (m, the length last) and concrete.
struct TBlock {
    std::vector<double> Sizes;
    double Volume = 0, Mass = 0;
};
using TBlocks = std::map<QString, TBlock>;

std::string Str(const QString& text) {
    return text.toStdString();
}

std::string Key(const TRow& row) {
    return QStringLiteral("n=%1 d=%2 (%3)").arg(row.Int(0)).arg(row.Dbl(4)).arg(row.Dbl(12)).toStdString();
}

void Check(TFaults& faults, bool ok, const std::string& what) {
    if (!ok)
        faults.push_back(what);
}

bool Near(double a, double b, double tolerance = 0.002) {
    return std::fabs(a - b) <= tolerance;
}

void SetDbl(TRow& row, int offset, double value) {
    std::memcpy(row.Bytes.data() + offset, &value, sizeof value);
}

void SetInt(TRow& row, int offset, int32_t value) {
    std::memcpy(row.Bytes.data() + offset, &value, sizeof value);
}

// The total concrete and length of the (mark, count) entries at Offsets (one line's length: the count
// divided by PerLine).
struct TLaid {
    double Volume = 0, Length = 0;
};
TLaid Laid(const TRow& row, const TBlocks& blocks, const std::vector<int>& offsets, int perLine, TFaults& faults) {
    TLaid laid;
    for (int offset : offsets) {
        const int count = row.Int(offset + 15);
        if (count <= 0)
            continue;
        const QString mark = row.Text(offset);
        const auto found = blocks.find(mark.toUpper());
        if (found == blocks.end()) {
            faults.push_back(Key(row) + ": " + Str(mark) + " is no block");
            continue;
        }
        laid.Volume += count * found->second.Volume;
        laid.Length += double(count) / perLine * found->second.Sizes.back();
    }
    return laid;
}

// Offsets of the nine (mark, count) pairs of a standard link row and the six of a pipe row.
std::vector<int> Pairs(int first, std::initializer_list<int> numbers) {
    std::vector<int> out;
    for (int k : numbers)
        out.push_back(first + 19 * k);
    return out;
}
constexpr int LinkPairs = 252;
enum { A, B, C, D, E, F, G, H, I };

// A field a metre, a head or a piece: not negative and, where Read is false, 0.
TFaults FieldFaults(const TRow& row, const std::vector<int>& doubles, const std::set<int>& read, const std::string& what) {
    TFaults faults;
    for (int offset : doubles) {
        const double v = row.Dbl(offset);
        Check(faults, v >= 0, Key(row) + ": " + what + " byte " + std::to_string(offset) + " is negative");
        if (!read.count(offset))
            Check(faults, v == 0, Key(row) + ": " + what + " byte " + std::to_string(offset) + " holds " +
                                      std::to_string(v) + " that nothing reads");
    }
    return faults;
}

std::vector<int> Every8(int first, int last) {
    std::vector<int> out;
    for (int n = first; n <= last; n += 8)
        out.push_back(n);
    return out;
}

// The standard link row of N lines: its concrete a metre is that of its links; each section lays links
// as long as itself a line and, on foundation type 1, blocks as long as the section (3.0, 4.01, 5.01 m)
// whose concrete a metre is the precast field; the blocks are one line of the foundation wide, W/n;
// rebar within 0.2 t a cubic metre of the foundation's concrete.
TFaults StandardLinkFaults(const TRow& row, const TBlocks& blocks, double foundationWidth, bool monolithic) {
    TFaults f;
    const int n = row.Int(0);
    const std::string k = Key(row) + ": ";
    const TLaid a = Laid(row, blocks, Pairs(LinkPairs, {A}), n, f);
    Check(f, Near(a.Length, 3.0, 1e-9), k + "a 3.0 m section's links lay " + std::to_string(a.Length) + " m");
    Check(f, Near(row.Dbl(28), a.Volume / 3.0), k + "link concrete " + std::to_string(row.Dbl(28)) +
                                                   " a metre, its links " + std::to_string(a.Volume / 3.0));
    Check(f, Near(Laid(row, blocks, Pairs(LinkPairs, {C}), n, f).Length, 4.0, 1e-9), k + "4.01 m links");
    Check(f, Near(Laid(row, blocks, Pairs(LinkPairs, {F, G}), n, f).Length, 5.0, 1e-9), k + "5.01 m links");
    const struct {
        std::vector<int> Pairs;
        double Length;
    } sections[] = {{Pairs(LinkPairs, {B}), 3.0}, {Pairs(LinkPairs, {D, E}), 4.01}, {Pairs(LinkPairs, {H, I}), 5.01}};
    for (const auto& s : sections) {
        const TLaid laid = Laid(row, blocks, s.Pairs, n, f);
        Check(f, Near(laid.Length, s.Length, 1e-9),
              k + "a " + std::to_string(s.Length) + " m section's blocks lay " + std::to_string(laid.Length) + " m");
        Check(f, Near(row.Dbl(132), laid.Volume / s.Length),
              k + "precast foundation " + std::to_string(row.Dbl(132)) + " a metre, its blocks " +
                  std::to_string(laid.Volume / s.Length));
    }
    for (int offset : Pairs(LinkPairs, {B, D, E, H, I})) {
        const auto found = blocks.find(row.Text(offset).toUpper());
        if (found != blocks.end())
            Check(f, Near(found->second.Sizes[0] * n, foundationWidth, 0.006),
                  k + Str(row.Text(offset)) + " is not one line of the drawn foundation wide");
    }
    Check(f, row.Dbl(124) <= 0.2 * row.Dbl(132) + 1e-9, k + "more rebar than precast concrete holds");
    if (monolithic)
        Check(f, row.Dbl(196) <= 0.2 * row.Dbl(204) + 1e-9, k + "more rebar than cast concrete holds");
    return f;
}

// A head row of the standard pipe: lines at least the widest head link (WidestLink) apart when there is
// more than one, the head's footing and its top wider than its head links, the foundation n lines wide.
TFaults StandardHeadFaults(const TRow& row, double widestLink, double headLink) {
    TFaults f;
    const int n = row.Int(0);
    const std::string k = Key(row) + ": ";
    const double s = row.Dbl(36);
    if (n > 1)
        Check(f, s >= widestLink - 1e-9, k + "lines " + std::to_string(s) + " m apart overlap head links " +
                                             std::to_string(widestLink) + " m wide");
    const double links = (n - 1) * s + headLink;
    Check(f, row.Dbl(60) >= links - 1e-9, k + "head footing narrower than its head links");
    Check(f, row.Dbl(116) >= links - 1e-9, k + "head footing top narrower than its head links");
    Check(f, Near(row.Dbl(52), n * s, 1e-9), k + "foundation not n lines wide");
    return f;
}

// A head row of a long-length pipe (one portal across its lines): lines at least their sockets' outer
// diameter apart when there is more than one (the socket the widest part of a line), the portal at least
// as wide as the group of lines with their sockets, the foundation n lines wide.
TFaults LongHeadFaults(const TRow& row) {
    TFaults f;
    const int n = row.Int(0);
    const std::string k = Key(row) + ": ";
    const double s = row.Dbl(12), socket = row.Dbl(156), outer = row.Dbl(4) + 2 * row.Dbl(140);
    Check(f, socket >= outer, k + "socket narrower than the link");
    if (n > 1)
        Check(f, s >= socket - 1e-9, k + "lines " + std::to_string(s) + " m apart overlap sockets " +
                                         std::to_string(socket) + " m wide");
    Check(f, row.Dbl(20) >= (n - 1) * s + socket - 1e-9, k + "portal narrower than its lines");
    Check(f, Near(row.Dbl(68), n * s), k + "foundation not n lines wide");
    return f;
}

// A pitching quantities row of type 0 or 1 (the zones of the drawings): the inlet slabs fill the zone
// (B·C = A, E·F ≤ D − 0.2, positive side strips), the outlet widens downstream over a length above 1 m,
// every width at least Group; a П-1 field leaves room between its side strips.
struct TZones {
    double A, C, D, F, D0, F0, D1, Lz, C0, SlopeIn, SlopeOut, HeightIn, HeightOut;
    int B, E, E0, B0;
};
TZones ZonesOf(const TRow& r, int type) {
    if (type == 0)
        return {r.Dbl(20),  r.Dbl(32),  r.Dbl(40),  r.Dbl(52),  r.Dbl(96),  r.Dbl(108), r.Dbl(116),
                r.Dbl(124), r.Dbl(136), r.Dbl(60),  r.Dbl(144), r.Dbl(88),  r.Dbl(172), r.Int(28),
                r.Int(48),  r.Int(104), r.Int(132)};
    return {r.Dbl(20),  0, r.Dbl(40),  0, r.Dbl(112), r.Dbl(124), r.Dbl(132), r.Dbl(140), r.Dbl(152),
            r.Dbl(68),  r.Dbl(160), r.Dbl(104), r.Dbl(196), 0, 0, r.Int(120), r.Int(148)};
}
TFaults ZoneFaults(const TZones& z, int type, double group, double outer, const std::string& k) {
    TFaults f;
    if (type == 0) {
        Check(f, z.B > 0 && Near(z.B * z.C, z.A, 0.001), k + "inlet slabs do not fill the zone (B·C != A)");
        Check(f, z.E * z.F <= z.D - 0.2 + 1e-9, k + "inlet middle field wider than the zone less 0.2 m");
        Check(f, (z.D - z.E * z.F) / 2 - 0.1 > 0, k + "inlet side strips not positive");
        Check(f, z.SlopeIn >= group && z.SlopeOut >= group, k + "slope pitching narrower than the group");
    } else {
        Check(f, z.D - 4 >= 0.25, k + "no plates between the side strips");
        Check(f, z.SlopeIn >= group && z.SlopeOut >= group, k + "slope pitching narrower than the group");
    }
    Check(f, z.A > 0 && z.D >= group, k + "inlet narrower than the group");
    Check(f, z.D0 >= group, k + "outlet narrower than the group at the pipe");
    Check(f, z.D1 > z.D0 + 1e-9, k + "outlet narrows downstream (D1 <= D0)");
    Check(f, z.Lz > 1 + 1e-9, k + "outlet 1 m long or less");
    Check(f, z.B0 > 0 && Near(z.B0 * z.C0, z.Lz, 0.001), k + "outlet slabs do not fill its length");
    Check(f, z.E0 * z.F0 <= z.D0 - 0.2 + 1e-9 && (z.D0 - z.E0 * z.F0) / 2 - 0.1 > 0, k + "outlet side strips");
    Check(f, z.HeightIn > outer && z.HeightOut > outer, k + "slope pitching below the crown");
    return f;
}

// Zones at a larger discharge are never smaller.
TFaults GrowthFaults(const TZones& small, const TZones& large, const std::string& k) {
    TFaults f;
    Check(f, large.A >= small.A - 1e-9 && large.D >= small.D - 1e-9 && large.Lz >= small.Lz - 1e-9 &&
                 large.D1 >= small.D1 - 1e-9 && large.SlopeIn >= small.SlopeIn - 1e-9,
          k + "pitching at the larger discharge is smaller");
    return f;
}

// The works row of type 0 from the zones: areas as drawn, 0.08 m of concrete at the inlet and on the
// slopes, 0.12 m at the outlet, 0.1 m of crushed stone, gravel-sand under the channels, geotextile as
// the area, two cast stops 0.4 m long and 0.6 m deep across the side strips.
TFaults Works0Faults(const TRow& w, const TZones& z, double endingWidth, const std::string& k) {
    TFaults f;
    const double inlet = z.A * z.D, slopeIn = z.SlopeIn * z.HeightIn * Run;
    const double slopeOut = z.SlopeOut * z.HeightOut * Run;
    const double outlet = (z.D0 + z.D1) / 2 * (z.Lz - 1) + endingWidth;
    const double stopsIn = 2 * 0.4 * 0.6 * ((z.D - z.E * z.F) / 2 - 0.1);
    const double stopsOut = 2 * 0.4 * 0.6 * ((z.D0 - z.E0 * z.F0) / 2 - 0.1);
    const std::pair<int, double> expected[] = {
        {20, inlet},          {28, 0.08 * inlet},    {36, 0.1 * inlet},    {44, stopsIn},
        {52, 0.1 * inlet},    {60, inlet},           {68, slopeIn},        {76, 0.08 * slopeIn},
        {84, 0.1 * slopeIn},  {92, 0},               {100, slopeIn},       {108, outlet},
        {116, 0.12 * outlet}, {124, 0.1 * outlet},   {132, stopsOut},      {140, 0.1 * outlet},
        {148, outlet},        {156, slopeOut},       {164, 0.08 * slopeOut}, {172, 0.1 * slopeOut},
        {180, 0},             {188, slopeOut}};
    for (const auto& [offset, value] : expected)
        Check(f, Near(w.Dbl(offset), value, 0.003), k + "type-0 works byte " + std::to_string(offset) + " " +
                                                        std::to_string(w.Dbl(offset)) + ", not " + std::to_string(value));
    return f;
}

// The works row of type 1: П-1 plates (0.5 m square, 0.1 m thick) covering the inlet less its two У-1
// stops (0.4 x 2.0 x 0.5 m) and the slopes, the outlet cast 0.12 m thick, two stops at each channel.
TFaults Works1Faults(const TRow& w, const TZones& z, double endingWidth, const std::string& k) {
    TFaults f;
    const double inlet = z.A * z.D, slopeIn = z.SlopeIn * z.HeightIn * Run;
    const double outlet = (z.D0 + z.D1) / 2 * (z.Lz - 1) + endingWidth;
    const int plates = int(std::lround((inlet - 1.6) / 0.25)), slopePlates = int(std::lround(slopeIn / 0.25));
    Check(f, w.Int(36) == plates && Near(w.Dbl(40), 0.025 * plates, 0.003), k + "inlet plates");
    Check(f, w.Int(100) == slopePlates && Near(w.Dbl(104), 0.025 * slopePlates, 0.003), k + "slope plates");
    Check(f, w.Int(48) == 2 && Near(w.Dbl(52), 0.8) && w.Int(152) == 2 && Near(w.Dbl(156), 0.8), k + "stops");
    Check(f, Near(w.Dbl(20), inlet, 0.003) && Near(w.Dbl(136), outlet, 0.003) && Near(w.Dbl(84), slopeIn, 0.003),
          k + "type-1 areas");
    Check(f, Near(w.Dbl(144), 0.12 * outlet, 0.003) && Near(w.Dbl(28), 0, 0), k + "type-1 concrete");
    return f;
}

class RoundLibraryRulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterCulvertFamilies();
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
    }
    static void TearDownTestSuite() { Library.reset(); }
    void SetUp() override { ASSERT_TRUE(LoadError.empty()) << LoadError; }

    static const TNode* Walk(const QUuid& construction, const std::vector<QUuid>& path) {
        const TNode* node = Library->FindChild(construction);
        for (const QUuid& guid : path)
            node = node ? node->FindChild(guid) : nullptr;
        return node;
    }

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

    // The block table, each block 2.5 t a cubic metre of its concrete, no more concrete than its prism.
    static TBlocks BlockTable(const QUuid& construction) {
        TBlocks blocks;
        for (const TRow& row : Rows(Walk(construction, {Blocks}), 65)) {
            TBlock b;
            for (const QString& part : row.Text(15, 20).split(QStringLiteral("х")))
                b.Sizes.push_back(part.toDouble() / 100);
            b.Volume = row.Dbl(45);
            b.Mass = row.Dbl(53);
            double prism = 1;
            for (double s : b.Sizes)
                prism *= s;
            if (b.Sizes.size() == 2)
                prism *= b.Sizes[0];
            EXPECT_TRUE(b.Volume > 0 && b.Volume <= prism + 0.001) << Str(row.Text(0));
            EXPECT_NEAR(b.Mass, 2.5 * b.Volume, 0.002) << Str(row.Text(0));
            blocks[row.Text(0).toUpper()] = b;
        }
        return blocks;
    }

    static const TRow* SameKey(const std::vector<TRow>& rows, int n, double d) {
        for (const TRow& r : rows)
            if (r.Int(0) == n && Near(r.Dbl(4), d, 0.001))
                return &r;
        return nullptr;
    }

    static void Expect(const TFaults& faults) {
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
    }

    // The generic pitching of a construction: the zones of types 0 and 1 by head branch and their works,
    // the rock fill, the endings.
    // Tops, where given: the height of the head of each head branch, line count and diameter, whose top
    // the slopes are pitched 0.5 m above (above the pipe's crown, were it higher).
    static void ExpectGenericPitching(const QUuid& construction, const std::map<std::pair<int, double>, double>& group,
                                      const std::map<double, double>& outer,
                                      const std::map<std::tuple<int, int, double>, double>* tops = nullptr) {
        const std::vector<TRow> rock = Rows(Walk(construction, {Pitching, Slope, PitchingType[3]}), 68);
        const std::vector<TRow> rockWorks = Rows(Walk(construction, {Pitching, Channel, PitchingType[3]}), 84);
        const std::vector<TRow> endings = Rows(Walk(construction, {Pitching, Slope, Sub, Cohesion[0]}), 44);
        for (int h : {0, 1}) {
            for (int type : {0, 1}) {
                const std::vector<TRow> q =
                    Rows(Walk(construction, {Pitching, Slope, Branch[h], PitchingType[type]}), type ? 204 : 180);
                const std::vector<TRow> w =
                    Rows(Walk(construction, {Pitching, Channel, Branch[h], PitchingType[type]}), type ? 248 : 196);
                ASSERT_EQ(q.size(), w.size());
                for (size_t i = 0; i < q.size(); ++i) {
                    const int n = q[i].Int(0);
                    const double d = q[i].Dbl(4);
                    const std::string k = Key(q[i]) + " head " + std::to_string(h) + " type " +
                                          std::to_string(type) + ": ";
                    const TZones z = ZonesOf(q[i], type);
                    Expect(ZoneFaults(z, type, group.at({n, d}), outer.at(d), k));
                    if (tops) {
                        const auto top = tops->find({h, n, d});
                        if (top != tops->end()) {
                            const double pitched = std::max(outer.at(d), top->second) + 0.5;
                            EXPECT_NEAR(z.HeightIn, pitched, 0.001) << k << "inlet slope not pitched to 0.5 m above the head";
                            EXPECT_NEAR(z.HeightOut, pitched, 0.001) << k << "outlet slope not pitched to 0.5 m above the head";
                        }
                    }
                    if (i > 0 && q[i - 1].Int(0) == n && Near(q[i - 1].Dbl(4), d))
                        Expect(GrowthFaults(ZonesOf(q[i - 1], type), z, k));
                    ASSERT_LT(i, endings.size());
                    const double wide = endings[i].Dbl(36);
                    EXPECT_GE(wide, z.D1 - 1e-9) << k << "ending narrower than the outlet";
                    Expect(type == 0 ? Works0Faults(w[i], z, wide, k) : Works1Faults(w[i], z, wide, k));
                }
            }
        }
        for (const TRow& r : rock) {
            const std::string k = Key(r) + " rock fill: ";
            const double g = group.at({r.Int(0), r.Dbl(4)});
            EXPECT_TRUE(r.Dbl(28) >= g && r.Dbl(36) >= g) << k << "narrower than the group";
            EXPECT_GT(r.Dbl(44), r.Dbl(36)) << k << "narrows downstream";
            EXPECT_GT(r.Dbl(52), 1.0) << k;
            EXPECT_GE(r.Dbl(60), 0.5) << k;
        }
        // The rock fill's works from the fill its plan and long section draw (the rows above).
        ASSERT_EQ(rockWorks.size(), rock.size());
        for (size_t i = 0; i < rock.size(); ++i)
            Expect(librarytest::RockFillWorksFaults(rock[i], rockWorks[i]));
        for (const TRow& e : endings)
            EXPECT_TRUE(e.Dbl(28) > 0 && e.Dbl(28) <= e.Dbl(20)) << Key(e) << ": rock deeper than the trench";
    }

    static std::unique_ptr<TCulvertConstructions> Library;
    static std::string LoadError;
};

std::unique_ptr<TCulvertConstructions> RoundLibraryRulesTest::Library;
std::string RoundLibraryRulesTest::LoadError;

// The fields each kind's works read from its link rows and pipe rows.
const std::set<int> NormalLinkRead = {28, 52, 60, 84, 92, 100, 108, 116, 124, 132, 148, 156, 172, 180,
                                      188, 196, 204, 212, 220, 236, 244};
const std::set<int> K2175LinkRead = {28, 52, 60, 68, 76, 84, 92, 100, 108, 116, 124, 132, 148, 156, 172,
                                     180, 188, 196, 204, 212, 220, 236, 244};
const std::set<int> RailLinkRead = {28, 52, 60, 124, 132, 148, 156, 172, 180, 196, 204, 212, 220, 236, 244};

} // namespace

// The standard pipe in its three kinds: link rows, pipe rows and head rows.
TEST_F(RoundLibraryRulesTest, StandardRowsKeepTheirRules) {
    const struct {
        QUuid Guid;
        std::set<int> LinkRead;
        bool Rail;
    } kinds[] = {{roundguids::RoundCulvertConstruction, NormalLinkRead, false},
                 {roundguids::RoundCulvertConstruction2175, K2175LinkRead, false},
                 {roundguids::RoundCulvertConstructionRailway, RailLinkRead, true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(Str(kind.Guid.toString()));
        const TBlocks blocks = BlockTable(kind.Guid);
        const std::vector<TRow> headRows =
            Rows(Walk(kind.Guid, {Heads, Branch[1], Basis.at(kind.Rail ? 1 : 3)}), 124);
        std::map<std::pair<int, double>, double> group;
        std::map<double, double> outer;
        std::map<std::pair<int, double>, double> lastRebar;
        for (const TRow& link : Rows(Walk(kind.Guid, {Links}), 423)) {
            const int n = link.Int(0);
            const double d = link.Dbl(4);
            const TRow* head = SameKey(headRows, n, d);
            ASSERT_TRUE(head) << Key(link);
            Expect(StandardLinkFaults(link, blocks, head->Dbl(52), true));
            Expect(FieldFaults(link, Every8(28, 244), kind.LinkRead, "link"));
            const double rebar = link.Dbl(124) + link.Dbl(196);
            const std::pair<int, double> hole{n, d};
            if (lastRebar.count(hole))
                EXPECT_GE(rebar, lastRebar[hole] - 1e-9) << Key(link) << ": a higher fill class with less rebar";
            lastRebar[hole] = rebar;
            const double o = d + 2 * link.Dbl(20);
            group[hole] = (n - 1) * head->Dbl(36) + o;
            outer[d] = o;
        }
        // Pipe rows: the head concrete is that of the head links and wings listed, the precast head
        // foundation that of its block.
        const int pairs = kind.Rail ? 268 : 356;
        for (int h : kind.Rail ? std::vector<int>{1} : std::vector<int>{0, 1}) {
            const TNode* node = kind.Rail ? Walk(kind.Guid, {Pipes}) : Walk(kind.Guid, {Pipes, Branch[h]});
            for (const TRow& pipe : Rows(node, kind.Rail ? 382 : 470)) {
                TFaults f;
                const int n = pipe.Int(0);
                const TLaid head = Laid(pipe, blocks, Pairs(pairs, {0, 1, 2}), 1, f);
                const TLaid footing = Laid(pipe, blocks, Pairs(pairs, {5}), 1, f);
                Check(f, Near(pipe.Dbl(kind.Rail ? 76 : 60), head.Volume),
                      Key(pipe) + ": head concrete is not its head links' and wings'");
                Check(f, Near(pipe.Dbl(kind.Rail ? 148 : 228), footing.Volume),
                      Key(pipe) + ": precast head foundation is not its blocks'");
                Check(f, Laid(pipe, blocks, Pairs(pairs, {0}), n, f).Length > 1.0, Key(pipe) + ": head link");
                // The head foundation's blocks as the drawings lay them: the railway kind's two 0.7 m
                // courses under its head links, a block a line and course, (Bh - 0.02 (n - 1)) / n wide
                // and the head link's 1.7 m long; the others' one block a head, Bh wide as the
                // cross-section draws it and the L the long section draws under the head link: 1.18 m
                // high (0.02 m to 1.2 m under the head link's wall), 0.7 m long, its stem 0.3 m long, its
                // foot 0.4 m thick at the stem and 0.3 m at its end, 0.494 m² in section.
                if (const TRow* row = SameKey(headRows, n, pipe.Dbl(4))) {
                    const double bh = row->Dbl(60);
                    const auto block = blocks.find(pipe.Text(pairs + 19 * 5).toUpper());
                    const std::vector<double> sizes =
                        kind.Rail ? std::vector<double>{(bh - 0.02 * (n - 1)) / n, 0.7, 1.7}
                                  : std::vector<double>{bh, 1.18, 0.7};
                    Check(f, block != blocks.end() && block->second.Sizes.size() == 3 &&
                                 Near(block->second.Sizes[0], sizes[0], 0.005) &&
                                 Near(block->second.Sizes[1], sizes[1], 1e-9) &&
                                 Near(block->second.Sizes[2], sizes[2], 0.005),
                          Key(pipe) + ": head foundation block is not the one drawn");
                    if (!kind.Rail)
                        Check(f, block != blocks.end() && Near(block->second.Volume, bh * 0.494, 0.003),
                              Key(pipe) + ": head foundation block's concrete is not the L drawn, " +
                                  std::to_string(bh) + " x 0.494 m2");
                    Check(f, pipe.Int(pairs + 19 * 5 + 15) == (kind.Rail ? 2 * n : 1),
                          Key(pipe) + ": head foundation blocks counted " +
                              std::to_string(pipe.Int(pairs + 19 * 5 + 15)));
                    // The railway kind's cast footing under those blocks (type 1), as the long section
                    // draws it down to the footing depth FD: beyond the 1.7 m head link from the
                    // foundation's underside F (wall + 0.31 m) to FD as far as the footing length, then up
                    // its 1:0.75 side; under the head link below the courses (head-link wall + 1.44 m).
                    if (kind.Rail) {
                        const double d = pipe.Dbl(4), fd = row->Dbl(28);
                        const double depth = fd - ((outer[d] - d) / 2 + 0.31);
                        const double section = (row->Dbl(20) - 1.7) * depth + 0.375 * depth * depth +
                                               1.7 * std::max(0.0, fd - pipe.Dbl(12) - 1.44);
                        Check(f, Near(pipe.Dbl(172), bh * section, 0.002),
                              Key(pipe) + ": cast head footing " + std::to_string(pipe.Dbl(172)) + " where " +
                                  std::to_string(bh * section));
                        // Type 3: the cast strip under the head link from 0.02 m under its wall down to
                        // FD − 0.1 with the footing's 0.1 m under it, and beyond the head link from F
                        // (wall + 0.81 m) down to FD as far as the footing length, then up its 1:0.75 side.
                        const double deep = fd - ((outer[d] - d) / 2 + 0.81);
                        const double cast = (row->Dbl(20) - 1.7) * deep + 0.375 * deep * deep +
                                            1.7 * (fd - pipe.Dbl(12) - 0.02);
                        Check(f, Near(pipe.Dbl(236), bh * cast, 0.002),
                              Key(pipe) + ": monolithic head foundation " + std::to_string(pipe.Dbl(236)) +
                                  " where " + std::to_string(bh * cast));
                    }
                } else {
                    Check(f, false, Key(pipe) + ": no head row");
                }
                // The omonolithing of every foundation type offered: a 0.05 m ring of cast concrete round
                // each head link's mouth through the 0.35 m portal, in the field of its own type.
                const auto link = blocks.find(pipe.Text(pairs).toUpper());
                if (link != blocks.end() && link->second.Sizes.size() >= 2) {
                    const double mouth = link->second.Sizes[link->second.Sizes.size() - 2];
                    const double ring = n * std::numbers::pi * mouth * 0.05 * 0.35;
                    for (const auto& [basis, field] : kind.Rail ? std::map<int, int>{{1, 156}, {3, 260}}
                                                                : std::map<int, int>{{0, 132}, {1, 212}, {3, 276}})
                        Check(f, pipe.Dbl(field) == 0 || Near(pipe.Dbl(field), ring),
                              Key(pipe) + ": omonolithing of foundation type " + std::to_string(basis) + " is " +
                                  std::to_string(pipe.Dbl(field)) + ", its rings " + std::to_string(ring));
                    Check(f, pipe.Dbl(kind.Rail ? 156 : 212) > 0 || pipe.Dbl(kind.Rail ? 260 : 276) > 0,
                          Key(pipe) + ": no omonolithing");
                }
                Expect(f);
            }
        }
        // Head rows: every head type and foundation type offered.
        std::map<std::tuple<int, int, double>, double> tops;
        for (int h : {0, 1}) {
            if (kind.Rail && h == 0)
                continue;
            const std::vector<TRow> pipes =
                Rows(kind.Rail ? Walk(kind.Guid, {Pipes}) : Walk(kind.Guid, {Pipes, Branch[1]}), kind.Rail ? 382 : 470);
            for (const auto& [basis, guid] : Basis) {
                const TNode* node = Walk(kind.Guid, {Heads, Branch[h], guid});
                if (!node)
                    continue;
                for (const TRow& r : Rows(node, 124)) {
                    // The widest head link: the raised head's conical link, its outer width at the mouth.
                    const TRow* pipe = SameKey(pipes, r.Int(0), r.Dbl(4));
                    ASSERT_TRUE(pipe);
                    const auto found = blocks.find(pipe->Text(pairs).toUpper());
                    ASSERT_NE(found, blocks.end());
                    const double widest = found->second.Sizes[1];
                    const double own = r.Dbl(12) + 2 * pipe->Dbl(12);
                    Expect(StandardHeadFaults(r, widest, own));
                    // The head's height: its lower and upper parts.
                    tops[{h, r.Int(0), r.Dbl(4)}] = r.Dbl(84) + r.Dbl(92);
                }
            }
        }
        ExpectGenericPitching(kind.Guid, group, outer, &tops);
    }
}

// The long-length kinds: a link's concrete is its block's, its foundation blocks lay the link's length
// and are one line of the foundation wide, an end's concrete is its portal's (as wide as the portal
// drawn) and its wings', and the by-discharge rows hold the zones of the generic rows they make.
TEST_F(RoundLibraryRulesTest, LongLengthRowsKeepTheirRules) {
    for (int kindIndex = 0; kindIndex < 9; ++kindIndex) {
        const QUuid guid = roundguids::LongLengthRoundCulvertConstructions[kindIndex];
        SCOPED_TRACE(Str(guid.toString()));
        const TBlocks blocks = BlockTable(guid);
        const std::vector<TRow> heads = Rows(Walk(guid, {Heads, Basis.at(1)}), 172);
        const std::vector<TRow> ends = Rows(Walk(guid, {Pipes}), 170);
        for (const auto& [basis, node] : Basis)
            for (const TRow& r : Rows(Walk(guid, {Heads, node}), 172))
                Expect(LongHeadFaults(r));
        for (const TRow& link : Rows(Walk(guid, {Links}), 239)) {
            const int n = link.Int(0);
            const TRow* head = SameKey(heads, n, link.Dbl(4));
            ASSERT_TRUE(head);
            const auto fb = blocks.find(link.Text(92).toUpper());
            ASSERT_NE(fb, blocks.end());
            const double perLine = double(link.Int(107)) / n;
            EXPECT_NEAR(perLine * fb->second.Sizes.back(), link.Dbl(12), 1e-9) << Key(link) << ": blocks' length";
            EXPECT_NEAR(fb->second.Sizes[0] * n, head->Dbl(68), 0.006) << Key(link) << ": blocks' width";
            EXPECT_NEAR(link.Dbl(111), link.Int(107) * fb->second.Volume, 0.002) << Key(link) << ": precast";
            EXPECT_LE(link.Dbl(60), 0.2 * link.Dbl(111) + 1e-9) << Key(link);
            EXPECT_LE(link.Dbl(159), 0.2 * link.Dbl(151) + 1e-9) << Key(link);
            for (const auto& [mark, block] : blocks)
                if (mark.startsWith(QStringLiteral("Т")) && block.Sizes.back() == link.Dbl(12) &&
                    mark.contains(QString::number(int(std::lround(100 * link.Dbl(4)))) + "."))
                    EXPECT_NEAR(link.Dbl(20), block.Volume, 0.002) << Key(link) << ": link concrete, " << Str(mark);
        }
        for (const TRow& end : ends) {
            TFaults f;
            const TRow* head = SameKey(heads, end.Int(0), end.Dbl(4));
            ASSERT_TRUE(head);
            const TLaid laid = Laid(end, blocks, {116, 143}, 1, f);
            Expect(f);
            EXPECT_NEAR(end.Dbl(12), laid.Volume, 0.002) << Key(end) << ": end concrete";
            const auto portal = blocks.find(end.Text(116).toUpper());
            ASSERT_NE(portal, blocks.end());
            EXPECT_NEAR(portal->second.Sizes[1], head->Dbl(20), 0.006) << Key(end) << ": portal block width";
        }
        // The by-discharge slope rows, recomposed as the variant does.
        {
            const std::vector<TRow> rows = Rows(Walk(guid, {Pitching, Slope}), 304);
            for (size_t i = 0; i < rows.size(); ++i) {
                const TRow& r = rows[i];
                const TRow* head = SameKey(heads, r.Int(0), r.Dbl(4));
                ASSERT_TRUE(head);
                const double o = r.Dbl(4) + 2 * head->Dbl(140);
                const double group = (r.Int(0) - 1) * head->Dbl(12) + o;
                const TZones z0{r.Dbl(20),  r.Dbl(32),  r.Dbl(40),  r.Dbl(52),  r.Dbl(136), r.Dbl(176),
                                r.Dbl(144), r.Dbl(152), r.Dbl(164), r.Dbl(60),  r.Dbl(184), r.Dbl(128),
                                r.Dbl(248), r.Int(28),  r.Int(48),  r.Int(172), r.Int(160)};
                Expect(ZoneFaults(z0, 0, group, o, Key(r) + " long slope: "));
                EXPECT_GE(r.Dbl(88), head->Dbl(44) + 0.6 - 1e-9) << Key(r) << ": narrower than the head";
                // Both slopes pitched 0.5 m above the head's top (its structure height, 100).
                const double pitched = std::max(o, head->Dbl(100)) + 0.5;
                EXPECT_NEAR(r.Dbl(128), pitched, 0.001) << Key(r) << ": inlet slope not pitched to 0.5 m above the head";
                EXPECT_NEAR(r.Dbl(248), pitched, 0.001) << Key(r) << ": outlet slope not pitched to 0.5 m above the head";
                EXPECT_GE(r.Dbl(272), r.Dbl(144) - 1e-9) << Key(r) << ": ending narrower than the outlet";
            }
        }
    }
}

// A long-length link row's ground and layer by foundation type, from the head rows of its size (Heads0, 1,
// 3): the trench or layer the cross-section draws, as wide as its bottom, dug from the invert down to that
// bottom over the 5.0 m link and its 0.015 m joint, the 0.1 m layer over the link. On type 0 the bed's
// bottom, the trench width (60), 0.3 m under the pipe's underside (the wall or the flat sole, the larger of
// 140 and 148); on types 1 and 3 the layer under the slab, drawn (SocketDiameter − d − wall)/4 past the slab
// (68 on type 1, 76 on type 3) on either side, its bottom 0.01 m of mortar, the slab (0.25 m, 0.3 m) and the
// layer's 0.1 m under the underside.
TFaults LongLinkGroundFaults(const TRow& link, const TRow& head0, const TRow& head1, const TRow& head3) {
    TFaults f;
    const std::string k = Key(link) + ": ";
    const double d = link.Dbl(4), length = link.Dbl(12), laid = length + 0.015;
    auto sole = [](const TRow& h) { return std::max(h.Dbl(140), h.Dbl(148)); };
    auto layer = [&](const TRow& h, int slab) { return h.Dbl(slab) + (h.Dbl(156) - d - h.Dbl(140)) / 2; };
    const struct {
        const char* Type;
        int Dug, Layer;
        double Width, Depth;
    } types[] = {{"type 0", 28, 44, head0.Dbl(60), sole(head0) + 0.3},
                 {"type 1", 52, 76, layer(head1, 68), sole(head1) + 0.01 + 0.25 + 0.1},
                 {"type 3", 143, 167, layer(head3, 76), sole(head3) + 0.01 + 0.3 + 0.1}};
    for (const auto& t : types) {
        const double dug = t.Width * t.Depth * laid, bedding = t.Width * 0.1 * length;
        Check(f, Near(link.Dbl(t.Dug), dug), k + t.Type + " excavation " + std::to_string(link.Dbl(t.Dug)) +
                                                 ", the drawn " + std::to_string(dug));
        Check(f, Near(link.Dbl(t.Layer), bedding), k + t.Type + " layer " + std::to_string(link.Dbl(t.Layer)) +
                                                       ", the drawn " + std::to_string(bedding));
    }
    return f;
}

// Every link row of the nine long-length kinds digs and lays the trench and layer its cross-section draws
// on each foundation type; by hand the Т kind's one line of 1.2 m; the slab's width in place of the
// layer's fails.
TEST_F(RoundLibraryRulesTest, LongLengthLinksDigAndLayTheLayerDrawn) {
    int walked = 0;
    for (int kindIndex = 0; kindIndex < 9; ++kindIndex) {
        const QUuid guid = roundguids::LongLengthRoundCulvertConstructions[kindIndex];
        SCOPED_TRACE(Str(guid.toString()));
        const std::vector<TRow> heads0 = Rows(Walk(guid, {Heads, Basis.at(0)}), 172);
        const std::vector<TRow> heads1 = Rows(Walk(guid, {Heads, Basis.at(1)}), 172);
        const std::vector<TRow> heads3 = Rows(Walk(guid, {Heads, Basis.at(3)}), 172);
        for (const TRow& link : Rows(Walk(guid, {Links}), 239)) {
            const TRow* h0 = SameKey(heads0, link.Int(0), link.Dbl(4));
            const TRow* h1 = SameKey(heads1, link.Int(0), link.Dbl(4));
            const TRow* h3 = SameKey(heads3, link.Int(0), link.Dbl(4));
            ASSERT_TRUE(h0 && h1 && h3) << Key(link);
            Expect(LongLinkGroundFaults(link, *h0, *h1, *h3));
            ++walked;
        }
    }
    EXPECT_EQ(walked, 9 * 12);

    // By hand, the Т kind, one line of 1.2 m (wall 0.14, o 1.48, socket 1.64, slab one spacing 1.78 m): the
    // layer 1.78 + (1.64 − 1.2 − 0.14)/2 = 1.93 m wide; type 1: 1.93 × 0.1 × 5.0 = 0.965 m³ of layer and
    // 1.93 × (0.14 + 0.36) × 5.015 = 4.839 m³ dug; type 3: 1.93 × 0.55 × 5.015 = 5.323 m³ dug.
    const QUuid t = roundguids::LongLengthRoundCulvertConstructions[0];
    const std::vector<TRow> links = Rows(Walk(t, {Links}), 239);
    const std::vector<TRow> heads0 = Rows(Walk(t, {Heads, Basis.at(0)}), 172);
    const std::vector<TRow> heads1 = Rows(Walk(t, {Heads, Basis.at(1)}), 172);
    const std::vector<TRow> heads3 = Rows(Walk(t, {Heads, Basis.at(3)}), 172);
    const TRow* link = SameKey(links, 1, 1.2);
    ASSERT_TRUE(link);
    EXPECT_NEAR(link->Dbl(76), 0.965, 1e-9);
    EXPECT_NEAR(link->Dbl(167), 0.965, 1e-9);
    EXPECT_NEAR(link->Dbl(52), 4.839, 1e-9);
    EXPECT_NEAR(link->Dbl(143), 5.323, 1e-9);
    const TRow *h0 = SameKey(heads0, 1, 1.2), *h1 = SameKey(heads1, 1, 1.2), *h3 = SameKey(heads3, 1, 1.2);
    ASSERT_TRUE(h0 && h1 && h3);
    EXPECT_TRUE(LongLinkGroundFaults(*link, *h0, *h1, *h3).empty());
    // As wide as the slab (1.78 m), each of the four fields alone.
    for (const auto& [offset, slabWide] : std::vector<std::pair<int, double>>{
             {76, 1.78 * 0.1 * 5.0}, {52, 1.78 * 0.5 * 5.015}, {167, 1.78 * 0.1 * 5.0}, {143, 1.78 * 0.55 * 5.015}}) {
        TRow bad = *link;
        SetDbl(bad, offset, slabWide);
        EXPECT_FALSE(LongLinkGroundFaults(bad, *h0, *h1, *h3).empty()) << "byte " << offset;
    }
}

// The pipe without foundation: its link concrete a metre is its links', its head sections' precast
// concrete the blocks they list.
TEST_F(RoundLibraryRulesTest, PipeWithoutFoundationRowsKeepTheirRules) {
    const QUuid guid = roundguids::UnfoundationRoundCulvertConstruction;
    const TBlocks blocks = BlockTable(guid);
    // A metre of links holds the earth bed the cross-section draws from the normal head row of its diameter:
    // BedTopWidth (116) wide at BedHeight (124) over the invert, widening 1:1 down to BedBottomWidth (148) at
    // BedDepth (140) under it, less the pipe's outer circle; the ground dug is the bottom's width down to its
    // depth; the backfill beside the pipe runs from the bed's top to the crown within the top's width.
    const std::vector<TRow> heads = Rows(Walk(guid, {Heads, Branch[0], Basis.at(0)}), 164);
    auto segment = [](double h, double r) {
        h = std::clamp(h, 0.0, 2 * r);
        const double a = 2 * std::acos((r - h) / r);
        return r * r * (a - std::sin(a)) / 2;
    };
    for (const TRow& link : Rows(Walk(guid, {Links}), 117)) {
        const auto found = blocks.find(link.Text(102).toUpper());
        ASSERT_NE(found, blocks.end());
        EXPECT_NEAR(link.Dbl(24), found->second.Volume / 3.0, 0.002) << link.Dbl(0);
        const auto head =
            std::find_if(heads.begin(), heads.end(), [&](const TRow& r) { return r.Dbl(4) == link.Dbl(0); });
        ASSERT_NE(head, heads.end()) << link.Dbl(0);
        const double o = link.Dbl(0) + 2 * link.Dbl(16);
        const double wt = head->Dbl(116), hb = head->Dbl(124), db = head->Dbl(140), wb = head->Dbl(148);
        const double rise = hb + link.Dbl(16);
        EXPECT_NEAR(wb, wt + 2 * (hb + db), 0.002) << link.Dbl(0) << ": bed's sides not 1:1";
        EXPECT_NEAR(link.Dbl(32), (wt + wb) / 2 * (hb + db) - segment(rise, o / 2), 0.002) << link.Dbl(0) << ": bed";
        EXPECT_NEAR(link.Dbl(64), wb * db, 0.002) << link.Dbl(0) << ": ground dug for the bed";
        EXPECT_NEAR(link.Dbl(48), wt * (o - rise) - (std::numbers::pi * o * o / 4 - segment(rise, o / 2)), 0.002)
            << link.Dbl(0) << ": backfill beside the pipe";
    }
    for (int h : {0, 1}) {
        for (const TRow& s : Rows(Walk(guid, {Pipes, Branch[h]}), 145)) {
            TFaults f;
            const TLaid laid = Laid(s, blocks, {88, 107, 126}, 1, f);
            Expect(f);
            EXPECT_NEAR(s.Dbl(8), laid.Volume, 0.002) << s.Dbl(0) << ": precast head blocks";
            EXPECT_EQ(s.Dbl(32), 0.0);
            EXPECT_LE(s.Dbl(72), 0.0);
        }
    }
    std::map<std::pair<int, double>, double> group;
    std::map<double, double> outer;
    for (double d : {1.0, 1.25, 1.5}) {
        const double o = d == 1.0 ? 1.1 : d == 1.25 ? 1.37 : 1.64;
        group[{1, d}] = o;
        outer[d] = o;
    }
    ExpectGenericPitching(guid, group, outer);
}

// The head footing of the pipe without foundation as its long section draws it (u from the portal's face,
// depth below the tray), times the portal width the cross-section draws the footing: from 1.0 m the
// portal's stem 0.35 m long within the 0.3 m bed band under the pipe, the footing below the band to the
// footing depth, its bottom the footing length, its far end rising 1:0.75, and the portal's toe 0.68 m
// long down to 1.22 m where it reaches below the footing; a smaller pipe's cut-off wall 0.15 m thick down
// to 0.1 m and 0.3 m thick down to 1.22 m. Crushed stone 0.1 m under the footing's bottom, gravel-sand
// 0.1 m under it 0.2 m wider on either side. The faults of a head section row against its head row.
TFaults UnfoundedHeadFaults(const TRow& section, const TRow& head) {
    TFaults f;
    const double d = head.Dbl(4), w = head.Dbl(92), wall = head.Dbl(28), lf = head.Dbl(36), hf = head.Dbl(44);
    double cast = 0, length = 0;
    if (d < 1.0) {
        cast = w * (0.15 * 0.1 + 0.3 * (1.22 - 0.1));
        length = 0.3;
    } else {
        const double h = hf - 0.3 - wall;
        cast = w * (0.35 * 0.3 + (lf + lf + 0.75 * h) / 2 * h + 0.68 * std::max(0.0, 1.22 - hf));
        length = lf;
    }
    const std::string k = "d=" + std::to_string(d) + ": ";
    Check(f, Near(section.Dbl(16), cast), k + "head concrete is not the footing drawn");
    Check(f, Near(section.Dbl(64), 0.1 * w * length), k + "crushed stone is not 0.1 m under the footing");
    Check(f, Near(section.Dbl(48), 0.1 * (w + 0.4) * length), k + "gravel-sand is not 0.1 m under the stone");
    return f;
}

// Every head section row of the pipe without foundation holds its footing's concrete and preparations;
// three rows worked by hand, and a row whose gravel-sand repeats the crushed stone fails.
TEST_F(RoundLibraryRulesTest, PipeWithoutFoundationHeadsCastTheFootingDrawn) {
    const QUuid guid = roundguids::UnfoundationRoundCulvertConstruction;
    int walked = 0;
    for (int h : {0, 1}) {
        const std::vector<TRow> heads = Rows(Walk(guid, {Heads, Branch[h], Basis.at(0)}), 164);
        const std::vector<TRow> sections = Rows(Walk(guid, {Pipes, Branch[h]}), 145);
        ASSERT_EQ(heads.size(), sections.size());
        ASSERT_FALSE(sections.empty());
        for (const TRow& s : sections) {
            const auto head = std::find_if(heads.begin(), heads.end(),
                                           [&](const TRow& r) { return r.Dbl(4) == s.Dbl(0); });
            ASSERT_NE(head, heads.end()) << s.Dbl(0);
            const TFaults f = UnfoundedHeadFaults(s, *head);
            EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f.front());
            ++walked;
        }
    }
    EXPECT_EQ(walked, 8);

    // (head type, diameter) → concrete, crushed stone, gravel-sand a head, worked by hand:
    // 1.5 m raised: W 2.84, lf 2.45, hf 1.2, wall 0.07: band bottom 0.37, footing 0.83 deep, 3.0725 long at
    //   the band; 2.84 · (0.105 + 2.76125 · 0.83 + 0.68 · 0.02) = 6.846; 0.1 · 2.84 · 2.45 = 0.696;
    //   0.1 · 3.24 · 2.45 = 0.794.
    // 1.0 m normal: W 2.0, lf 1.85, hf 1.0, wall 0.05: 2 · (0.105 + 2.09375 · 0.65 + 0.68 · 0.22) = 3.231;
    //   0.370; 0.444.
    // 0.5 m normal: W 2.24, the cut-off wall 0.351 m²: 0.786; 0.1 · 2.24 · 0.3 = 0.067; 0.1 · 2.64 · 0.3 = 0.079.
    struct TCase {
        int Type;
        double Diameter, Cast, Stone, Gravel;
    };
    for (const TCase& c : {TCase{1, 1.5, 6.846, 0.696, 0.794}, TCase{0, 1.0, 3.231, 0.370, 0.444},
                           TCase{0, 0.5, 0.786, 0.067, 0.079}}) {
        const std::vector<TRow> sections = Rows(Walk(guid, {Pipes, Branch[c.Type]}), 145);
        const auto s = std::find_if(sections.begin(), sections.end(),
                                    [&](const TRow& r) { return r.Dbl(0) == c.Diameter; });
        ASSERT_NE(s, sections.end()) << c.Diameter;
        EXPECT_NEAR(s->Dbl(16), c.Cast, 0.0005) << c.Type << " " << c.Diameter;
        EXPECT_NEAR(s->Dbl(64), c.Stone, 0.0005) << c.Type << " " << c.Diameter;
        EXPECT_NEAR(s->Dbl(48), c.Gravel, 0.0005) << c.Type << " " << c.Diameter;
        const std::vector<TRow> heads = Rows(Walk(guid, {Heads, Branch[c.Type], Basis.at(0)}), 164);
        const auto head = std::find_if(heads.begin(), heads.end(),
                                       [&](const TRow& r) { return r.Dbl(4) == c.Diameter; });
        ASSERT_NE(head, heads.end());
        TRow bad = *s;
        SetDbl(bad, 48, s->Dbl(64));
        EXPECT_FALSE(UnfoundedHeadFaults(bad, *head).empty());
        TRow shallow = *s;
        SetDbl(shallow, 16, c.Stone);
        EXPECT_FALSE(UnfoundedHeadFaults(shallow, *head).empty());
    }
}

// The head sizes of a long-length pipe (data/library/README.md, "Head sizes"), against the blocks its end
// row lists: the row of lines r = (n − 1)·s + o; the portal r + 0.6 wide (0.3 m of wall beyond the lines
// either side) and the clear width between the wings r + 0.4; each wing spreading half its length, so the
// head is the clear width and one wing length wide; the wings' thickness, length and height and the
// portal's height those of the blocks listed; the wall under the 0.3 m cap as high as the link it
// frames at least; the pit's bottom the portal with 0.2 m either side, the trench the foundation with
// 0.25 m either side, the bed under the head the portal's width; the bed's top a quarter of the outer
// diameter above the link's outer bottom, where the link rows' bed ends; the foundation blocks' length.
TFaults LongHeadSizeFaults(const TRow& head, const TBlock& portal, const TBlock& wing, const TBlock& foundation) {
    TFaults f;
    const std::string k = Key(head) + ": ";
    const int n = head.Int(0);
    const double d = head.Dbl(4), s = head.Dbl(12), wall = head.Dbl(140), base = head.Dbl(148);
    const double o = d + 2 * wall, row = (n - 1) * s + o;
    Check(f, Near(head.Dbl(20), row + 0.6), k + "portal is not the lines with 0.3 m walls");
    Check(f, Near(head.Dbl(28), row + 0.4), k + "clear width is not the lines with 0.2 m either side");
    Check(f, Near(head.Dbl(44), head.Dbl(28) + head.Dbl(84)), k + "head width is not the clear width and the wings");
    Check(f, Near(head.Dbl(52), wing.Sizes[1]), k + "wing thickness is not the wing block's");
    Check(f, Near(head.Dbl(84), wing.Sizes[2]), k + "wing length is not the wing block's");
    Check(f, Near(head.Dbl(100), wing.Sizes[0]) && Near(head.Dbl(100), portal.Sizes[0]),
          k + "structure height is not the blocks' height");
    Check(f, Near(head.Dbl(20), portal.Sizes[1]), k + "portal is not the portal block's width");
    Check(f, Near(head.Dbl(108), head.Dbl(100) - 0.3), k + "wall is not the structure under its 0.3 m cap");
    Check(f, head.Dbl(108) >= d + wall + std::max(wall, base) - 1e-9, k + "wall lower than the link it frames");
    Check(f, Near(head.Dbl(92), head.Dbl(108) + 0.6), k + "wing's full height is not the wall and 0.6 m");
    Check(f, Near(head.Dbl(36), head.Dbl(20) + 0.4), k + "pit bottom is not the portal with 0.2 m either side");
    Check(f, Near(head.Dbl(60), n * s + 0.5), k + "trench is not the foundation with 0.25 m either side");
    Check(f, Near(head.Dbl(124), head.Dbl(20)), k + "bed is not the portal's width");
    Check(f, Near(head.Dbl(132), o / 4 - wall), k + "bed's top is not the link rows' bed top");
    Check(f, Near(head.Dbl(116), foundation.Sizes.back()), k + "block length is not the foundation block's");
    return f;
}

// The head sizes of the pipe without foundation (data/library/README.md, "Head sizes"), against the blocks
// its section row lists: the setback the wings' length (a small pipe's head block's length), a large
// pipe's footing as long as the portal (0.35 m) and the wings it carries, a small one's at least its
// cut-off wall and portal; the wall 0.15 m above the head link's crown, the clear width the head link with
// 0.15 m either side; a large pipe's portal 0.3 m beyond the clear width either side, past the wings' own
// thickness, and its block as wide and as high (the wall with its cap) as that portal; the wings' full
// height 0.4 m above the wall, their spread half the setback; the footing below the pipe's bed; the bed
// the link rows' bed (o + 0.4 m wide) with 1:1 sides down to its depth; the pit the portal with 0.25 m
// either side; the bed's unread volume 0.
TFaults UnfoundedHeadSizeFaults(const TRow& head, const TBlock& wing, const TBlock& portal) {
    TFaults f;
    const std::string k = Key(head) + ": ";
    const double d = head.Dbl(4), mouth = head.Dbl(20), wall = head.Dbl(28), o = d + 2 * wall;
    const double link = mouth + 2 * wall;
    const bool large = d > 0.999;
    Check(f, Near(head.Dbl(60), wing.Sizes.back()), k + "setback is not the wing block's length");
    if (large) {
        Check(f, Near(head.Dbl(36), head.Dbl(60) + 0.35), k + "footing is not the portal and the wings");
        Check(f, Near(head.Dbl(92), head.Dbl(84) + 0.6) && head.Dbl(92) >= head.Dbl(84) + 2 * wing.Sizes[1],
              k + "portal is not 0.3 m beyond the clear width, past the wings");
        Check(f, Near(portal.Sizes[0], head.Dbl(92)) && Near(portal.Sizes[1], head.Dbl(68) + head.Dbl(76)) &&
                     Near(portal.Sizes[2], 0.35),
              k + "portal block is not the portal drawn");
    } else {
        Check(f, head.Dbl(36) >= 0.3 + 0.15 - 1e-9, k + "footing shorter than the cut-off wall and portal");
    }
    Check(f, Near(head.Dbl(68), link + 0.15), k + "wall is not 0.15 m above the head link");
    Check(f, Near(head.Dbl(84), link + 0.3), k + "clear width is not the head link with 0.15 m either side");
    Check(f, Near(head.Dbl(52), head.Dbl(68) + 0.4), k + "wings' full height is not the wall and 0.4 m");
    Check(f, Near(head.Dbl(100), 0.5 * head.Dbl(60)), k + "wing spread is not half the setback");
    Check(f, head.Dbl(76) > 0, k + "no cap");
    Check(f, head.Dbl(44) > head.Dbl(108), k + "footing not below the pipe's bed");
    Check(f, Near(head.Dbl(116), o + 0.4), k + "bed is not the link rows' bed");
    Check(f, Near(head.Dbl(108), head.Dbl(140) + wall), k + "base depth is not the bed's depth under the pipe");
    Check(f, Near(head.Dbl(148), head.Dbl(116) + 2 * (head.Dbl(124) + head.Dbl(140))), k + "bed's sides not 1:1");
    Check(f, Near(head.Dbl(156), head.Dbl(92) + 0.5), k + "pit is not the portal with 0.25 m either side");
    Check(f, head.Dbl(132) == 0, k + "the unread bed volume holds a value");
    return f;
}

// Every head row of the nine long-length kinds and of the pipe without foundation keeps its head sizes'
// rules against the blocks it lists; hand-made rows that break one rule each fail.
TEST_F(RoundLibraryRulesTest, HeadSizesFollowWhatTheyHoldOrClear) {
    int walked = 0;
    std::vector<std::tuple<TRow, TBlock, TBlock, TBlock>> longCases;
    for (int kindIndex = 0; kindIndex < 9; ++kindIndex) {
        const QUuid guid = roundguids::LongLengthRoundCulvertConstructions[kindIndex];
        SCOPED_TRACE(Str(guid.toString()));
        const TBlocks blocks = BlockTable(guid);
        const std::vector<TRow> ends = Rows(Walk(guid, {Pipes}), 170);
        const std::vector<TRow> links = Rows(Walk(guid, {Links}), 239);
        for (const auto& [basis, node] : Basis)
            for (const TRow& head : Rows(Walk(guid, {Heads, node}), 172)) {
                const TRow* end = SameKey(ends, head.Int(0), head.Dbl(4));
                const TRow* link = SameKey(links, head.Int(0), head.Dbl(4));
                ASSERT_TRUE(end && link) << Key(head);
                const auto portal = blocks.find(end->Text(116).toUpper());
                const auto wing = blocks.find(end->Text(143).toUpper());
                const auto fb = blocks.find(link->Text(92).toUpper());
                ASSERT_TRUE(portal != blocks.end() && wing != blocks.end() && fb != blocks.end()) << Key(head);
                Expect(LongHeadSizeFaults(head, portal->second, wing->second, fb->second));
                longCases.emplace_back(head, portal->second, wing->second, fb->second);
                ++walked;
            }
    }
    EXPECT_EQ(walked, 9 * 3 * 12);

    const QUuid guid = roundguids::UnfoundationRoundCulvertConstruction;
    const TBlocks blocks = BlockTable(guid);
    std::vector<std::tuple<TRow, TBlock, TBlock>> unfoundedCases;
    for (int h : {0, 1}) {
        const std::vector<TRow> sections = Rows(Walk(guid, {Pipes, Branch[h]}), 145);
        for (const TRow& head : Rows(Walk(guid, {Heads, Branch[h], Basis.at(0)}), 164)) {
            const auto s = std::find_if(sections.begin(), sections.end(),
                                        [&](const TRow& r) { return r.Dbl(0) == head.Dbl(4); });
            ASSERT_NE(s, sections.end()) << Key(head);
            const auto wing = blocks.find(s->Text(88).toUpper());
            const auto portal = blocks.find(s->Text(107).toUpper());
            ASSERT_TRUE(wing != blocks.end() && portal != blocks.end()) << Key(head);
            Expect(UnfoundedHeadSizeFaults(head, wing->second, portal->second));
            unfoundedCases.emplace_back(head, wing->second, portal->second);
            ++walked;
        }
    }
    EXPECT_EQ(walked, 9 * 3 * 12 + 8);

    // Worked by hand: the long-length Т pipe of one line of 1.0 m (wall 0.12, o 1.24): portal 1.84, clear
    // width 1.64, wings 1.9 m long, head 3.54 wide, bed top 0.19 m above the invert; the pipe without
    // foundation of 1.5 m at a raised head (mouth 1.8, wall 0.07): wall 2.09, clear width 2.24, portal 2.84
    // wide, setback 2.1, footing 2.45 long.
    const TRow& one = std::get<0>(longCases.front());
    ASSERT_EQ(one.Int(0), 1);
    ASSERT_EQ(one.Dbl(4), 1.0);
    for (const auto& [offset, value] : std::vector<std::pair<int, double>>{
             {20, 1.84}, {28, 1.64}, {84, 1.9}, {44, 3.54}, {132, 0.19}})
        EXPECT_NEAR(one.Dbl(offset), value, 1e-9) << offset;
    const TRow& raised = std::get<0>(unfoundedCases.back());
    ASSERT_EQ(raised.Dbl(4), 1.5);
    for (const auto& [offset, value] : std::vector<std::pair<int, double>>{
             {68, 2.09}, {84, 2.24}, {92, 2.84}, {60, 2.1}, {36, 2.45}})
        EXPECT_NEAR(raised.Dbl(offset), value, 1e-9) << offset;

    // One size off its rule at a time fails.
    for (int offset : {20, 28, 36, 44, 60, 84, 100, 116, 124, 132}) {
        auto [head, portal, wing, fb] = longCases.back();
        SetDbl(head, offset, head.Dbl(offset) + 0.1);
        EXPECT_FALSE(LongHeadSizeFaults(head, portal, wing, fb).empty()) << "long-length byte " << offset;
    }
    for (int offset : {36, 52, 60, 68, 84, 92, 100, 116, 132, 148, 156}) {
        auto [head, wing, portal] = unfoundedCases.back();
        SetDbl(head, offset, head.Dbl(offset) + 0.1);
        EXPECT_FALSE(UnfoundedHeadSizeFaults(head, wing, portal).empty()) << "without foundation byte " << offset;
    }
    auto [head, wing, portal] = unfoundedCases.back();
    portal.Sizes[1] -= 0.2;
    EXPECT_FALSE(UnfoundedHeadSizeFaults(head, wing, portal).empty()) << "a portal block lower than drawn";
}

// Hand-made rows that break a rule fail it: a filler value, a narrowing outlet, overlapping heads (and a
// long-length pipe's overlapping sockets), a foundation's rebar beyond what its concrete holds.
TEST_F(RoundLibraryRulesTest, HandMadeBadRowsFail) {
    const QUuid guid = roundguids::RoundCulvertConstruction;
    const TBlocks blocks = BlockTable(guid);
    const std::vector<TRow> links = Rows(Walk(guid, {Links}), 423);
    const std::vector<TRow> heads = Rows(Walk(guid, {Heads, Branch[1], Basis.at(1)}), 124);
    ASSERT_FALSE(links.empty());
    // The last link row: three lines of 2.0 m (head-link walls 0.2 m) in the highest fill class.
    TRow link = links.back();
    ASSERT_EQ(link.Int(0), 3);
    ASSERT_EQ(link.Dbl(4), 2.0);
    const TRow* head = SameKey(heads, link.Int(0), link.Dbl(4));
    ASSERT_TRUE(head);
    EXPECT_TRUE(StandardLinkFaults(link, blocks, head->Dbl(52), true).empty());
    EXPECT_TRUE(FieldFaults(link, Every8(28, 244), NormalLinkRead, "link").empty());
    TRow filler = link;
    SetDbl(filler, 132, 0.15 + 0.05 * ((7 * 132) % 23));
    EXPECT_FALSE(StandardLinkFaults(filler, blocks, head->Dbl(52), true).empty());
    TRow unread = link;
    SetDbl(unread, 36, 0.75);
    EXPECT_FALSE(FieldFaults(unread, Every8(28, 244), NormalLinkRead, "link").empty());
    TRow heavy = link;
    SetDbl(heavy, 124, 0.3 * link.Dbl(132));
    EXPECT_FALSE(StandardLinkFaults(heavy, blocks, head->Dbl(52), true).empty());
    EXPECT_FALSE(StandardLinkFaults(link, blocks, head->Dbl(52) + 0.5, true).empty()) << "blocks narrower";

    // Lines closer than their head links are wide, a footing narrower than them.
    TRow r = *head;
    const double own = r.Dbl(12) + 2 * 0.2;
    EXPECT_TRUE(StandardHeadFaults(r, own, own).empty());
    TRow close = r;
    SetDbl(close, 36, own - 0.14);
    SetDbl(close, 52, close.Int(0) * (own - 0.14));
    EXPECT_FALSE(StandardHeadFaults(close, own, own).empty());
    TRow narrow = r;
    SetDbl(narrow, 60, own - 0.1);
    EXPECT_FALSE(StandardHeadFaults(narrow, own, own).empty());
    // A long-length pipe of three lines, then the same with its lines closer than its sockets are wide.
    const std::vector<TRow> longHeads =
        Rows(Walk(roundguids::LongLengthRoundCulvertConstructions[0], {Heads, Basis.at(1)}), 172);
    ASSERT_FALSE(longHeads.empty());
    TRow lh = longHeads.back();
    ASSERT_EQ(lh.Int(0), 3);
    EXPECT_TRUE(LongHeadFaults(lh).empty());
    SetDbl(lh, 12, lh.Dbl(156) - 0.05);
    SetDbl(lh, 68, 3 * lh.Dbl(12));
    EXPECT_FALSE(LongHeadFaults(lh).empty());

    // An outlet that narrows downstream, slabs that do not fill the inlet, a works row off its zones.
    const std::vector<TRow> q = Rows(Walk(guid, {Pitching, Slope, Branch[0], PitchingType[0]}), 180);
    const std::vector<TRow> w = Rows(Walk(guid, {Pitching, Channel, Branch[0], PitchingType[0]}), 196);
    const std::vector<TRow> e = Rows(Walk(guid, {Pitching, Slope, Sub, Cohesion[0]}), 44);
    ASSERT_FALSE(q.empty());
    TRow zones = q.front();
    const double g = 1.1, o = 1.1;
    EXPECT_TRUE(ZoneFaults(ZonesOf(zones, 0), 0, g, o, "").empty());
    TRow narrowing = zones;
    SetDbl(narrowing, 116, zones.Dbl(96) - 0.5);
    EXPECT_FALSE(ZoneFaults(ZonesOf(narrowing, 0), 0, g, o, "").empty());
    TRow overfull = zones;
    SetInt(overfull, 28, zones.Int(28) + 1);
    EXPECT_FALSE(ZoneFaults(ZonesOf(overfull, 0), 0, g, o, "").empty());
    TRow strips = zones;
    SetInt(strips, 48, int(zones.Dbl(40) / zones.Dbl(52)) + 1);
    EXPECT_FALSE(ZoneFaults(ZonesOf(strips, 0), 0, g, o, "").empty());
    TRow works = w.front();
    EXPECT_TRUE(Works0Faults(works, ZonesOf(zones, 0), e.front().Dbl(36), "").empty());
    SetDbl(works, 28, 3 * works.Dbl(20));
    EXPECT_FALSE(Works0Faults(works, ZonesOf(zones, 0), e.front().Dbl(36), "").empty());
}
