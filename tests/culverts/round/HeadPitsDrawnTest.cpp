// The pits of the heads of the long-length kinds and of the pipe without foundation against their views
// drawn, on the designer's culvert (a 6 m embankment, 2.5 m³/s, the frost 1.6 m deep), the pipe laid level,
// the works' frost deepening fixed at none and the pit width's ground at 10 m³. At each depth z below
// the tray a head's pit is the long section's length along the pipe times the cross-section's width
// across, summed from the foundation's underside F down to the footing depth FD (deeper is the frost
// deepening's):
// - along the pipe, the concrete the long section draws at that head at the depth: the long-length kinds'
//   footing from the 1:1 key beyond the head's outer end to its 1:0.75 side; the pipe without foundation's
//   slab under the wings, the portal's cut-off wall and the footing from the portal's face to its 1:0.75
//   side, and below the footing the portal's toe down to 1.22 m (as wide as the portal, upright); a
//   smaller pipe's cut-off wall 0.3 m along down to 1.22 m, as wide as the portal;
// - across, the pit the cross-section draws: its bottom at the footing's underside (FD, or the frost
//   + 0.25 m below it) and its sides rising 1:1, carried on up.
// The works add both heads' pits to the excavation (column 1) over the pit width's 10 m³; the frost column
// holds the frost deepening alone. Where no pit width digs the ground (the pipe laid above the ground, so
// that no ground stands over its tray), the excavation is the links' own per their rows and the heads'
// pits from the tray down: above F as long as the head (the long-length kinds' wing length and 0.36 m with
// the key beyond the outer end below the apron; the pipe without foundation's setback and 0.36 m, 1.71 m at
// a raised head).
//
// By hand, the Т kind on type 3, one line of 1.2 m (wall 0.14, F 0.55, the footing 1.7 m beyond the
// portal's face under wings 2.2 m long, its underside at hf = 1.85 m, the key (1.85 − 0.2)/2 = 0.825 m, the
// pit's bottom 2.48 m wide): ∫ (2.2 + 1.7 + 0.75 (1.85 − z) + min(z − 0.2, 1.85 − z)) (2.48 + 2 (1.85 − z)) dz
// over [0.55, 1.32] = 17.3154 m³ a head.
#include "EveryKindFixture.h"
#include "HatsFixture.h"
#include "LongFixture.h"
#include "UnfoundationFixture.h"
#include "support/RecordedDrawing.h"

#include "orvicad/core/Array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

using namespace roundtest;

namespace {

constexpr double K = 10; // sheet units a metre at 1:100

struct TPit {
    double Drawn = 0;        // both heads' pits drawn, m³
    double Upright = 0;      // the same with the pit's sides dropped (as wide as its bottom)
    double Printed = 0;      // the works' excavation less the pit width's or the links' ground
    double PrintedFrost = 0; // the works' frost column
    double PrintedOther = 0; // the works' frost column's neighbour (the links' concrete)
};

std::vector<std::string> Faults(const TPit& p) {
    std::vector<std::string> faults;
    if (std::fabs(p.Printed - p.Drawn) > 0.01 + 0.001 * p.Drawn)
        faults.push_back("heads' pits printed in the excavation: " + std::to_string(p.Printed) + " where " +
                         std::to_string(p.Drawn));
    if (std::fabs(p.PrintedFrost) > 1e-9)
        faults.push_back("frost column with no frost deepening: " + std::to_string(p.PrintedFrost));
    return faults;
}

using TOutline = std::vector<TCadPos>;

// The closed outlines drawn (closed polylines and hatch boundaries) in the calls.
std::vector<TOutline> Outlines(const std::vector<TDwgMakerCall>& calls, const char* name, size_t trailing) {
    std::vector<TOutline> outlines;
    for (const TDwgMakerCall& c : calls) {
        if (std::strcmp(c.Name, name) != 0 || c.Args.size() < trailing + 6)
            continue;
        if (std::strcmp(name, "Polyline") == 0 && c.Args[c.Args.size() - 2] != 1)
            continue;
        TOutline o;
        for (size_t k = 0; k + 1 < c.Args.size() - trailing; k += 2)
            o.push_back({c.Args[k], c.Args[k + 1]});
        outlines.push_back(o);
    }
    return outlines;
}

// The abscissas where the closed outline crosses the level Y.
std::vector<double> Crossings(const TOutline& o, double y) {
    std::vector<double> xs;
    for (size_t k = 0; k < o.size(); ++k) {
        const TCadPos& a = o[k];
        const TCadPos& b = o[(k + 1) % o.size()];
        if ((a.Y - y) * (b.Y - y) < 0)
            xs.push_back(a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y));
    }
    return xs;
}

// The extent along the pipe, metres, of what the outlines hold at the level Y on either side of Middle.
std::pair<double, double> Along(const std::vector<TOutline>& outlines, double y, double middle) {
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const TOutline& o : outlines)
        for (const double x : Crossings(o, y)) {
            const int side = x < middle ? 0 : 1;
            lo[side] = std::min(lo[side], x);
            hi[side] = std::max(hi[side], x);
        }
    auto extent = [&](int side) { return hi[side] > lo[side] ? (hi[side] - lo[side]) / K : 0.0; };
    return {extent(0), extent(1)};
}

// The cross-section's pit: the hatch boundary reaching deepest, its bottom's half-width and its side's
// spread a metre up, metres.
struct TAcross {
    double Half = 0, Spread = 0;
    bool Found = false;
};
TAcross PitAcross(const std::vector<TDwgMakerCall>& calls) {
    TAcross a;
    double lowest = 1e300;
    // The pit is drawn open from the bed's top corner to the axis at its bottom: its bottom's outer corner
    // and the point its side rises to from there, out and up; the deepest outline hatched from file whose
    // bottom rises so.
    for (TOutline pit : Outlines(calls, "HatchFromFile", 2)) {
        // Either way round.
        const TOutline forth = pit;
        pit.insert(pit.end(), forth.rbegin(), forth.rend());
        for (size_t k = 0; k + 2 < pit.size(); ++k) {
            const TCadPos &p = pit[k], &corner = pit[k + 1], &up = pit[k + 2];
            if (std::fabs(p.Y - corner.Y) > 1e-6 || corner.X <= p.X || up.Y <= corner.Y + 1e-6 ||
                up.X <= corner.X + 1e-6 || corner.Y > lowest)
                continue;
            lowest = corner.Y;
            a.Half = (corner.X - p.X) / K;
            a.Spread = (up.X - corner.X) / (up.Y - corner.Y);
            a.Found = true;
        }
    }
    return a;
}

class HeadPitsDrawnTest : public THatsEnvironment, protected familytest::TRecordedDrawing {
protected:
    void SetUp() override {
        THatsEnvironment::SetUp();
        Project.Library = LoadEveryRoundKindLibrary();
    }
    TRoundProject Project;
    TCulverts Culverts{Project};
};

struct TCase {
    const char* Name;
    QUuid Construction;
    int32_t Basis;
    double Diameter;
    int32_t Head; // both heads
    bool Most;
    double Frost;
    bool PitWidth;
};

// A case's variant on the culvert (6 m embankment, 2.5 m3/s, ground falling 5 per mille) as its
// kind's test variant, with the library's pit and frost volumes set out of the way of what is measured.
struct TMade {
    TCulvertVariant* Variant = nullptr;
    TLongTestVariant* Long = nullptr;
    TUnfTestVariant* Unfounded = nullptr;
    bool Ok() const { return Variant && (Long != nullptr) != (Unfounded != nullptr); }
};

TMade MakeCase(const TCase& c, TCulvertConstructions& library, TCulverts& culverts) {
    const bool isLong = c.Construction != roundguids::UnfoundationRoundCulvertConstruction;
    const TRoundKindCase kind{c.Name, c.Construction, c.Basis, c.Diameter, c.Head, c.Head, 0, isLong ? 0 : 2};
    TMade made;
    made.Variant = MakeRoundKind(library, culverts, kind, 6, c.Most, 5, 2.5);
    if (!made.Variant)
        return made;
    if (isLong)
        made.Long = dynamic_cast<TLongTestVariant*>(made.Variant);
    else
        made.Unfounded = dynamic_cast<TUnfTestVariant*>(made.Variant);
    if (made.Long) {
        made.Long->PitVolume = 10.0;
        made.Long->Frost = 0.0;
    } else if (made.Unfounded) {
        made.Unfounded->PitVolume = 10.0;
        made.Unfounded->Frost = 0.0;
    }
    return made;
}

} // namespace

TEST_F(HeadPitsDrawnTest, TheWorksDigTheHeadsPitsDrawn) {
    const auto& longKinds = roundguids::LongLengthRoundCulvertConstructions;
    const QUuid unfounded = roundguids::UnfoundationRoundCulvertConstruction;
    const TCase cases[] = {
        {"Т", longKinds[0], 3, 1.2, 0, false, 1.6, true},     {"ТБП", longKinds[2], 1, 1.2, 0, true, 1.6, true},
        {"ТФП", longKinds[8], 0, 1.2, 0, false, 1.6, true},   {"ТС", longKinds[6], 1, 1.4, 0, true, 0.5, true},
        {"ТП", longKinds[1], 3, 1.6, 0, false, 1.6, false},   {"no foundation", unfounded, 0, 1.0, 0, false, 1.6, true},
        {"no foundation", unfounded, 0, 1.5, 1, false, 0.5, true}, {"no foundation", unfounded, 0, 1.25, 0, false, 1.6, false},
        {"no foundation", unfounded, 0, 0.75, 0, false, 1.6, true},
        {"ТБ", longKinds[5], 1, 1.2, 0, true, 1.6, false},   {"ТСП (2)", longKinds[4], 0, 1.4, 0, false, 0.5, true},
    };
    int32_t checked = 0;
    TPit hand;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " type " + std::to_string(c.Basis) + " D " + std::to_string(c.Diameter) +
                     " frost " + std::to_string(c.Frost) + (c.PitWidth ? "" : " no pit width"));
        const TMade made = MakeCase(c, *Project.Library, Culverts);
        ASSERT_TRUE(made.Ok());
        TCulvertVariant* v = made.Variant;
        TLongTestVariant* longV = made.Long;
        TUnfTestVariant* unfV = made.Unfounded;
        const bool isLong = longV != nullptr;
        v->GetCulvertObject()->SetFrostZone(c.Frost);
        if (!c.PitWidth) {
            // No pit width, the tray raised 0.3 m over the ground falling from 100 at the axis: no ground
            // stands over the tray between the heads.
            v->SetPitWidth(0);
            v->PutChannel(100.3);
            ASSERT_NEAR(v->GetChannel(), 100.3, 1e-9);
        }
        const double D = c.Diameter;
        const bool small = D < 1.0;
        // The head rows' sizes by hand: the long-length wall and flat sole, the depths of the foundation
        // (Part's rules) and of the footing; the pipe without foundation's bed, footing and portal.
        TLibraryRow row(isLong ? 172 : 164);
        v->FindHeadRecord(row, c.Head, false);
        double F = 0, FD = 0, hf = 0, headLength = 0, portal = 0;
        if (isLong) {
            const double t = std::max(row.Metres(140), row.Metres(148));
            F = t + (c.Basis == 0 ? 0.3 : c.Basis == 1 ? 0.36 : 0.41);
            FD = 1.32;
            hf = std::max(FD, c.Frost + 0.25);
            headLength = row.Metres(84) + 0.36;
        } else {
            F = row.Metres(28) + row.Metres(140);
            FD = row.Metres(44);
            hf = std::max(FD, c.Frost + 0.25);
            headLength = row.Metres(60) + (c.Head ? 1.71 : 0.36);
            portal = row.Metres(92);
        }
        // The long section, level: the concrete below the tray by its closed outlines near the structure
        // (its concrete hatched from file, the slab under the wings included, and 3 m either side for the
        // cut-off walls beyond a small pipe's bed); the deepest of them the cut-off walls' 1.22 m or the
        // footing's underside.
        Calls.clear();
        StartRecording();
        TCadFrame rect{};
        v->DrawLongSection(*Maker, rect, 0, 0, 0.01, 0.01);
        const std::vector<TOutline> concrete = Outlines(Calls, "HatchFromFile", 2);
        double left = 1e300, right = -1e300;
        for (const TOutline& o : concrete)
            for (const TCadPos& q : o) {
                left = std::min(left, q.X);
                right = std::max(right, q.X);
            }
        ASSERT_LT(left, right);
        std::vector<TOutline> body;
        double bottom = 1e300;
        for (const std::vector<TOutline>& set : {concrete, Outlines(Calls, "Polyline", 2)})
            for (const TOutline& o : set) {
                if (std::any_of(o.begin(), o.end(),
                                [&](const TCadPos& q) { return q.X < left - 3 * K || q.X > right + 3 * K; }))
                    continue;
                body.push_back(o);
                for (const TCadPos& q : o)
                    bottom = std::min(bottom, q.Y);
            }
        const double middle = (left + right) / 2, deepest = std::max(small ? 0.0 : hf, 1.22);
        auto level = [&](double z) { return bottom + (deepest - z) * K; };
        // A long-length head's outer end, where its footing meets the apron's underside, and the key the
        // footing's outline reaches beyond it at a depth.
        double outerEnd = 1e300;
        for (const TOutline& o : concrete)
            for (const TCadPos& q : o)
                if (std::fabs(q.Y - level(0.2)) < 1e-6)
                    outerEnd = std::min(outerEnd, q.X);
        auto key = [&](double z) {
            double x = outerEnd;
            for (const TOutline& o : concrete)
                for (const double at : Crossings(o, level(z)))
                    x = std::min(x, at);
            return (outerEnd - x) / K;
        };
        // The cross-section's pit.
        Calls.clear();
        rect = {};
        v->DrawCrossSection(*Maker, rect, 0, 0, 0.01);
        const TAcross across = PitAcross(Calls);
        if (!small) {
            ASSERT_TRUE(across.Found);
        }
        auto width = [&](double z) { return small ? portal : 2 * (across.Half + across.Spread * (hf - z)); };
        TPit p;
        const double dz = 0.0005;
        const double top = c.PitWidth ? F : 0.0;
        for (double z = top + dz / 2; z < (small ? 1.22 : FD); z += dz) {
            double along = 0;
            if (z < F) {
                along = 2 * headLength + (isLong && z > 0.2 ? 2 * key(z) : 0.0);
            } else {
                const auto [l, r] = Along(body, level(z), middle);
                along = l + r;
            }
            p.Drawn += along * width(z) * dz;
            p.Upright += along * (small ? portal : 2 * across.Half) * dz;
        }
        // Below the footing the portal's toe, upright and as wide as the portal.
        if (!isLong && !small)
            for (double z = hf + dz / 2; z < 1.22; z += dz) {
                const auto [l, r] = Along(body, level(z), middle);
                p.Drawn += (l + r) * portal * dz;
            }
        TArray works(8 * (isLong ? 27 : 17), nullptr);
        v->FillWorksQuantities(works);
        ASSERT_EQ(works.RowCount(), 1);
        const std::vector<double> w = RecordDoubles(works, 0, isLong ? 27 : 17);
        double ground = 10.0;
        if (!c.PitWidth) {
            // The links' own ground per their rows: a long-length link's excavation of its foundation type
            // times the links; the pipe without foundation's per metre times the links' length (the links'
            // concrete column over its per-metre field).
            TLibraryRow link(isLong ? 239 : 117);
            if (longV) {
                longV->FindLinkRecord(link);
                int32_t m = 0;
                for (const TCulvertSegment& s : longV->Segments())
                    m += s.Count;
                ground = m * link.Double(c.Basis == 0 ? 28 : c.Basis == 1 ? 52 : 143);
            } else {
                unfV->FindLinkRecord(link);
                ground = w[2] / link.Double(24) * link.Double(64);
            }
        }
        p.Printed = w[0] - ground;
        p.PrintedFrost = w[1];
        p.PrintedOther = w[2];
        for (const std::string& f : Faults(p))
            ADD_FAILURE() << f;
        ++checked;
        if (std::strcmp(c.Name, "Т") == 0)
            hand = p;
    }
    EXPECT_EQ(checked, 11);
    // The Т kind by hand, then hand-made faults: the pits dug upright, as wide as their bottoms; the pits
    // left in the frost column; the excavation reading the links' concrete column.
    ASSERT_TRUE(Faults(hand).empty());
    EXPECT_NEAR(hand.Drawn, 2 * 17.3154, 0.02);
    TPit upright = hand;
    upright.Printed = hand.Upright;
    EXPECT_FALSE(Faults(upright).empty());
    TPit frost = hand;
    frost.Printed = 0;
    frost.PrintedFrost = hand.Drawn;
    EXPECT_FALSE(Faults(frost).empty());
    TPit column = hand;
    column.Printed = hand.PrintedOther;
    EXPECT_FALSE(Faults(column).empty());
}

// The links' ground and bed of the long-length kinds and of the pipe without foundation, per metre of the
// links laid, against the cross-section drawn (the pipe laid level above the ground, no pit width, so that
// the excavation holds the links' own and the heads' pits, the same for any number of links). The
// cross-section at 1:100: the pipes' bores give the invert level and the centre line; the concrete hatched
// left of the centre line below the invert is, on a long-length pipe, the bed under the links on type 0
// (down to the trench's bottom) or the 0.1 m layer under the foundation slab on types 1 and 3 (the slab
// drawn over it, hatched at 45°); on the pipe without foundation its bed (its left half under a large
// pipe). The works, taken at two numbers of links, differ by the added links' part alone:
// - long-length: the excavation (column 1) as wide as the bottom drawn (the bed's bottom on type 0, the
//   layer's under the slab on types 1 and 3, which the cross-section draws on to ((SocketDiameter − D −
//   W)/2 + h)/2 from the centre line, (SocketDiameter − D − W)/4 beyond the slab's edge) and down to it,
//   over the 5.015 m a link lays with its joint; the layer under the links (column 9, types 1 and 3) its
//   width times its thickness drawn over the 5.0 m link;
// - without foundation: the excavation (column 1) as wide as the bed's bottom and down to it, the bed
//   (column 12) the bed's section, over the laid length added.
// By hand, the Т kind on type 1, one line of 1.2 m: wall 0.14, o 1.48, the socket o + 0.16 = 1.64 m, the
// foundation one spacing o + 0.3 = 1.78 m wide, the layer 1.78 + (1.64 − 1.2 − 0.14)/2 = 1.93 m wide, the
// slab's underside 0.14 + 0.01 + 0.25 = 0.4 m under the invert and the layer 0.1 m under it: the
// excavation 1.93 × 0.5 = 0.965 m³ a metre, the layer 1.93 × 0.1 = 0.193 m³ a metre.
// On type 0 the trench goes 0.3 m under the pipe's underside, under a flat sole BaseThickness + 0.3 under
// the invert (the ТП kind's 1.4 m: 0.22 + 0.3 = 0.52 m).
// By hand, the pipe without foundation of 1.0 m (wall 0.05): its bed 1.5 m wide 0.3 m over the invert,
// widening 1:1 to 2.9 m 0.4 m under it, less the outer circle's segment 0.35 m high of radius 0.55
// (0.2601): the bed 2.2 × 0.7 − 0.2601 = 1.280 m³ a metre, the excavation 2.9 × 0.4 = 1.16 m³ a metre.
namespace linksbed {

struct TMeasured {
    double Width = 0, Top = 0, Bottom = 0; // the bed or layer drawn: its bottom's width, depths of its top and bottom
    double Slab = 0;                        // the foundation slab drawn: its width (types 1 and 3)
    double Area = 0;                        // the bed's section drawn less the pipe (without foundation)
    double Excavation = 0, Layer = 0, Bed = 0, Other = 0; // the works a metre; Other a column beside
};

std::vector<std::string> Faults(const TMeasured& m, bool isLong, int32_t basis) {
    std::vector<std::string> faults;
    auto say = [&](const std::string& what, double found, double expected) {
        faults.push_back(what + ": " + std::to_string(found) + " where " + std::to_string(expected));
    };
    const double dug = m.Width * m.Bottom;
    if (m.Width <= 0 || std::fabs(m.Excavation - dug) > 0.002 + 0.002 * dug)
        say("links' excavation printed a metre", m.Excavation, dug);
    if (isLong && basis != 0) {
        const double layer = m.Width * (m.Bottom - m.Top);
        if (std::fabs(m.Layer - layer) > 0.002)
            say("layer under the links printed a metre", m.Layer, layer);
        if (m.Slab <= 0 || m.Slab > m.Width + 1e-6)
            say("foundation slab drawn wider than the layer under it", m.Slab, m.Width);
    }
    if (!isLong && std::fabs(m.Bed - m.Area) > 0.005 + 0.01 * m.Area)
        say("bed printed a metre", m.Bed, m.Area);
    return faults;
}

// The shoelace area of an outline, in the outline's units squared.
double Area(const TOutline& o) {
    double a = 0;
    for (size_t k = 0; k < o.size(); ++k)
        a += o[k].X * o[(k + 1) % o.size()].Y - o[(k + 1) % o.size()].X * o[k].Y;
    return std::fabs(a) / 2;
}

} // namespace linksbed

class LinksBedDrawnTest : public HeadPitsDrawnTest {};

TEST_F(LinksBedDrawnTest, TheLinksGroundAndBedAreTheCrossSectionDrawn) {
    using namespace linksbed;
    const auto& longKinds = roundguids::LongLengthRoundCulvertConstructions;
    const QUuid unfounded = roundguids::UnfoundationRoundCulvertConstruction;
    const TCase bedCases[] = {
        {"Т", longKinds[0], 1, 1.2, 0, false, 1.6, false},
        {"Т", longKinds[0], 0, 1.2, 0, false, 1.6, false},
        {"ТП", longKinds[1], 0, 1.4, 0, true, 1.6, false},
        {"ТБП", longKinds[2], 1, 1.2, 0, true, 1.6, false},
        {"ТС", longKinds[6], 3, 1.4, 0, false, 1.6, false},
        {"ТФП", longKinds[8], 3, 1.0, 0, true, 1.6, false},
        {"ТБ", longKinds[5], 0, 1.6, 0, true, 1.6, false},
        {"no foundation", unfounded, 0, 1.0, 0, false, 1.6, false},
        {"no foundation", unfounded, 0, 1.5, 0, false, 1.6, false},
        {"no foundation", unfounded, 0, 0.75, 0, false, 1.6, false},
    };
    int32_t checked = 0;
    TMeasured hand, flatSole, unfoundedHand;
    for (const TCase& c : bedCases) {
        SCOPED_TRACE(std::string(c.Name) + " type " + std::to_string(c.Basis) + " D " + std::to_string(c.Diameter) +
                     (c.Most ? " most lines" : " one line"));
        const TMade made = MakeCase(c, *Project.Library, Culverts);
        ASSERT_TRUE(made.Ok());
        TCulvertVariant* v = made.Variant;
        TLongTestVariant* longV = made.Long;
        TUnfTestVariant* unfV = made.Unfounded;
        const bool isLong = longV != nullptr;
        v->SetPitWidth(0);
        v->PutChannel(100.3);
        const double R = c.Diameter / 2;
        // The cross-section: the bores (circles of the pipe's radius) give the centre line and the invert.
        Calls.clear();
        StartRecording();
        TCadFrame rect{};
        v->DrawCrossSection(*Maker, rect, 0, 0, 0.01);
        double xmin = 1e300, xmax = -1e300, y0 = 0;
        for (const TDwgMakerCall& call : Calls)
            if (std::strcmp(call.Name, "Circle") == 0 && call.Args.size() >= 3 &&
                std::fabs(call.Args[2] - R * K) < 1e-6) {
                xmin = std::min(xmin, call.Args[0]);
                xmax = std::max(xmax, call.Args[0]);
                y0 = call.Args[1] - call.Args[2];
            }
        ASSERT_LE(xmin, xmax);
        const double xc = (xmin + xmax) / 2;
        const bool small = !isLong && c.Diameter < 1.0;
        TMeasured m;
        for (const TOutline& o : Outlines(Calls, "HatchFromFile", 2)) {
            double left = 1e300, right = -1e300, top = -1e300, bottom = 1e300;
            for (const TCadPos& q : o) {
                left = std::min(left, q.X);
                right = std::max(right, q.X);
                top = std::max(top, q.Y);
                bottom = std::min(bottom, q.Y);
            }
            // Left of the centre line (a small pipe's bed whole about it), reaching below the invert.
            if (bottom >= y0 - 1e-6 || (small ? std::fabs(left + right - 2 * xc) > 1e-3 : right > xc + 1e-6))
                continue;
            double bottomLeft = 1e300;
            for (const TCadPos& q : o)
                if (std::fabs(q.Y - bottom) < 1e-6)
                    bottomLeft = std::min(bottomLeft, q.X);
            m.Width = 2 * (xc - bottomLeft) / K;
            m.Top = (y0 - top) / K;
            m.Bottom = (y0 - bottom) / K;
            m.Area = (small ? 1 : 2) * Area(o) / (K * K);
        }
        for (const TDwgMakerCall& call : Calls) {
            if (std::strcmp(call.Name, "Hatch") != 0 || call.Args.size() < 9 || call.Args[call.Args.size() - 3] != 1 ||
                std::fabs(call.Args.back() - std::numbers::pi / 4) > 1e-9)
                continue;
            double left = 1e300, right = -1e300;
            for (size_t k = 0; k + 4 < call.Args.size(); k += 2) {
                left = std::min(left, call.Args[k]);
                right = std::max(right, call.Args[k]);
            }
            m.Slab = (right - left) / K;
        }
        // The works at two numbers of links.
        const int32_t columns = isLong ? 27 : 17;
        auto works = [&]() {
            TArray table(8 * columns, nullptr);
            v->FillWorksQuantities(table);
            EXPECT_EQ(table.RowCount(), 1);
            return RecordDoubles(table, 0, columns);
        };
        std::vector<double> fewer, more;
        double laid = 0, links = 0;
        if (longV) {
            longV->ForceSegments({{5.0, 3, 0}});
            fewer = works();
            longV->ForceSegments({{5.0, 5, 0}});
            more = works();
            laid = 2 * 5.015;
            links = 2 * 5.0;
        } else {
            const double l0 = v->GetSectionsLength();
            const int32_t count = small ? 3 : 2;
            unfV->ForceSegments({{3.0, count, 0}});
            const double l1 = v->GetSectionsLength();
            fewer = works();
            unfV->ForceSegments({{3.0, count + 2, 0}});
            const double l2 = v->GetSectionsLength();
            more = works();
            ASSERT_GT(l2, l1 + 5) << l0;
            laid = links = l2 - l1;
        }
        ASSERT_EQ(fewer.size(), size_t(columns));
        ASSERT_EQ(more.size(), size_t(columns));
        m.Excavation = (more[0] - fewer[0]) / laid;
        m.Layer = (more[8] - fewer[8]) / links;
        m.Bed = isLong ? 0 : (more[11] - fewer[11]) / laid;
        m.Other = (more[2] - fewer[2]) / laid;
        const std::vector<std::string> faults = Faults(m, isLong, c.Basis);
        for (const std::string& f : faults)
            ADD_FAILURE() << f << " (width " << m.Width << ", top " << m.Top << ", bottom " << m.Bottom
                          << ", slab " << m.Slab << ")";
        ++checked;
        if (checked == 1)
            hand = m;
        if (checked == 3)
            flatSole = m;
        if (checked == 8)
            unfoundedHand = m;
    }
    EXPECT_EQ(checked, 10);
    // The pipe without foundation of 1.0 m by hand.
    EXPECT_NEAR(unfoundedHand.Bed, 1.280, 0.002);
    EXPECT_NEAR(unfoundedHand.Excavation, 1.16, 0.002);
    // The ТП kind's trench bottom by hand: 0.3 m under its 0.22 m sole.
    EXPECT_NEAR(flatSole.Bottom, 0.52, 0.002);
    // The Т kind on type 1 by hand, then hand-made faults: the excavation taken to the slab's underside
    // (the layer left out), the layer and the excavation as wide as the slab, the layer counted half as
    // wide, the excavation reading the links' concrete column, the slab drawn wider than the layer.
    ASSERT_TRUE(Faults(hand, true, 1).empty());
    EXPECT_NEAR(hand.Slab, 1.78, 0.005);
    EXPECT_NEAR(hand.Width, 1.93, 0.005);
    EXPECT_NEAR(hand.Bottom, 0.5, 0.002);
    EXPECT_NEAR(hand.Excavation, 0.965, 0.002);
    EXPECT_NEAR(hand.Layer, 0.193, 0.001);
    TMeasured shallow = hand;
    shallow.Excavation = hand.Width * hand.Top;
    EXPECT_FALSE(Faults(shallow, true, 1).empty());
    TMeasured slabWide = hand;
    slabWide.Layer = hand.Slab * (hand.Bottom - hand.Top);
    EXPECT_FALSE(Faults(slabWide, true, 1).empty());
    slabWide = hand;
    slabWide.Excavation = hand.Slab * hand.Bottom;
    EXPECT_FALSE(Faults(slabWide, true, 1).empty());
    TMeasured narrow = hand;
    narrow.Layer /= 2;
    EXPECT_FALSE(Faults(narrow, true, 1).empty());
    TMeasured column = hand;
    column.Excavation = hand.Other;
    EXPECT_FALSE(Faults(column, true, 1).empty());
    TMeasured wide = hand;
    wide.Slab = hand.Width + 0.1;
    EXPECT_FALSE(Faults(wide, true, 1).empty());
}
