// The long-length round pipe's four drawings on the in-memory library, recorded through the builder's
// observer: the longitudinal section with its links, foundations and bed, the plan with the socket
// links and the kept parts of a reconstruction, the inlet-head facade and the cross-section.
#include "LongFixture.h"
#include "StandardFixture.h"
#include "support/RecordedDrawing.h"
#include "support/SheetSummary.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "orvicad/core/Array.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/CodePage.h"
#include "qfc/Stream.h"
#include "qfc/SysUtils.h"
#include "support/DxfTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <vector>

using namespace roundtest;
using namespace familytest;
using testsupport::ErrorOf;

namespace {

constexpr double Pi = std::numbers::pi;

// The head row's drawing sizes the in-memory tree leaves at 0.
constexpr double HoleSpacing = 1.78, PortalClearWidth = 1.88, PitBottomWidth = 2.48, WingFullHeight = 2.54,
                 WallHeight = 1.94, BlockLength = 2.48, BedHeight = 0.3, SocketDiameter = 1.64;

bool Is(const TDwgMakerCall& c, const char* name) {
    return QLatin1String(c.Name) == QLatin1String(name);
}

// The points of a call whose arguments end in Trailing values after its point list.
std::vector<TCadPos> PointsOf(const TDwgMakerCall& call, size_t trailing) {
    std::vector<TCadPos> points;
    for (size_t k = 0; k + 1 < call.Args.size() - trailing; k += 2)
        points.push_back({call.Args[k], call.Args[k + 1]});
    return points;
}

bool Near(const TCadPos& a, const TCadPos& b, double eps = 1e-6) {
    return std::fabs(a.X - b.X) < eps && std::fabs(a.Y - b.Y) < eps;
}

// Rewrites doubles (or a mark) of every row of the node Guid's tables under Parent, recursively.
void PatchRows(TCulvertsConstructionLibraryNode& node, const std::vector<std::pair<int32_t, double>>& values,
               int32_t markOffset = -1, const QString& mark = QString()) {
    if (TArray* table = node.GetTable()) {
        std::vector<char> bytes(size_t(table->RecSize()));
        for (int32_t r = 0; r < table->RowCount(); ++r) {
            table->GetRecord(r, bytes.data());
            for (const auto& [offset, value] : values)
                if (offset + 8 <= table->RecSize())
                    qToLittleEndian<double>(value, bytes.data() + offset);
            if (markOffset >= 0 && markOffset + 15 <= table->RecSize()) {
                QByteArray text = UnicodeToOem(mark);
                text += QByteArray(15 - text.size(), ' ');
                std::memcpy(bytes.data() + markOffset, text.constData(), 15);
            }
            table->SetRecord(r, bytes.data());
        }
    }
    for (int32_t k = 0; k < node.Count(); ++k)
        PatchRows(*node.GetChild(k), values, markOffset, mark);
}

const QUuid HeadsNode = QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}");

// The test variant filling concrete with the source tree's hatch file.
class TDrawTestVariant : public TLongTestVariant {
public:
    using TLongTestVariant::TLongTestVariant;
    void HatchConcrete(TDwgMaker& maker, const TPosArray& outline) override {
        maker.HatchFromFile(outline, QStringLiteral(VELTA_SOURCE_DIR "/data/Support/AR-CONC.qfat"), 0.4, 0);
    }
};

class TDrawTestConstruction : public TLongTestConstruction {
public:
    using TLongTestConstruction::TLongTestConstruction;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TDrawTestVariant>(owner);
    }
};

// The kind "ТБП" with the in-memory tree, one culvert and a variant of two 1.2 m lines on foundation 1.
class LongDrawingsTest : public ::testing::Test, protected TRecordedDrawing {
protected:
    TDrawTestConstruction Construction{roundguids::LongLengthRoundCulvertConstructions[2]};
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TLongTestVariant* V = nullptr;

    LongDrawingsTest() {
        BuildLongTree(Construction);
        V = static_cast<TLongTestVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
        V->Force(1, 2, 1.2);
        V->ForceChannel(100);
        V->Gradient = 0.0;
        AddRoadEmbankment(*Culvert, 108, 25);
        Culvert->SetFrostZone(1.2);
        SetHead({{12, HoleSpacing},
                 {28, PortalClearWidth},
                 {36, PitBottomWidth},
                 {92, WingFullHeight},
                 {108, WallHeight},
                 {116, BlockLength},
                 {132, BedHeight},
                 {156, SocketDiameter}});
        StartRecording();
        Prepare(*V);
    }
    void SetHead(const std::vector<std::pair<int32_t, double>>& values) {
        PatchRows(*Construction.FindChild(HeadsNode), values);
    }
    void SetWingMark(const QString& mark) {
        PatchRows(*Construction.FindChild(roundguids::Pipes), {},
                  TLongLengthRoundCulvertVariant::WingBlockMarkField, mark);
    }
    // The left end 20 m and the right end 12 m from the axis, no pitching, entries of 5 m links.
    static void Prepare(TLongTestVariant& v) {
        v.InletEndOffset = 20;
        v.OutletEndOffset = 12;
        v.SetInSlopePitching(-1);
        v.SetOutSlopePitching(-1);
        v.SetInChannelPitching(-1);
        v.SetOutChannelPitching(-1);
        v.ForceSegments({{-5.0, 3, 0}});
    }
    // The calls after the base drawing's.
    template <typename Base> std::vector<TDwgMakerCall> Own(Base base, auto draw) {
        Calls.clear();
        base();
        const size_t n = Calls.size();
        Calls.clear();
        draw();
        return {Calls.begin() + std::ptrdiff_t(std::min(n, Calls.size())), Calls.end()};
    }
    std::vector<TDwgMakerCall> LongSection(double left = 0) {
        TCadFrame rect{};
        return Own(
            [&] { V->TReconstructingCulvertVariant::DrawLongSection(*Maker, rect, left, 0, 0.01, 0.01); },
            [&] { V->DrawLongSection(*Maker, rect, left, 0, 0.01, 0.01); });
    }
    std::vector<TDwgMakerCall> Plan() {
        TCadFrame rect{};
        return Own([&] { V->TReconstructingCulvertVariant::DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect); },
                   [&] { V->DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect); });
    }
    std::vector<TDwgMakerCall> Facade() {
        TCadFrame rect{};
        return Own([&] { V->TReconstructingCulvertVariant::DrawInletFacade(*Maker, rect, 0, 0, 0.02); },
                   [&] { V->DrawInletFacade(*Maker, rect, 0, 0, 0.02); });
    }
    std::vector<TDwgMakerCall> CrossSection(TCadFrame* out = nullptr) {
        TCadFrame rect{};
        auto calls =
            Own([&] { V->TReconstructingCulvertVariant::DrawCrossSection(*Maker, rect, 0, 0, 0.02); },
                [&] { V->DrawCrossSection(*Maker, rect, 0, 0, 0.02); });
        if (out)
            *out = rect;
        return calls;
    }
    static int Count(const std::vector<TDwgMakerCall>& calls, const char* name) {
        return int(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return Is(c, name); }));
    }
    static int Texts(const std::vector<TDwgMakerCall>& calls, const QString& text) {
        return int(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.Text == text; }));
    }
    // The hatches of Pattern at Angle.
    static std::vector<std::vector<TCadPos>> Hatches(const std::vector<TDwgMakerCall>& calls, int pattern,
                                                     double angle) {
        std::vector<std::vector<TCadPos>> out;
        for (const TDwgMakerCall& c : calls)
            if (Is(c, "Hatch") && c.Args[c.Args.size() - 3] == pattern &&
                std::fabs(c.Args.back() - angle) < 1e-9)
                out.push_back(PointsOf(c, 3));
        return out;
    }
    static std::vector<std::vector<TCadPos>> FileHatches(const std::vector<TDwgMakerCall>& calls) {
        std::vector<std::vector<TCadPos>> out;
        for (const TDwgMakerCall& c : calls)
            if (Is(c, "HatchFromFile"))
                out.push_back(PointsOf(c, 2));
        return out;
    }
};

// ------------------------------------------------------------------------------- longitudinal section

// The section's frame recovered from the left wing's first point (station s0, on the tray).
struct TFrame {
    double X0, Y0, K, L0, I, Q;
    TCadPos At(double st, double n, double m = 0) const {
        return {X0 + K * (st + (n + m) * I) / Q, Y0 + K * (L0 + st * I / Q - n * Q - m / Q)};
    }
};

class LongSectionTest : public LongDrawingsTest {
protected:
    // Sizes of the fixture: wall 0.14, socket 0.15 long, band (1.64 − 1.2)/2 − 0.14 = 0.08.
    const double t = TLongHead::Wall, E = TLongHead::Socket, b = (SocketDiameter - 1.2) / 2 - TLongHead::Wall;
    const double g = 0.015, s0 = -20, Sh = TLongHead::WingLength;

    TFrame FrameOf(const std::vector<TDwgMakerCall>& own, double gradient) {
        const double i = gradient / 1000, q = std::sqrt(1 + i * i);
        const auto first =
            std::find_if(own.begin(), own.end(), [](const auto& c) { return Is(c, "Polyline"); });
        EXPECT_NE(first, own.end());
        const TCadPos p{first->Args[0], first->Args[1]};
        return {p.X - 10 * s0 / q, p.Y - 10 * (100 + s0 * i / q), 10, 100, i, q};
    }
    // Closed polylines without hatch of four points E long: the socket pieces (the bores are 5 m).
    static std::vector<std::vector<TCadPos>> SocketPieces(const std::vector<TDwgMakerCall>& own, double e) {
        std::vector<std::vector<TCadPos>> out;
        for (size_t k = 0; k < own.size(); ++k) {
            const TDwgMakerCall& c = own[k];
            if (!Is(c, "Polyline") || c.Args.size() != 10 || c.Args[8] != 1)
                continue;
            if (k + 1 < own.size() && Is(own[k + 1], "Hatch"))
                continue;
            const auto p = PointsOf(c, 2);
            if (std::fabs(std::fabs(p[1].X - p[0].X) - 10 * e) < 0.05)
                out.push_back(p);
        }
        return out;
    }
};

TEST_F(LongSectionTest, AnEmptyDesignSectionDrawsNothing) {
    Culvert->ClearFgSection();
    TCadFrame rect{1, 2, 3, 4};
    V->DrawLongSection(*Maker, rect, 10, 20, 0.01, 0.01);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(rect, (TCadFrame{10, 20, 10, 20}));
}

// A link's walls carry the socket at its upper end: right from i = 0 up, left when falling.
TEST_F(LongSectionTest, ALinksSocketStandsAtItsUpperEnd) {
    for (const double i : {0.02, 0.0, -0.02}) {
        SCOPED_TRACE(i);
        Calls.clear();
        V->DrawLink(*Maker, 0, 0, 1, 1, 0, i, 10, t, 5, 1.2, E, b);
        const TFrame f{0, 0, 1, 0, i, std::sqrt(1 + i * i)};
        ASSERT_EQ(Count(Calls, "Polyline"), 3);
        ASSERT_EQ(Count(Calls, "Hatch"), 2);
        const auto bottom = PointsOf(Calls[0], 2);
        ASSERT_EQ(bottom.size(), 8u);
        if (i >= 0) {
            EXPECT_TRUE(Near(bottom[3], f.At(15, t, b)));
            EXPECT_TRUE(Near(bottom[4], f.At(15 + E, t, b)));
        } else {
            EXPECT_TRUE(Near(bottom[3], f.At(10 - E, t, b)));
            EXPECT_TRUE(Near(bottom[4], f.At(10, t, b)));
        }
        // The bore: its lower edge on the tray, its upper one D across it.
        const auto bore = PointsOf(Calls.back(), 2);
        EXPECT_TRUE(Near(bore[0], f.At(10, 0)));
        EXPECT_TRUE(Near(bore[2], f.At(15, 0, -1.2)));
    }
}

// The socket piece: before the right head when the pipe rises or lies level, after the left head when
// it falls; its outer face t below the tray and D + t above it, and its bore on the tray, D across.
TEST_F(LongSectionTest, TheSocketPieceStandsAtTheUpperHead) {
    for (const double gradient : {10.0, 0.0, -10.0}) {
        SCOPED_TRACE(gradient);
        V->Gradient = gradient;
        const auto own = LongSection();
        const TFrame f = FrameOf(own, gradient);
        const auto pieces = SocketPieces(own, E);
        ASSERT_EQ(pieces.size(), 2u);
        const double first = s0 + Sh + 0.36;
        const double piece = gradient < 0 ? first : first + 3 * (5 + g) - g;
        EXPECT_TRUE(Near(pieces[0][0], f.At(piece, 0, t), 1e-6));
        EXPECT_TRUE(Near(pieces[0][2], f.At(piece + E, 0, -(1.2 + t)), 1e-6));
        EXPECT_TRUE(Near(pieces[1][0], f.At(piece, 0), 1e-6));
        EXPECT_TRUE(Near(pieces[1][1], f.At(piece + E, 0), 1e-6));
        EXPECT_TRUE(Near(pieces[1][2], f.At(piece + E, 0, -1.2), 1e-6));
    }
}

// The tray runs on from the left wing's end to the right one's: the apron, the portal wall, the socket
// piece and the links meet leaving no more than the joints between links (0.015 m) and between a portal
// wall and the pipe (0.01 m). Three 5 m links from the left portal's inner face at s0 + 1.9 + 0.35
// = −17.75 (+ 0.01): falling, the piece from −17.74 to −17.59 and the links to −2.56; rising, the links
// from −17.74 to −2.71 and the piece to −2.56; the right portal wall from −2.55, the right wing to
// −2.2 + 1.9 = −0.3.
TEST_F(LongSectionTest, TheTrayRunsUnbrokenBetweenTheHeads) {
    for (const double gradient : {10.0, 0.0, -10.0}) {
        SCOPED_TRACE(gradient);
        V->Gradient = gradient;
        const auto own = LongSection();
        const TFrame f = FrameOf(own, gradient);
        // The station of a sheet point on the tray, or NaN off it.
        auto onTray = [&](const TCadPos& p) {
            const double st = (p.X - f.X0) * f.Q / f.K;
            return Near(p, f.At(st, 0), 1e-6) ? st : std::nan("");
        };
        std::vector<std::pair<double, double>> runs;
        for (const TDwgMakerCall& c : own) {
            if (!Is(c, "Polyline"))
                continue;
            const auto p = PointsOf(c, 2);
            const size_t edges = c.Args[c.Args.size() - 2] != 0 ? p.size() : p.size() - 1;
            for (size_t k = 0; k < edges; ++k) {
                const double a = onTray(p[k]), z = onTray(p[(k + 1) % p.size()]);
                if (!std::isnan(a) && !std::isnan(z) && std::fabs(z - a) > 1e-9)
                    runs.push_back({std::min(a, z), std::max(a, z)});
            }
        }
        ASSERT_FALSE(runs.empty());
        std::sort(runs.begin(), runs.end());
        EXPECT_NEAR(runs.front().first, s0, 1e-9);
        double reach = runs.front().second, widest = 0;
        for (const auto& [a, z] : runs) {
            widest = std::max(widest, a - reach);
            reach = std::max(reach, z);
        }
        EXPECT_NEAR(reach, -0.3, 1e-9);
        EXPECT_NEAR(widest, g, 1e-9);
    }
}

// Basis 0 draws no blocks, pads or strips, its bed running along the links' undersides; basis 1 two
// blocks a link, a start pad an entry, a joint pad a link and one block mark an entry; basis 3 a strip a
// link.
TEST_F(LongSectionTest, TheFoundationUnderTheLinksFollowsTheBasis) {
    V->ForceSegments({{-5.0, 3, 0}, {5.0, 2, 0}});
    struct TCase {
        int32_t Basis;
        int Below, Crossed, Marks;
    } cases[] = {{0, 0, 0, 0}, {1, 2 * 5 + 2 + 5, 2 + 5, 2}, {3, 5, 0, 0}};
    for (const double gradient : {10.0, 0.0, -10.0})
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Basis);
            SCOPED_TRACE(gradient);
            V->Gradient = gradient;
            V->Force(c.Basis, 2, 1.2);
            const auto own = LongSection();
            EXPECT_EQ(int(Hatches(own, 1, -Pi / 4).size()), c.Below);
            int crossed = 0;
            for (size_t k = 1; k < own.size(); ++k)
                crossed += Is(own[k], "Hatch") && Is(own[k - 1], "Hatch") && own[k].Args.back() == Pi / 4 &&
                           own[k - 1].Args.back() == -Pi / 4;
            EXPECT_EQ(crossed, c.Crossed);
            if (c.Basis == 1) {
                // The start pad: a rectangle under a rising pipe, stepped under the socket otherwise.
                size_t k = 1;
                while (k < own.size() && !(Is(own[k], "Hatch") && Is(own[k - 1], "Hatch")))
                    ++k;
                ASSERT_LT(k, own.size());
                EXPECT_EQ(PointsOf(own[k], 3).size(), gradient > 0 ? 4u : 6u);
            }
            EXPECT_EQ(Texts(own, QStringLiteral("ФБ-1")), c.Marks);
            // One bed, filled at the right head.
            const auto beds = FileHatches(own);
            ASSERT_EQ(beds.size(), 1u);
            if (c.Basis != 0)
                continue;
            // Every link's socket step in the bed's upper edge (right when rising, left when falling or
            // level), in order from the right end of the run.
            const TFrame f = FrameOf(own, gradient);
            const auto& bed = beds[0];
            const bool rising = gradient > 0;
            double s = s0 + Sh + 0.36 + (gradient < 0 ? E : 0);
            std::vector<size_t> at;
            for (int k = 0; k < 5; ++k, s += 5 + g) {
                const TCadPos step = rising ? f.At(s + 5, t, b) : f.At(s - E, t, b);
                const auto it = std::find_if(bed.begin(), bed.end(),
                                             [&](const TCadPos& p) { return Near(p, step, 1e-6); });
                ASSERT_NE(it, bed.end()) << k;
                at.push_back(size_t(it - bed.begin()));
            }
            EXPECT_TRUE(std::is_sorted(at.rbegin(), at.rend()));
            // The first link's step comes last of the run's points, before the left head's 11.
            EXPECT_EQ(at.front(), bed.size() - 22 - (rising ? 2 : 1));
        }
}

// The pads at the links' ends: 0.48 m for the kinds whose marks begin "Т", "ТБ" and "ТС", 0.28 m else.
TEST_F(LongSectionTest, PadLengthByKind) {
    const double expected[9] = {0.48, 0.28, 0.28, 0.28, 0.28, 0.48, 0.48, 0.48, 0.28};
    for (int k = 0; k < 9; ++k) {
        TDrawTestConstruction construction{roundguids::LongLengthRoundCulvertConstructions[k]};
        BuildLongTree(construction);
        PatchRows(*construction.FindChild(HeadsNode), {{116, BlockLength}, {156, SocketDiameter}});
        auto* v = static_cast<TLongTestVariant*>(construction.CreateVariant(Culvert->GetVariants()));
        v->Force(1, 1, 1.2);
        v->ForceChannel(100);
        v->Gradient = 10.0;
        Prepare(*v);
        V = v;
        const auto own = LongSection();
        Culvert->GetVariants().Remove(v);
        // The only outline of four points cross-hatched: the start pad.
        std::vector<TCadPos> start;
        for (size_t j = 1; j < own.size() && start.empty(); ++j)
            if (Is(own[j], "Hatch") && Is(own[j - 1], "Hatch") && own[j].Args.size() == 11)
                start = PointsOf(own[j], 3);
        ASSERT_EQ(start.size(), 4u);
        EXPECT_NEAR(start[1].X - start[0].X, 10 * expected[k] / std::sqrt(1.0001), 1e-6) << k;
    }
}

// The head foundation's depth: frost + 0.25, at least 1.32.
TEST_F(LongSectionTest, HeadFoundationDepthByFrost) {
    for (const auto [frost, hf] : {std::pair{1.2, 1.45}, std::pair{0.5, 1.32}}) {
        Culvert->SetFrostZone(frost);
        const auto own = LongSection();
        const TFrame f = FrameOf(own, 0);
        const auto beds = FileHatches(own);
        ASSERT_EQ(beds.size(), 1u);
        double lowest = 1e300;
        for (const TCadPos& p : beds[0])
            lowest = std::min(lowest, p.Y);
        EXPECT_NEAR(lowest, f.At(0, hf).Y, 1e-9) << frost;
    }
}

// A reconstruction keeping the right portal: the left bed ends at the kept pipe, the right end has no
// bed and no slope texts, and its portal band is hatched as kept.
TEST_F(LongSectionTest, AKeptRightPortalHasNoBedEnd) {
    V->Gradient = 10;
    V->Reconstruction = true;
    V->RightKept = 4;
    V->DismantlePortal[1] = false;
    V->PortalBlock[1] = 0.35;
    V->ForceSegments({{-5.0, 2, 0}, {5.0, 0, 0}});
    const auto own = LongSection();
    EXPECT_EQ(FileHatches(own).size(), 1u);
    EXPECT_EQ(Texts(own, QStringLiteral("1:1")), 2);
    EXPECT_EQ(Texts(own, QStringLiteral("1:0.75")), 1);
    const auto kept = Hatches(own, 3, Pi / 4);
    ASSERT_EQ(kept.size(), 1u);
    const TFrame f = FrameOf(own, 10);
    EXPECT_TRUE(Near(kept[0][0], f.At(4 - 0.35 - g + 0.01, 0)));
    // No link mark on the right part, one on the left.
    EXPECT_EQ(Texts(own, V->GetLinkMark()), 1);
}

// Level marks at the links' middles: none within one text width of the road axis, the first one drawn
// wherever the sheet puts it.
TEST_F(LongSectionTest, LevelMarksLeaveTheAxisAndStartFree) {
    // Five links from −17.74: the fourth's middle at −0.195 m is too near the axis.
    V->ForceSegments({{-5.0, 5, 0}});
    for (const double left : {0.0, -5000.0}) {
        const auto own = LongSection(left);
        int marks = 0;
        for (const TDwgMakerCall& c : own) {
            bool number = false;
            c.Text.toDouble(&number);
            marks += Is(c, "Text") && number;
        }
        EXPECT_EQ(marks, 4) << left;
    }
}

// ---------------------------------------------------------------------------------------------- plan

class LongPlanTest : public LongDrawingsTest {};

// One link, one line: the gap is 0 and the faces stand ±Do/2 about the axis; the socket at the right
// end for a rising pipe, at the left for a falling one, of no length at the start for a level one.
TEST_F(LongPlanTest, ASocketStandsAtTheEndTheGradientPoints) {
    struct TCase {
        double Direction, SocketAt, SocketTo;
    } cases[] = {{1, 100, 110}, {-1, 50, 40}, {0, 50, 50}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Direction);
        Calls.clear();
        V->DrawLinkInPlan(*Maker, 1, 50, 0, 10, 10, 0, 0, c.Direction, 5, 1.48, 1.48, 0.14, 1.0, 0.08, 0,
                          1000);
        std::vector<std::vector<TCadPos>> sockets;
        for (const auto& call : Calls)
            if (Is(call, "Polyline"))
                sockets.push_back(PointsOf(call, 2));
        ASSERT_EQ(sockets.size(), 2u);
        for (const auto& s : sockets) {
            EXPECT_NEAR(std::fabs(s[0].Y), 7.4, 1e-9);
            EXPECT_NEAR(s[1].X, c.SocketAt, 1e-9);
            EXPECT_NEAR(s[2].X, c.SocketTo, 1e-9);
            EXPECT_NEAR(std::fabs(s[1].Y), 7.4 + 0.8, 1e-9);
        }
        // Faces: solid lines at ±7.4 between the socket's transition and the other end.
        int faces = 0;
        for (const auto& call : Calls)
            faces += Is(call, "Line") && call.Args[1] == call.Args[3] &&
                     std::fabs(std::fabs(call.Args[1]) - 7.4) < 1e-9;
        EXPECT_EQ(faces, 2);
    }
}

// A face crossing the visible range's end is split there: dashed outside, solid inside; the end outside
// is dashed.
TEST_F(LongPlanTest, AFaceCrossingTheVisibleRangeIsSplit) {
    V->DrawLinkInPlan(*Maker, 1, 50, 0, 10, 10, 0, 0, 1, 5, 1.48, 1.48, 0, 0.15, 0.08, 70, 1000);
    std::vector<const TDwgMakerCall*> lines;
    for (const auto& call : Calls)
        if (Is(call, "Line") && call.Args[1] == 7.4 && call.Args[3] == 7.4)
            lines.push_back(&call);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines.back()->Args[0], 70);
    EXPECT_NEAR(lines.back()->Args[2], 98.5, 1e-9);
    for (size_t k = 0; k + 1 < lines.size(); ++k)
        EXPECT_LE(lines[k]->Args[2], 70 + 1e-9);
    // The left end at 50 is dashed (several short strokes), the right one at 100 one line.
    int left = 0, right = 0;
    for (const auto& call : Calls) {
        if (!Is(call, "Line") || call.Args[0] != call.Args[2])
            continue;
        left += call.Args[0] == 50;
        right += call.Args[0] == 100;
    }
    EXPECT_GT(left, 1);
    EXPECT_EQ(right, 1);
}

// Two lines: the second line's centre Do + gap above the first, the row B wide about the axis.
TEST_F(LongPlanTest, TwoLinesFillTheRowWidth) {
    V->DrawLinkInPlan(*Maker, 2, 50, 0, 10, 10, 0, 0, 1, 5, 3.26, 1.48, 0, 0.15, 0.08, 0, 1000);
    std::vector<double> faces;
    for (const auto& call : Calls)
        if (Is(call, "Line") && call.Args[1] == call.Args[3] && call.Args[0] != call.Args[2])
            faces.push_back(call.Args[1]);
    std::sort(faces.begin(), faces.end());
    faces.erase(
        std::unique(faces.begin(), faces.end(), [](double a, double b) { return std::fabs(a - b) < 1e-9; }),
        faces.end());
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_NEAR(faces[0], -16.3, 1e-9);
    EXPECT_NEAR(faces[1], -16.3 + 14.8, 1e-9);
    EXPECT_NEAR(faces[3], 16.3, 1e-9);
}

// A reconstruction keeping both ends' wings and portals hatches the four wings, the two portal walls and
// the kept pipe with pattern 3.
TEST_F(LongPlanTest, AReconstructionKeepingBothEndsHatchesWhatStays) {
    V->Reconstruction = true;
    V->LeftKept = 8;
    V->RightKept = 5;
    for (int side = 0; side < 2; ++side) {
        V->WingBlock[side] = 1.0;
        V->PortalBlock[side] = 0.35;
    }
    V->ForceSegments({{-5.0, 0, 0}, {5.0, 0, 0}});
    const auto own = Plan();
    EXPECT_EQ(Hatches(own, 3, Pi / 4).size(), 7u);
    // Nothing is kept without the reconstruction.
    V->Reconstruction = false;
    EXPECT_EQ(Hatches(Plan(), 3, Pi / 4).size(), 0u);
}

// A wing of no length has no flare: the plan refuses it instead of drawing points that are not numbers.
TEST_F(LongPlanTest, AWingOfNoLengthIsRefused) {
    for (const double length : {0.0, -1.0}) {
        SetHead({{84, length}});
        TCadFrame rect{};
        Calls.clear();
        EXPECT_EQ(ErrorOf([&] { V->DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect); }),
                  std::string("Неверно заданы данные"));
        for (const auto& call : Calls)
            for (const double a : call.Args)
                EXPECT_TRUE(std::isfinite(a)) << call.Name;
    }
}

// The links between the heads: the first after the left portal (and its socket for a falling pipe).
TEST_F(LongPlanTest, LinksFollowTheLeftPortal) {
    for (const double gradient : {10.0, -10.0}) {
        V->Gradient = gradient;
        const auto own = Plan();
        // The left portal's rectangle is the first.
        const auto rect =
            std::find_if(own.begin(), own.end(), [](const auto& c) { return Is(c, "Rectangle"); });
        ASSERT_NE(rect, own.end());
        const double portal = rect->Args[0] + 0.05 * 10;
        std::vector<double> ends;
        for (const auto& call : own)
            if (Is(call, "Line") && call.Args[0] == call.Args[2] &&
                std::fabs(std::fabs(call.Args[3] - call.Args[1]) - 14.8) < 1e-9)
                ends.push_back(call.Args[0]);
        ASSERT_FALSE(ends.empty());
        const double first = *std::min_element(ends.begin(), ends.end());
        EXPECT_NEAR(first, portal + (0.36 + (gradient < 0 ? 0.15 : 0)) * 10, 1e-9) << gradient;
    }
}

// -------------------------------------------------------------------------------------------- facade

class LongFacadeTest : public LongDrawingsTest {};

TEST_F(LongFacadeTest, WingLabelsFromTheEndRowsMark) {
    struct TCase {
        QString Mark, Left, Right;
    } cases[] = {{QStringLiteral("ОД120Л.22"), QStringLiteral("ОД120Л"), QStringLiteral("ОД120П")},
                 {QStringLiteral("ОДЛ"), QString(), QString()},
                 {QStringLiteral("О-1"), QString(), QString()}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mark.toStdString());
        SetWingMark(c.Mark);
        const auto own = Facade();
        std::vector<QString> texts;
        for (const auto& call : own)
            if (Is(call, "Text"))
                texts.push_back(call.Text);
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts[0], c.Left);
        EXPECT_EQ(texts[1], c.Right);
        EXPECT_EQ(texts[2], QStringLiteral("П-1"));
    }
}

// The openings centred in the portal clear width, a hole spacing apart; a raised inlet head adds the
// second diameter at −30°.
TEST_F(LongFacadeTest, OpeningsCentredInThePortal) {
    for (const int32_t headType : {0, 1}) {
        V->SetInletHeadType(headType);
        const auto own = Facade();
        std::vector<double> xs;
        for (const auto& call : own)
            if (Is(call, "Circle"))
                xs.push_back(call.Args[0]);
        ASSERT_EQ(xs.size(), size_t(2 * (headType + 1)));
        const double S = 20, a = (TLongHead::HeadWidth - PortalClearWidth) / 2;
        const double centre = 30 + (0.26 + a + PortalClearWidth / 2) * S;
        EXPECT_NEAR((xs.front() + xs.back()) / 2, centre, 1e-9);
        EXPECT_NEAR(xs.back() - xs.front(), HoleSpacing * S, 1e-9);
        int down = 0;
        for (const auto& call : own)
            down += Is(call, "TextEx") && call.Text == QStringLiteral("1200") && call.Args[4] == -30;
        EXPECT_EQ(down, headType == 1 ? 2 : 0);
    }
}

// ------------------------------------------------------------------------------------- cross-section

class LongCrossSectionTest : public LongDrawingsTest {};

TEST_F(LongCrossSectionTest, PitDepthByFrostLowersTheFrame) {
    for (const auto [frost, depth] : {std::pair{1.5, 1.75}, std::pair{0.8, 1.32}}) {
        Culvert->SetFrostZone(frost);
        TCadFrame base{};
        V->TReconstructingCulvertVariant::DrawCrossSection(*Maker, base, 0, 0, 0.02);
        TCadFrame rect{};
        const auto own = CrossSection(&rect);
        EXPECT_NEAR(rect.Bottom, base.Bottom - depth * 20 - 10, 1e-9) << frost;
        // The pit's bottom.
        const auto fills = FileHatches(own);
        ASSERT_FALSE(fills.empty());
        const double Y0 = -TLongHead::StructureHeight * 20 - 30;
        EXPECT_NEAR(fills.back()[0].Y, Y0 - depth * 20, 1e-9);
    }
}

// Round pipes (no flat base): full rings, the foundation of basis 1 seats them on arcs and dimensions the
// seating height; flat-based pipes: half rings closed by the base, a plain slab and the base thickness;
// either way the crushed stone under the slab's bottom.
TEST_F(LongCrossSectionTest, RingsAndSeatingByBaseThickness) {
    const double S = 20, R = 0.6, W = TLongHead::Wall;
    for (const double base : {0.0, 0.2}) {
        SCOPED_TRACE(base);
        SetHead({{148, base}});
        const auto own = CrossSection();
        std::vector<std::vector<TCadPos>> contours;
        for (size_t k = 0; k + 1 < own.size(); ++k)
            if (Is(own[k], "Polyline") && Is(own[k + 1], "HatchPattern"))
                contours.push_back(PointsOf(own[k], 2));
        ASSERT_EQ(contours.size(), 2u);
        const double ro = (R + W) * S;
        const auto& c = contours[0];
        if (base == 0) {
            EXPECT_EQ(c.size(), size_t(std::ceil(2 * Pi * ro)));
            EXPECT_EQ(Texts(own, QString::number(Round(1000 * (R - (R + W + 0.01) * R / (R + W + 0.2))))), 1);
        } else {
            EXPECT_EQ(c.size(), size_t(std::ceil(Pi * ro)) + 3);
            EXPECT_NEAR(c.back().Y, c[c.size() - 2].Y, 1e-9);
            EXPECT_EQ(Texts(own, QStringLiteral("200")), 1);
            // The slab: a rectangle below the base.
            const auto slabs = Hatches(own, 1, Pi / 4);
            ASSERT_FALSE(slabs.empty());
            EXPECT_EQ(slabs.back().size(), 4u);
        }
        // The crushed stone 0.1 m thick right under the slab 0.25 m thick: the slab's bottom 0.01 m of
        // mortar and 0.25 m below the seating's wall (round sole) or the sole (flat sole).
        const double Y0 = -TLongHead::StructureHeight * S - 30, bottom = (base > 0 ? base : W) + 0.26;
        const auto fills = FileHatches(own);
        ASSERT_EQ(fills.size(), 2u);
        ASSERT_EQ(fills[0].size(), 4u);
        EXPECT_NEAR(fills[0][0].Y, Y0 - bottom * S, 1e-9);
        EXPECT_NEAR(fills[0][2].Y, Y0 - (bottom + 0.1) * S, 1e-9);
        EXPECT_EQ(Texts(own, QStringLiteral("250")), 1);
        EXPECT_EQ(Texts(own, QStringLiteral("100")), 1);
    }
}

// The bed of basis 0 on the left half: three pipes follow the first pipe's whole lower arc and the
// middle one's down to its axis; two pipes end on the axis at the bed's height. One line: no spacing.
TEST_F(LongCrossSectionTest, TheBedFollowsTheLeftPipes) {
    SetHead({{148, 0.0}});
    const double S = 20, Y0 = -TLongHead::StructureHeight * S - 30;
    for (const int32_t n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        V->Force(0, n, 1.2);
        TCadFrame rect{};
        const auto own = CrossSection(&rect);
        // The centre of the frame the base gives the view: the head's width and a margin of 15 mm each
        // side, from 0.
        const double XC = (TLongHead::HeadWidth * S + 2 * 15) / 2;
        const auto fills = FileHatches(own);
        ASSERT_EQ(fills.size(), 2u);
        const auto& bed = fills[0];
        const double x1 = XC - (n - 1) * HoleSpacing * S / 2;
        if (n == 2) {
            EXPECT_TRUE(Near(bed.back(), {XC, Y0 + BedHeight * S}));
        } else {
            // Ends at the middle pipe's lowest point, on the axis.
            EXPECT_TRUE(Near(bed.back(), {XC, Y0 - TLongHead::Wall * S}, 1e-6));
        }
        if (n > 1) {
            // The first pipe's whole lower arc: from the bed level on its left to the bed level on its
            // right.
            const double R = 0.6, W = TLongHead::Wall,
                         half = (R + W) * S * std::sin(std::acos((R - BedHeight) / (R + W)));
            auto at = [&](const TCadPos& q) {
                return std::find_if(bed.begin(), bed.end(),
                                    [&](const TCadPos& p) { return Near(p, q, 1e-6); }) -
                       bed.begin();
            };
            const auto from = at({x1 - half, Y0 + BedHeight * S}), to = at({x1 + half, Y0 + BedHeight * S});
            EXPECT_EQ(from, 4);
            EXPECT_GT(to, from + 10);
            EXPECT_LT(to, std::ptrdiff_t(bed.size()));
        }
        EXPECT_EQ(Texts(own, QStringLiteral("1780")), n > 1 ? n - 1 : 0);
        // The wall thickness's shelf on the last pipe, at 30° on its outer circle and as long as the
        // text and 2 mm, reaches past the base frame with three lines in a head 4.2 m wide: the frame
        // goes out to hold it.
        const double xLast = XC + (n - 1) * HoleSpacing * S / 2, R = 0.6, W = TLongHead::Wall;
        const double shelf = xLast + (R + W) * S * std::cos(Pi / 6) + Maker->TextWidth(QStringLiteral("140")) + 2;
        EXPECT_NEAR(rect.Right, std::max(2 * XC, shelf), 1e-9);
        EXPECT_EQ(rect.Left, 0);
    }
}

// ---------------------------------------------------------------------------------------------- sheet

// The shipped library with the long-length kinds making drawing test variants.
std::unique_ptr<TCulvertConstructions> LoadDrawLibrary() {
    return LoadRoundLibraryWith({std::begin(roundguids::LongLengthRoundCulvertConstructions),
                                 std::end(roundguids::LongLengthRoundCulvertConstructions)},
                                [](const QUuid& g) { return std::make_unique<TDrawTestConstruction>(g); });
}

// The four drawings of a sample variant (kind "ТБП", two 1.2 m lines on foundation 1, rising 10 ‰, the
// 5 m links the layout fits between its heads, frost 1.2 m) on one sheet, each on its own layer, read
// back by ezdxf: the audit is clean and the entities per layer and type are those of the committed
// summary.
TEST(LongLengthSheet, FourDrawingsOnOneSheetAuditAsDxf) {
    REQUIRE_EZDXF();
    TRoundProject project;
    project.Library = LoadDrawLibrary();
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    AddRoadEmbankment(*culvert, 108, 25);
    culvert->SetFrostZone(1.2);
    auto* construction = dynamic_cast<TDrawTestConstruction*>(
        project.Library->FindChild(roundguids::LongLengthRoundCulvertConstructions[2]));
    ASSERT_NE(construction, nullptr);
    auto* v = static_cast<TLongTestVariant*>(construction->CreateVariant(culvert->GetVariants()));
    v->Force(1, 2, 1.2, 7.0);
    v->ForceChannel(100);
    v->Gradient = 10;
    v->SetInSlopePitching(-1);
    v->SetOutSlopePitching(-1);
    v->SetInChannelPitching(-1);
    v->SetOutChannelPitching(-1);
    // The links the layout fits between the heads the embankment places.
    const TCulvertSegments links = v->LayoutSections(0);
    ASSERT_EQ(links.size(), 1u);
    v->ForceSegments(links);

    TDrawing drawing;
    drawing.Clear();
    {
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        DrawFourViewsOnLayers(drawing, maker, *v);
    }
    const TSheetSummary sheet = EzdxfSheetSummary(drawing, QStringLiteral("long_length_sheet"));
    EXPECT_EQ(sheet.Errors, QJsonArray());
    EXPECT_EQ(sheet.Fixes, QJsonArray());
    const QString& actual = sheet.Counts;
    const QString expected = QString::fromUtf8(dxftest::ReadBytes(
        QStringLiteral(VELTA_SOURCE_DIR "/tests/culverts/round/fixtures/LongLengthSheetSummary.txt")));
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

} // namespace
