// The standard round pipe's cross-section on the shipped library, recorded through the builder's
// observer: what the structure adds after the base drawing.
#include "StandardFixture.h"
#include "support/RecordedDrawing.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsLineBreaks.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/round/RoundPitSlopeText.h"
#include "culverts/round/RoundRingNumber.h"
#include "orvicad/core/Array.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "qfc/SysUtils.h"

#include <QStringList>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace roundtest;
using namespace familytest;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double S = 10; // sheet units per metre at 1:100

bool Is(const TDwgMakerCall& call, const char* name) {
    return QLatin1String(call.Name) == QLatin1String(name);
}

// The points of a call whose arguments end with Trailing numbers after its point list.
std::vector<TCadPos> PointsOf(const TDwgMakerCall& call, size_t trailing) {
    std::vector<TCadPos> points;
    for (size_t k = 0; k + 1 < call.Args.size() - trailing; k += 2)
        points.push_back({call.Args[k], call.Args[k + 1]});
    return points;
}

bool Has(const std::vector<TCadPos>& points, double x, double y) {
    return std::any_of(points.begin(), points.end(), [&](const TCadPos& p) {
        return std::fabs(p.X - x) < 1e-6 && std::fabs(p.Y - y) < 1e-6;
    });
}

class StandardCrossSectionTest : public ::testing::Test, protected TRecordedDrawing {
protected:
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
    TStdTestVariant* V = nullptr;
    // The base drawing's frame, the centre line and the tray.
    TCadFrame Base{};
    double Xm = 0, Y0 = 0;
    // The inlet head row's sizes and the pipe's.
    double E = 0, FD = 0, Sp = 0, U = 0, Bf = 0, Bh = 0, Bt = 0, D = 0, r = 0, t = 0, w = 0, F = 0;

    void SetUp() override {
        Project.Library = LoadStandardLibrary();
        Culvert = Culverts.AddCulvert();
        Culvert->AddEgSectionPoint(-30, 100, 0);
        Culvert->AddEgSectionPoint(30, 100, 0);
        Culvert->AddFgSectionPoint(-20, 100, 0);
        Culvert->AddFgSectionPoint(0, 106, 0);
        Culvert->AddFgSectionPoint(20, 100, 0);
        Culvert->SetFrostZone(0.5);
        StartRecording();
    }
    // A pipe of the kind with Holes lines of Diameter on foundation Basis, the kind's first inlet head
    // type unless Head is given.
    void Make(const QUuid& guid, int32_t basis, int32_t holes, double diameter, int32_t head = -1) {
        auto* construction = dynamic_cast<TStdTestConstruction*>(Project.Library->FindChild(guid));
        ASSERT_NE(construction, nullptr);
        V = static_cast<TStdTestVariant*>(construction->CreateVariant(Culvert->GetVariants()));
        if (head < 0) {
            const auto heads = construction->GetHeadTypes(holes, 0, diameter, 1.0 * holes, 0, true, 0, false);
            head = heads.empty() ? 0 : StrToHeadType(heads.front());
        }
        V->Force(basis, holes, diameter, head, head);
        V->ForceFill(5.0);
        V->PutChannel(100);
        TLibraryRow row(TRoundCulvertVariant::HeadRowSize);
        V->FindHeadRecord(row, head, false);
        E = row.Double(12);
        FD = row.Double(28);
        Sp = row.Double(36);
        U = basis == 0 ? 0 : row.Double(44);
        Bf = row.Double(52);
        Bh = row.Double(60);
        Bt = row.Double(116);
        D = diameter;
        r = D / 2;
        t = V->GetWallThickness();
        w = V->GetPipeRecordDimension();
        F = V->GetFoundationDepth();
    }
    // Draws at 1:100 from (0, 0) and returns the calls after the base drawing's.
    std::vector<TDwgMakerCall> Draw(TCadFrame& rect) {
        Calls.clear();
        V->TCulvertVariant::DrawCrossSection(*Maker, Base, 0, 0, 0.01);
        const size_t base = Calls.size();
        Calls.clear();
        V->DrawCrossSection(*Maker, rect, 0, 0, 0.01);
        Xm = (Base.Left + Base.Right) / 2;
        Y0 = -V->GetInletStructureHeight() * S - V->CrossSectionMarginY;
        return {Calls.begin() + std::ptrdiff_t(std::min(base, Calls.size())), Calls.end()};
    }
    std::vector<TDwgMakerCall> Draw() {
        TCadFrame rect{};
        return Draw(rect);
    }
    // The design section with the road's edges on it, which the long section lays out.
    void LayRoadEdges() {
        Culvert->ClearFgSection();
        Culvert->AddFgSectionPoint(-20, 100, 0);
        Culvert->AddFgSectionPoint(-6, 106, LeftRoadEdgeCode);
        Culvert->AddFgSectionPoint(0, 106, 0);
        Culvert->AddFgSectionPoint(6, 106, RightRoadEdgeCode);
        Culvert->AddFgSectionPoint(20, 100, 0);
    }
    // Makes the variant as Make does and lays it level, without pitching, its pit 10 m3; the ground is level,
    // so the pipe lies without gradient.
    void MakeLevel(const QUuid& guid, int32_t basis, int32_t holes, double diameter) {
        Make(guid, basis, holes, diameter);
        if (::testing::Test::HasFatalFailure())
            return;
        LevelWithoutPitching(*V, 20, 12, {{3.0, 4, 0}});
        V->PitVolume = 10.0;
        ASSERT_EQ(V->GetGradient(), 0);
    }
    // Draws the long section at 1:100 and returns its foundation's concrete outline (the longest closed
    // outline) in metres along the tray and below it (its top is the run's layer, F − 0.1 below the tray),
    // or nothing where it draws no closed outline; TrayAt, where given, takes the tray's sheet ordinate.
    std::vector<TCadPos> LongFoundationOutline(double* trayAt = nullptr) {
        Calls.clear();
        TCadFrame frame{};
        V->DrawLongSection(*Maker, frame, 0, 0, 0.01, 0.01);
        std::vector<TCadPos> outline;
        double longest = 0;
        for (const TDwgMakerCall& c : Calls) {
            if (!Is(c, "Polyline") || c.Args[c.Args.size() - 2] != 1)
                continue;
            const std::vector<TCadPos> p = PointsOf(c, 2);
            const std::vector<double> e = Extent(p);
            if (e[1] - e[0] > longest) {
                longest = e[1] - e[0];
                outline = p;
            }
        }
        if (outline.empty())
            return outline;
        const double tray = Extent(outline)[2] + (F - 0.1) * S;
        for (TCadPos& p : outline)
            p = {p.X / S, (tray - p.Y) / S};
        if (trayAt)
            *trayAt = tray;
        return outline;
    }
    // The axis of line K (1-based) of N.
    double Axis(int32_t k, int32_t n) const { return Xm - (n - 1) * Sp * S / 2 + (k - 1) * Sp * S; }
    static std::vector<const TDwgMakerCall*> Named(const std::vector<TDwgMakerCall>& calls,
                                                   const char* name) {
        std::vector<const TDwgMakerCall*> found;
        for (const TDwgMakerCall& c : calls)
            if (Is(c, name))
                found.push_back(&c);
        return found;
    }
    static std::vector<const TDwgMakerCall*> Texts(const std::vector<TDwgMakerCall>& calls,
                                                   const QString& text) {
        std::vector<const TDwgMakerCall*> found;
        for (const TDwgMakerCall& c : calls)
            if (Is(c, "TextEx") && c.Text == text)
                found.push_back(&c);
        return found;
    }
    // The outlines hatched with pattern 1 at Angle.
    static std::vector<std::vector<TCadPos>> Hatched(const std::vector<TDwgMakerCall>& calls, double angle) {
        std::vector<std::vector<TCadPos>> found;
        for (const TDwgMakerCall& c : calls)
            if (Is(c, "Hatch") && c.Args[c.Args.size() - 3] == 1 && std::fabs(c.Args.back() - angle) < 1e-9)
                found.push_back(PointsOf(c, 3));
        return found;
    }
    // The closed four-point outlines, as (left, right, top, bottom).
    static std::vector<std::vector<double>> Boxes(const std::vector<TDwgMakerCall>& calls, bool closed) {
        std::vector<std::vector<double>> boxes;
        for (const TDwgMakerCall& c : calls) {
            if (!Is(c, "Polyline") || c.Args[c.Args.size() - 2] != (closed ? 1 : 0))
                continue;
            const std::vector<TCadPos> p = PointsOf(c, 2);
            if (p.size() == 4)
                boxes.push_back(Extent(p));
        }
        return boxes;
    }
    // The extent of Points as (left, right, top, bottom).
    static std::vector<double> Extent(const std::vector<TCadPos>& points) {
        double l = 1e300, rr = -1e300, b = 1e300, tt = -1e300;
        for (const TCadPos& q : points) {
            l = std::min(l, q.X);
            rr = std::max(rr, q.X);
            b = std::min(b, q.Y);
            tt = std::max(tt, q.Y);
        }
        return {l, rr, tt, b};
    }
    // The variant's single works row, Columns values; empty when it gives another number of rows.
    std::vector<double> WorksRow(int32_t columns) const {
        TArray works(8 * columns, nullptr);
        V->FillWorksQuantities(works);
        if (works.RowCount() != 1)
            return {};
        QByteArray row(works.RecSize(), '\0');
        works.GetRecord(0, row.data());
        std::vector<double> values(size_t(columns), 0.0);
        for (int32_t k = 0; k < columns; ++k)
            values[size_t(k)] = qFromLittleEndian<double>(row.constData() + 8 * k);
        return values;
    }
    // The variant's block specification, as the reports make it.
    std::unique_ptr<TArray> Specification() const {
        auto spec = std::make_unique<TArray>(73, nullptr);
        spec->SetRecStructure(
            QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
        V->FillBlockSpecification(*spec);
        return spec;
    }
    static bool HasBox(const std::vector<std::vector<double>>& boxes, double l, double rr, double tt,
                       double b) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const std::vector<double>& x) {
            return std::fabs(x[0] - l) < 1e-6 && std::fabs(x[1] - rr) < 1e-6 && std::fabs(x[2] - tt) < 1e-6 &&
                   std::fabs(x[3] - b) < 1e-6;
        });
    }
};

// One line is split at the centre line (link left, head link right); two lines are a link left and a
// head link right of it; three add a split line between them. Every line has its inner circle; the
// fillers between neighbours are topped at the centre line at the link's top + U (left of it) and the
// head link's top + U (right of it), and their bottom changes there from the depth t to w.
TEST_F(StandardCrossSectionTest, PipeLinesByTheirPlaceAboutTheCentreLine) {
    for (const int32_t n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        Make(roundguids::RoundCulvertConstruction, 1, n, 1.0);
        const std::vector<TDwgMakerCall> own = Draw();
        // A ring a line, and the full mouth circle only for a line right of the centre line (drawn after
        // its ring).
        const size_t mouths = n > 1 ? 1 : 0;
        ASSERT_EQ(Named(own, "Circle").size(), size_t(n) + mouths);
        if (mouths) {
            const auto* m = Named(own, "Circle")[size_t(n)];
            EXPECT_NEAR(m->Args[0], Axis(n, n), 1e-9);
            EXPECT_NEAR(m->Args[1], Y0 + E / 2 * S, 1e-9);
            EXPECT_NEAR(m->Args[2], E * S / 2, 1e-9);
        }
        for (int32_t k = 1; k <= n; ++k) {
            const auto* c = Named(own, "Circle")[size_t(k - 1)];
            EXPECT_NEAR(c->Args[0], Axis(k, n), 1e-9);
            EXPECT_NEAR(c->Args[1], Y0 + r * S, 1e-9);
            EXPECT_NEAR(c->Args[2], r * S, 1e-9);
        }
        // The wall thickness on the first line only.
        EXPECT_EQ(Texts(own, Format(QStringLiteral("%1.0f"), {t * 1000})).size(), 1u);
        // The spacing and the filler's height.
        int spacings = 0;
        for (const auto* c : Texts(own, QString::number(Round(Sp * 1000))))
            spacings += std::fabs(c->Args[2] - (Y0 + (E + t) * S + 5)) < 1e-9;
        EXPECT_EQ(spacings, n - 1);
        EXPECT_EQ(Texts(own, QString::number(Round(U * 1000))).size(), n > 1 ? 2u : 0u);
        EXPECT_EQ(Texts(own, QStringLiteral("Бетон B75")).size(), n > 1 ? 1u : 0u);

        const auto fillers = Hatched(own, -Pi / 4);
        ASSERT_EQ(fillers.size(), size_t(n - 1));
        const double linkTop = Y0 + (2 * r + t + U) * S, headTop = Y0 + (E + w + U) * S;
        if (n == 2) {
            EXPECT_TRUE(Has(fillers[0], Xm, linkTop));
            EXPECT_TRUE(Has(fillers[0], Xm, headTop));
            EXPECT_TRUE(Has(fillers[0], Xm, Y0 - w * S));
            EXPECT_TRUE(Has(fillers[0], Xm, Y0 - t * S));
            // The dash-dot centre line between the two lines.
            bool centre = false;
            for (const auto* c : Named(own, "Line"))
                centre |= c->Args[0] == Xm && c->Args[2] == Xm &&
                          std::fabs(c->Args[1] - (Y0 + (E / 2 + t) * S + 10)) < 1e-9;
            EXPECT_TRUE(centre);
        }
        if (n == 3) {
            EXPECT_TRUE(Has(fillers[0], Xm, linkTop));
            EXPECT_FALSE(Has(fillers[0], Xm, headTop));
            EXPECT_TRUE(Has(fillers[1], Xm, headTop));
            EXPECT_FALSE(Has(fillers[1], Xm, linkTop));
        }
    }
}

// Without foundation the filler is gravel and sand, filled with the concrete hatch file, and has no
// height above the rings; with one it is concrete, hatched at −45°.
TEST_F(StandardCrossSectionTest, FillerMaterialByFoundation) {
    Make(roundguids::RoundCulvertConstruction, 0, 2, 1.0);
    std::vector<TDwgMakerCall> own = Draw();
    EXPECT_EQ(Texts(own, QStringLiteral("Гравийно-песчаная смесь")).size(), 1u);
    EXPECT_TRUE(Texts(own, QStringLiteral("Бетон B75")).empty());
    EXPECT_TRUE(Hatched(own, -Pi / 4).empty());
    int fillers = 0;
    for (const auto* c : Named(own, "HatchFromFile"))
        fillers += Has(PointsOf(*c, 2), Xm, Y0 + (2 * r + t) * S);
    EXPECT_EQ(fillers, 1);
    for (const auto* c : Named(own, "HatchFromFile"))
        EXPECT_TRUE(c->Text.endsWith(QStringLiteral("/AR-CONC.qfat")));

    Make(roundguids::RoundCulvertConstruction, 1, 2, 1.0);
    own = Draw();
    EXPECT_EQ(Texts(own, QStringLiteral("Бетон B75")).size(), 1u);
    EXPECT_EQ(Hatched(own, -Pi / 4).size(), 1u);
}

// The blocks under the lines of the normal kind are drawn as wide as the blocks listed under the
// sections, one line's spacing (ФБ100 1.54 m, ФБ150 2.22 m), centred under their lines so that they
// meet. The left block lies under the link, the right under the head link, the centre line's halves
// under each.
TEST_F(StandardCrossSectionTest, NormalBlocksByDiameter) {
    struct TCase {
        double D, Half, Shift;
    };
    for (const TCase& c : {TCase{1.0, 0.77, 0}, TCase{1.5, 1.11, 0}}) {
        SCOPED_TRACE(c.D);
        Make(roundguids::RoundCulvertConstruction, 1, 3, c.D);
        const std::vector<TDwgMakerCall> own = Draw();
        const auto closed = Boxes(own, true), open = Boxes(own, false);
        const double x1 = Axis(1, 3), x2 = Axis(2, 3), x3 = Axis(3, 3);
        EXPECT_TRUE(HasBox(closed, x1 - (c.Half + c.Shift) * S, x1 + (c.Half - c.Shift) * S,
                           Y0 - (t + 0.01) * S, Y0 - (t + 0.21) * S));
        EXPECT_TRUE(HasBox(closed, x3 - (c.Half - c.Shift) * S, x3 + (c.Half + c.Shift) * S,
                           Y0 - (w + 0.02) * S, Y0 - (w + 0.22) * S));
        EXPECT_TRUE(HasBox(open, x2 - c.Half * S, x2, Y0 - (t + 0.01) * S, Y0 - (t + 0.21) * S));
        EXPECT_TRUE(HasBox(open, x2, x2 + c.Half * S, Y0 - (w + 0.02) * S, Y0 - (w + 0.22) * S));
    }
}

// The railway kind: two 0.7 m strips under each head link, each (Bh − 0.02·(n − 1))/n long, halves on
// the centre line; the raised head's centre line shows the radii of the mouth and of the link.
TEST_F(StandardCrossSectionTest, RailwayStripsAndTheRaisedCentreLine) {
    Make(roundguids::RoundCulvertConstructionRailway, 1, 3, 1.0);
    ASSERT_EQ(V->InletHeadType(), 1);
    const std::vector<TDwgMakerCall> own = Draw();
    const double b = (Bh - 0.04) / 3;
    std::vector<double> widths;
    for (const auto& p : Hatched(own, Pi / 4)) {
        const std::vector<double> e = Extent(p);
        if (p.size() == 4 && std::fabs(e[2] - e[3] - 0.7 * S) < 1e-6)
            widths.push_back(e[1] - e[0]);
    }
    std::sort(widths.begin(), widths.end());
    ASSERT_EQ(widths.size(), 4u);
    EXPECT_NEAR(widths[0], b * S / 2, 1e-6);
    EXPECT_NEAR(widths[1], b * S / 2, 1e-6);
    EXPECT_NEAR(widths[2], b * S, 1e-6);
    EXPECT_NEAR(widths[3], b * S, 1e-6);

    const double xc = Axis(2, 3);
    bool halfMouth = false;
    for (const auto* c : Named(own, "Arc"))
        halfMouth |= c->Args[0] == xc && c->Args[3] == -90 && c->Args[4] == 90;
    EXPECT_TRUE(halfMouth);
    const auto mouth = Texts(own, QString::number(Round(E * 500)));
    ASSERT_EQ(mouth.size(), 1u);
    EXPECT_EQ(mouth[0]->Args[4], 30);
    const auto radius = Texts(own, QString::number(Round(r * 1000)));
    ASSERT_EQ(radius.size(), 1u);
    EXPECT_EQ(radius[0]->Args[4], -30);
    // No 1:1 footing.
    EXPECT_TRUE(Texts(own, QStringLiteral("1:1")).empty());
}

// The numbers of the rings too small to hold them at 1:100. The last head link's two diameters cross at
// its axis: the bore's number is written at the crossing 1 mm over the falling line, where it has no room
// (no fonts: "1000" is 4h = 10 long, its far top corner √(5² + (1 + h)²) = 6.1 from the centre of a bore of
// r·S = 5), to be led out of the ring over the rising line; so the mouth's number goes out along the rising
// line, drawn on past the ring, beyond (E/2 + w)·S + 1, and under that line, its base line's middle h + 1
// under it (its top 1 mm under the line).
// The raised centre line's radius number moves in along its half line until its far corner, 1 + h off
// the line, keeps 0.3 mm inside the bore (1:100, D 1.0: r·S = 5, so its middle stands
// √(4.7² − (1 + h)²) − width/2 from the axis, less than half the radius).
TEST_F(StandardCrossSectionTest, SmallRingsNumbersKeepOffTheirWalls) {
    const double c30 = std::sqrt(3.0) / 2, s30 = 0.5;
    {
        Make(roundguids::RoundCulvertConstruction, 1, 2, 1.0);
        const std::vector<TDwgMakerCall> own = Draw();
        const double xc = Axis(2, 2), yc = Y0 + E / 2 * S;
        const TDwgMakerCall* mouth = nullptr;
        const TDwgMakerCall* bore = nullptr;
        for (const TDwgMakerCall& c : own)
            if (Is(c, "TextEx") && c.Args[1] > Xm + 1e-6) {
                if (c.Text == QString::number(Round(E * 1000)) && c.Args[4] == 30)
                    mouth = &c;
                if (c.Text == QString::number(Round(D * 1000)) && c.Args[4] == -30)
                    bore = &c;
            }
        ASSERT_NE(mouth, nullptr);
        ASSERT_NE(bore, nullptr);
        // The mouth's number: h + 1 under the rising line through the head's centre, beyond the ring.
        const double h = Maker->TextHeight;
        ASSERT_NEAR(h, 2.5, 1e-9);
        const double along = (mouth->Args[1] - xc) * c30 + (mouth->Args[2] - yc) * s30;
        const double across = -(mouth->Args[1] - xc) * s30 + (mouth->Args[2] - yc) * c30;
        EXPECT_NEAR(across, -(1 + h), 1e-9);
        EXPECT_GT(along, (E / 2 + w) * S + 1);
        // The line drawn on from the dimension's upper end along 30° under it.
        bool drawnOn = false;
        for (const auto* c : Named(own, "Line")) {
            const double dx = c->Args[2] - c->Args[0], dy = c->Args[3] - c->Args[1];
            drawnOn |= std::fabs(c->Args[0] - (xc + c30 * E * S / 2)) < 1e-9 &&
                       std::fabs(c->Args[1] - (yc + s30 * E * S / 2)) < 1e-9 && std::fabs(dy - dx * s30 / c30) < 1e-9 &&
                       std::hypot(dx, dy) > along - E * S / 2;
        }
        EXPECT_TRUE(drawnOn);
        EXPECT_NEAR(bore->Args[1], xc + s30, 1e-9);
        EXPECT_NEAR(bore->Args[2], Y0 + r * S + c30, 1e-9);
    }
    {
        Make(roundguids::RoundCulvertConstructionRailway, 1, 3, 1.0);
        const std::vector<TDwgMakerCall> own = Draw();
        const double xc = Axis(2, 3), yc = Y0 + r * S, h = Maker->TextHeight;
        const auto radius = Texts(own, QString::number(Round(r * 1000)));
        ASSERT_EQ(radius.size(), 1u);
        const double width = culvertsheet::MeasuredTextWidth(*Maker, radius[0]->Text);
        const double middle = std::sqrt(4.7 * 4.7 - (1 + h) * (1 + h)) - width / 2;
        ASSERT_LT(middle, r * S / 2);
        EXPECT_NEAR(radius[0]->Args[1], xc - c30 * middle + s30, 1e-9);
        EXPECT_NEAR(radius[0]->Args[2], yc + s30 * middle + c30, 1e-9);
    }
}

// The ring numbers at 1:100 (no fonts: a number is h = 2.5 long a figure), railway kind, three lines of
// 1.5 m under raised heads (its mouth E > D): the view's finished entities. A number that stands clear in its
// ring stays there, and the ring's axis is interrupted under it.
// - The left link's "1500" (10 long) keeps its place, the middle of its base line 1 mm over the ring's
//   centre (X1, Y0 + r·S + 1) at 30°: its far top corner, 5.5 along the line and 0.866 + 2.5 off it, is
//   6.45 from the centre, inside the bore of 7.5 by more than 0.3.
// - The centre line's mouth radius Round(E·500) (7.5 long) from the mouth's centre out at 30°: asked at
//   the half line's middle, 1 mm up, its far top corner stands outside the link's bore (r·S 7.5, its
//   centre (E/2 − r)·S lower); it stands on its half line, its middle between the mouth's centre and the
//   mouth, as far over the line as asked (cos 30° square to it) or on the line's other side, h + 2 lower,
//   every corner 0.3 inside the bore.
// Neither box is crossed by a piece of its line's axis, and the axis goes on above and below each.
TEST_F(StandardCrossSectionTest, RingNumbersStandInTheirRingsOverAnInterruptedAxis) {
    Make(roundguids::RoundCulvertConstructionRailway, 3, 3, 1.5, 1);
    ASSERT_GT(E, D + 0.1);
    const QString boreNumber = QString::number(Round(D * 1000)), mouthNumber = QString::number(Round(E * 500));
    const int32_t first = Maker->Block->Entities().Count();
    Draw();
    const double h = Maker->TextHeight, deg = std::numbers::pi / 180, c30 = std::sqrt(3.0) / 2, s30 = 0.5;
    // A text's corners: its base line's start and end, and the same h higher, square to it.
    auto corners = [&](const TDwgText& t) {
        const TCadPos a = t.BaseLineStart();
        const double u = t.GetWidth(), c = std::cos(t.Rotation()), s = std::sin(t.Rotation());
        return std::vector<TCadPos>{{a.X, a.Y}, {a.X + u * c, a.Y + u * s}, {a.X + u * c - h * s, a.Y + u * s + h * c},
                                    {a.X - h * s, a.Y + h * c}};
    };
    // Whether the segment P–Q passes through the text's box (sampled every 0.01 mm).
    auto crosses = [&](const TDwgText& t, const TCadPos& p, const TCadPos& q) {
        const TCadPos a = t.BaseLineStart();
        const double c = std::cos(t.Rotation()), s = std::sin(t.Rotation());
        const int steps = int(std::ceil(std::hypot(q.X - p.X, q.Y - p.Y) / 0.01)) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double x = p.X + (q.X - p.X) * i / steps - a.X, y = p.Y + (q.Y - p.Y) * i / steps - a.Y;
            const double u = x * c + y * s, v = -x * s + y * c;
            if (u > 0 && u < t.GetWidth() && v > 0 && v < h)
                return true;
        }
        return false;
    };
    const TDwgText* left = nullptr;
    const TDwgText* mouth = nullptr;
    std::vector<const TDwgLine*> uprights;
    for (int32_t i = first; i < Maker->Block->Entities().Count(); ++i) {
        TEntity* e = Maker->Block->Entities().GetEntity(i);
        if (auto* t = dynamic_cast<const TDwgText*>(e)) {
            if (t->Text() == boreNumber && std::fabs(t->Rotation() / deg - 30) < 1e-9 &&
                t->BaseLineStart().X < Axis(1, 3))
                left = t;
            if (t->Text() == mouthNumber)
                mouth = t;
        } else if (auto* l = dynamic_cast<const TDwgLine*>(e);
                   l && std::fabs(l->StartPoint().X - l->EndPoint().X) < 1e-9) {
            uprights.push_back(l);
        }
    }
    ASSERT_NE(left, nullptr);
    ASSERT_NE(mouth, nullptr);
    struct TRing {
        const TDwgText* Number;
        double Axis;
    };
    for (const TRing& ring : {TRing{left, Axis(1, 3)}, TRing{mouth, Axis(2, 3)}}) {
        SCOPED_TRACE(ring.Number->Text().toStdString());
        const TCadPos bore{ring.Axis, Y0 + r * S};
        for (const TCadPos& p : corners(*ring.Number))
            EXPECT_LT(std::hypot(p.X - bore.X, p.Y - bore.Y), r * S - 0.3);
        double top = -1e300, bottom = 1e300;
        for (const TCadPos& p : corners(*ring.Number)) {
            top = std::max(top, p.Y);
            bottom = std::min(bottom, p.Y);
        }
        bool above = false, below = false;
        for (const TDwgLine* l : uprights) {
            if (std::fabs(l->StartPoint().X - ring.Axis) > 1e-9)
                continue;
            const TCadPos p{l->StartPoint().X, l->StartPoint().Y}, q{l->EndPoint().X, l->EndPoint().Y};
            EXPECT_FALSE(crosses(*ring.Number, p, q)) << p.Y << ".." << q.Y;
            above |= std::max(p.Y, q.Y) > top;
            below |= std::min(p.Y, q.Y) < bottom;
        }
        EXPECT_TRUE(above);
        EXPECT_TRUE(below);
    }
    // The left number's middle where it was asked for.
    const TCadPos start = left->BaseLineStart();
    EXPECT_NEAR(start.X + left->GetWidth() / 2 * c30, Axis(1, 3), 1e-6);
    EXPECT_NEAR(start.Y + left->GetWidth() / 2 * s30, Y0 + r * S + 1, 1e-6);
    // The mouth's number on its half line, over it or under it.
    EXPECT_NEAR(mouth->Rotation() / deg, 30, 1e-9);
    const TCadPos centre{Axis(2, 3), Y0 + E / 2 * S}, m = mouth->BaseLineStart();
    const double along = (m.X - centre.X) * c30 + (m.Y - centre.Y) * s30 + mouth->GetWidth() / 2;
    const double across = -(m.X - centre.X) * s30 + (m.Y - centre.Y) * c30;
    EXPECT_GE(along, 0);
    EXPECT_LE(along, E / 2 * S);
    EXPECT_TRUE(std::fabs(across - c30) < 1e-6 || std::fabs(across - (c30 - h - 2)) < 1e-6) << across;
}

// The footing depth M = max(frost + 0.25, FootingDepth), every kind's: the frame is lowered by it; every kind's frame is 15 mm wider, out to the right ground line's start.
TEST_F(StandardCrossSectionTest, FrameTakesTheFootingDepth) {
    struct TCase {
        QUuid Guid;
        double Frost, M;
    };
    for (const TCase& c : {TCase{roundguids::RoundCulvertConstruction, 1.6, 1.85},
                           TCase{roundguids::RoundCulvertConstruction, 1.0, 1.5},
                           TCase{roundguids::RoundCulvertConstructionRailway, 1.6, 1.85},
                           TCase{roundguids::RoundCulvertConstructionRailway, 1.0, 1.5},
                           TCase{roundguids::RoundCulvertConstruction2175, 1.0, 1.5}}) {
        SCOPED_TRACE(c.Frost);
        Make(c.Guid, 1, 1, 1.0);
        ASSERT_NEAR(FD, 1.5, 1e-12);
        Culvert->SetFrostZone(c.Frost);
        TCadFrame rect{};
        Draw(rect);
        EXPECT_NEAR(rect.Bottom, Base.Bottom - c.M * S, 1e-9);
        // The right ground line starts 15 mm right of the base frame: the normal and 2175 kinds widen
        // the frame by as much themselves, and the railway kind's frame goes out to hold the line too.
        EXPECT_NEAR(rect.Right, Base.Right + 15, 1e-9);
        EXPECT_EQ(rect.Left, Base.Left);
        EXPECT_EQ(rect.Top, Base.Top);
    }
}

// Both "1:1" texts of the head footing stand beside their sides, out of the footing with their letters half
// a millimetre off the side, their middles no further along the side from its middle than keeps the whole
// text beside it (they slide so far to clear the lines drawn there): the rising side's at 45°, its letters
// rising towards the side, its base line h + 0.5 off it (out is right and down); the falling side's at −45°,
// its letters rising away from the side, its base line 0.5 off it (out is right and up).
TEST_F(StandardCrossSectionTest, BothSlopeTextsOfTheFootingStandOutsideTheirSides) {
    for (const int32_t basis : {1, 3}) {
        SCOPED_TRACE(basis);
        Make(roundguids::RoundCulvertConstruction, basis, 2, 1.0);
        Culvert->SetFrostZone(1.6);
        const std::vector<TDwgMakerCall> own = Draw();
        // The footing: bottom from the centre line, the 1:1 side, the side to the top corner, the top.
        std::vector<TCadPos> footing;
        for (const auto* c : Named(own, "Polyline")) {
            const std::vector<TCadPos> p = PointsOf(*c, 2);
            if (p.size() == 5 && p[0].X == Xm && std::fabs(p[0].Y - (Y0 - 1.85 * S)) < 1e-9)
                footing = p;
        }
        ASSERT_EQ(footing.size(), 5u);
        EXPECT_NEAR(footing[2].X - footing[1].X, footing[2].Y - footing[1].Y, 1e-9); // 1:1
        const auto texts = Texts(own, QStringLiteral("1:1"));
        ASSERT_EQ(texts.size(), 2u);
        const double h = Maker->TextHeight;
        struct TSide {
            TCadPos A, B;
            double Angle;
        };
        for (const TSide& side : {TSide{footing[1], footing[2], 45}, TSide{footing[2], footing[3], -45}}) {
            const auto* text = texts[side.Angle > 0 ? 0 : 1];
            EXPECT_EQ(text->Args[0], 1);
            EXPECT_EQ(text->Args[4], side.Angle);
            const TCadPos mid{(side.A.X + side.B.X) / 2, (side.A.Y + side.B.Y) / 2};
            const double dx = text->Args[1] - mid.X, dy = text->Args[2] - mid.Y;
            const double length = std::hypot(side.B.X - side.A.X, side.B.Y - side.A.Y);
            const TCadPos along{(side.B.X - side.A.X) / length, (side.B.Y - side.A.Y) / length};
            // Both sides run up from A to B: square to the side to its right is down beside the rising side,
            // up beside the falling one.
            const TCadPos out{along.Y, -along.X};
            // The falling side leans a little off 45° (its top corner is the footing's top width), and a text
            // slides along its own 45°: a slide of 2 mm takes it a few hundredths nearer the side or further.
            EXPECT_NEAR(dx * out.X + dy * out.Y, (side.Angle > 0 ? h : 0) + 0.5, 0.05);
            const double width = culvertsheet::MeasuredTextWidth(*Maker, QStringLiteral("1:1"));
            EXPECT_LE(std::fabs(dx * along.X + dy * along.Y), std::max(0.0, (length - width) / 2) + 1e-9);
            // ... which is away from the footing's inside.
            const TCadPos inside{(Xm + side.A.X) / 2, (footing[0].Y + footing[4].Y) / 2};
            EXPECT_GT(dx * (mid.X - inside.X) + dy * (mid.Y - inside.Y), 0);
        }
    }
}

} // namespace

namespace {

// Every kind, foundation, line count, diameter and inlet head the library offers draws whole.
TEST_F(StandardCrossSectionTest, EveryOfferedPipeDraws) {
    int drawn = 0;
    for (const QUuid& guid :
         {roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstructionRailway,
          roundguids::RoundCulvertConstruction2175}) {
        auto* construction = dynamic_cast<TStdTestConstruction*>(Project.Library->FindChild(guid));
        ASSERT_NE(construction, nullptr);
        for (const QString& basisText : construction->GetBasisTypes(0, 0, 5.0, false))
            for (const int32_t n : {1, 2, 3})
                for (const double d :
                     construction->GetHoleHeights(n, 0, 1.0 * n, 5.0, StrToBasisType(basisText), 0, false))
                    for (const QString& head :
                         construction->GetHeadTypes(n, 0, d, 1.0 * n, 0, true, 0, false)) {
                        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5")
                                         .arg(guid.toString())
                                         .arg(basisText)
                                         .arg(n)
                                         .arg(d)
                                         .arg(head)
                                         .toStdString());
                        const int32_t basis = StrToBasisType(basisText);
                        Make(guid, basis, n, d, StrToHeadType(head));
                        TCadFrame rect{};
                        EXPECT_NO_THROW(Draw(rect));
                        EXPECT_LT(rect.Bottom, Base.Bottom);
                        ++drawn;
                    }
    }
    EXPECT_GT(drawn, 50);
}

} // namespace

namespace {

// A text interrupts the lines of its view that run through its box grown by the gap, as a drawing does where
// a text is written across its lines. A drawing without fonts measures "AAAA" 2.5 high as 10 wide: written
// from (0, 0) its box grown by 0.3 is [-0.3, -0.3, 10.3, 2.8]. Through it: a level line at 1 from -5 to 20,
// kept from -5 to -0.3 and drawn on from 10.3 to 20; an upright line at 4 from -5 up to 1, kept from -5 to
// -0.3; a line 0.1 long inside it, left as it is. A line at 3, above the box, and one drawn before the view
// are left too.
TEST(SlopeTextLines, ATextInterruptsTheViewsLinesThatRunThroughItsBox) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgLine* before = maker.Line(-5, 1.5, 20, 1.5);
    const int32_t first = maker.Block->Entities().Count();
    TDwgLine* level = maker.Line(-5, 1, 20, 1);
    TDwgLine* upright = maker.Line(4, -5, 4, 1);
    TDwgLine* inside = maker.Line(5, 1.2, 5.1, 1.2);
    TDwgLine* above = maker.Line(-5, 3, 20, 3);
    const TDwgText* text = maker.TextEx(0, QStringLiteral("AAAA"), 0, 0, 2.5, 0, 1, 0);
    const int32_t drawn = maker.Block->Entities().Count();
    culvertsheet::BreakLinesUnderText(maker, first, *text);
    ASSERT_EQ(maker.Block->Entities().Count(), drawn + 1);
    const auto* rest = dynamic_cast<const TDwgLine*>(maker.Block->Entities().GetEntity(drawn));
    ASSERT_NE(rest, nullptr);
    EXPECT_NEAR(level->StartPoint().X, -5, 1e-9);
    EXPECT_NEAR(level->EndPoint().X, -0.3, 1e-9);
    EXPECT_NEAR(rest->StartPoint().X, 10.3, 1e-9);
    EXPECT_NEAR(rest->StartPoint().Y, 1, 1e-9);
    EXPECT_NEAR(rest->EndPoint().X, 20, 1e-9);
    EXPECT_NEAR(upright->StartPoint().Y, -5, 1e-9);
    EXPECT_NEAR(upright->EndPoint().Y, -0.3, 1e-9);
    EXPECT_NEAR(inside->StartPoint().X, 5, 1e-9);
    EXPECT_NEAR(inside->EndPoint().X, 5.1, 1e-9);
    EXPECT_NEAR(above->EndPoint().X, 20, 1e-9);
    EXPECT_NEAR(before->StartPoint().X, -5, 1e-9);
    EXPECT_NEAR(before->EndPoint().X, 20, 1e-9);
}

// A ring's diameter number "1400" (10 wide, 2.5 high without fonts) at 30° through the centre (0, 0), asked
// for where the round sections write it, half the radius out along the line less 0.5 across x and up y:
// its middle u = R/2 − 0.183 along the line and v = (0.5 + 0.5·√3)/2 = 0.683 over it. Its far top corner must
// keep 0.1 inside the circle: u ≤ √((R − 0.1)² − (v + 2.5)²) − 5.
// - R 7 (1.4 m at 1:100): u 3.317 comes in to √(6.9² − 3.183²) − 5 = 1.122, the middle at
//   1.122·(cos 30°, sin 30°) + 0.683·(−sin 30°, cos 30°) = (0.630, 1.152);
// - R 6 (1.2 m): at 0.683 no place fits (−0.032), at 0.55 over the line √(5.9² − 3.05²) − 5 = 0.0505, the
//   middle at (−0.231, 0.502);
// - R 5 (1.0 m): no place fits even at 0.55 (−1.17): nothing is written.
// The axis, upright through the centre from −10 to 10 and drawn before the number, is interrupted where it
// runs through the number's box grown by 0.3, from (v − 0.3)/cos 30° to (v + 2.8)/cos 30° up.
TEST(RingNumbers, ANumberStaysInsideItsRingAndInterruptsTheAxisUnderIt) {
    struct TCase {
        double Radius;
        bool Written;
        double X, Y, Across;
    };
    const TCase cases[] = {{7, true, 0.630, 1.152, 0.683}, {6, true, -0.231, 0.502, 0.55}, {5, false, 0, 0, 0}};
    const double c30 = std::cos(std::numbers::pi / 6), s30 = std::sin(std::numbers::pi / 6);
    int32_t ran = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Radius);
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        const int32_t first = maker.Block->Entities().Count();
        TDwgLine* axis = maker.Line(0, -10, 0, 10);
        const TCadPos at{c30 * c.Radius / 2 - 0.5, s30 * c.Radius / 2 + 0.5};
        const int32_t drawn = maker.Block->Entities().Count();
        const TDwgText* text =
            roundsheet::RingNumberInside(maker, first, QStringLiteral("1400"), {0, 0}, c.Radius, 30, at);
        ++ran;
        if (!c.Written) {
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(maker.Block->Entities().Count(), drawn);
            EXPECT_NEAR(axis->EndPoint().Y, 10, 1e-9);
            continue;
        }
        ASSERT_NE(text, nullptr);
        const TCadPos start = text->BaseLineStart();
        EXPECT_NEAR(start.X + 5 * c30, c.X, 0.001);
        EXPECT_NEAR(start.Y + 5 * s30, c.Y, 0.001);
        EXPECT_NEAR(text->Rotation() * 180 / std::numbers::pi, 30, 1e-9);
        ASSERT_EQ(maker.Block->Entities().Count(), drawn + 2);
        const auto* rest = dynamic_cast<const TDwgLine*>(maker.Block->Entities().GetEntity(drawn + 1));
        ASSERT_NE(rest, nullptr);
        EXPECT_NEAR(axis->StartPoint().Y, -10, 1e-9);
        EXPECT_NEAR(axis->EndPoint().Y, (c.Across - 0.3) / c30, 0.001);
        EXPECT_NEAR(rest->StartPoint().Y, (c.Across + 2.8) / c30, 0.001);
        EXPECT_NEAR(rest->EndPoint().Y, 10, 1e-9);
    }
    EXPECT_EQ(ran, 3);
}

} // namespace

// The precast foundation the cross-section draws against the blocks listed and the works printed, on the
// normal and 2175 kinds (type 1), one line and three: the blocks drawn 0.2 m deep below the tray (at the
// link's level left of the centre line, the head link's right of it) span n blocks, each as wide as the
// block ФБ of the diameter is listed (ФБ100 1.54 m, ФБ125 1.88 m, ФБ150 2.22 m, ФБ200 2.90 m); the block
// specification lists those blocks, and the works' precast foundation under the links (column 4) holds
// the drawn width × 0.2 m × the blocks' length. Sections 3.0, 3.0, 4.01 and 5.01 m: a 3.0 m block under
// each 3.0 m section, 2.0 + 2.01 m under the 4.01 m one, 3.0 + 2.01 m under the 5.01 m one, so a line
// lists one .200, two .201 and three .300 blocks, 15.02 m.
namespace foundationdrawn {

// What the sheet draws and the tables print for one pipe.
struct TMeasured {
    std::vector<double> Widths; // each drawn block (halves at the centre line joined), metres
    std::vector<double> Depths; // each drawn block's depth, metres
    QString Listed;             // the marks of the ФБ blocks listed, "mark x count" joined by ", "
    double ListedConcrete = 0;  // their concrete
    double PrintedConcrete = 0; // the works' precast foundation under the links
    double PrintedHeads = 0;    // the works' precast foundation under the heads, the next column
};

// The faults of Measured against n blocks Width wide (hand values) of mark Mark, 15.02 m long a line.
std::vector<std::string> Faults(const TMeasured& m, int32_t n, double width, const QString& mark) {
    std::vector<std::string> faults;
    auto say = [&](const std::string& what, double drawn, double expected) {
        faults.push_back(what + ": " + std::to_string(drawn) + " where " + std::to_string(expected));
    };
    if (m.Widths.size() != size_t(n))
        say("blocks drawn", double(m.Widths.size()), n);
    for (const double w : m.Widths)
        if (std::fabs(w - width) > 0.005)
            say("block drawn wide", w, width);
    for (const double d : m.Depths)
        if (std::fabs(d - 0.2) > 0.005)
            say("block drawn deep", d, 0.2);
    const QString expected = QStringLiteral("%1.200 x %2, %1.201 x %3, %1.300 x %4").arg(mark).arg(n).arg(2 * n).arg(3 * n);
    if (m.Listed != expected)
        faults.push_back("blocks listed: " + m.Listed.toStdString() + " where " + expected.toStdString());
    const double concrete = n * width * 0.2 * 15.02;
    if (std::fabs(m.ListedConcrete - concrete) > 0.01 * n)
        say("concrete listed", m.ListedConcrete, concrete);
    if (std::fabs(m.PrintedConcrete - concrete) > 0.01 * n)
        say("precast foundation printed", m.PrintedConcrete, concrete);
    return faults;
}

} // namespace foundationdrawn

TEST_F(StandardCrossSectionTest, TheFoundationDrawnIsTheBlocksListedAndPrinted) {
    using namespace foundationdrawn;
    struct TCase {
        double D, Width;
        const char* Mark;
    };
    const TCase cases[] = {{1.0, 1.54, "ФБ100"}, {1.25, 1.88, "ФБ125"}, {1.5, 2.22, "ФБ150"}, {2.0, 2.90, "ФБ200"}};
    int32_t checked = 0;
    TMeasured faulty;
    for (const QUuid& guid : {roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstruction2175})
        for (const TCase& c : cases)
            for (const int32_t n : {1, 3}) {
                SCOPED_TRACE(guid.toString().toStdString() + " D " + std::to_string(c.D) + " n " +
                             std::to_string(n));
                Make(guid, 1, n, c.D);
                if (::testing::Test::HasFatalFailure())
                    return;
                V->ForceSegments({{3.0, 2, 0}, {4.01, 1, 0}, {5.01, 1, 0}});
                V->PitVolume = 10.0;
                const std::vector<TDwgMakerCall> own = Draw();
                // The blocks: closed or open four-point outlines 0.2 m deep below the tray; an open
                // one is half a block, joined with the other half across the centre line.
                TMeasured m;
                double halves = 0;
                for (const bool closed : {true, false})
                    for (const auto& b : Boxes(own, closed)) {
                        if (std::fabs(b[2] - b[3] - 0.2 * S) > 0.05 || b[2] > Y0)
                            continue;
                        if (closed) {
                            m.Widths.push_back((b[1] - b[0]) / S);
                        } else if (halves > 0) {
                            m.Widths.push_back(halves + (b[1] - b[0]) / S);
                            halves = 0;
                        } else {
                            halves = (b[1] - b[0]) / S;
                            continue;
                        }
                        m.Depths.push_back((b[2] - b[3]) / S);
                    }
                const auto spec = Specification();
                QByteArray record(spec->RecSize(), '\0');
                QStringList listed;
                for (int32_t i = 0; i < spec->RowCount(); ++i) {
                    spec->GetRecord(i, record.data());
                    const QString mark =
                        CharFieldToStr(reinterpret_cast<const uint8_t*>(record.constData()) + 4, 15).trimmed();
                    if (!mark.startsWith(QStringLiteral("ФБ")) || mark.startsWith(QStringLiteral("ФБО")))
                        continue;
                    const int32_t count = qFromLittleEndian<int32_t>(record.constData() + 69);
                    listed << QStringLiteral("%1 x %2").arg(mark).arg(count);
                    m.ListedConcrete += qFromLittleEndian<double>(record.constData() + 4 + 45) * count;
                }
                m.Listed = listed.join(QStringLiteral(", "));
                const std::vector<double> works = WorksRow(31);
                ASSERT_EQ(works.size(), 31u);
                m.PrintedConcrete = works[3];
                m.PrintedHeads = works[4];
                const auto faults = Faults(m, n, c.Width, QString::fromUtf8(c.Mark));
                for (const std::string& f : faults)
                    ADD_FAILURE() << f;
                ++checked;
                if (c.D == 1.25 && n == 3)
                    faulty = m;
            }
    EXPECT_EQ(checked, 16);
    // Hand-made faults: a block drawn 5 cm narrower, one block left undrawn, the works reading the head
    // foundation's column, a block of another diameter listed.
    ASSERT_EQ(faulty.Widths.size(), 3u);
    ASSERT_TRUE(Faults(faulty, 3, 1.88, QStringLiteral("ФБ125")).empty());
    TMeasured narrow = faulty;
    narrow.Widths[1] -= 0.05;
    EXPECT_FALSE(Faults(narrow, 3, 1.88, QStringLiteral("ФБ125")).empty());
    TMeasured missing = faulty;
    missing.Widths.pop_back();
    EXPECT_FALSE(Faults(missing, 3, 1.88, QStringLiteral("ФБ125")).empty());
    TMeasured column = faulty;
    ASSERT_GT(column.PrintedHeads, 0);
    column.PrintedConcrete = column.PrintedHeads;
    EXPECT_FALSE(Faults(column, 3, 1.88, QStringLiteral("ФБ125")).empty());
    EXPECT_FALSE(Faults(faulty, 3, 1.54, QStringLiteral("ФБ100")).empty());
}

// The railway kind's precast head foundation (type 1) drawn against the blocks listed and the works
// printed, one line and three. The cross-section draws the head's half of the structure, right of the
// centre line (a block there stands for itself and its mirror, a half block on the centre line for a whole
// one): two courses of blocks 0.7 m thick under the head links, the lower 0.02 m under the upper, n blocks
// a course, each (Bh − 0.02 (n − 1)) / n wide: Bh = n s + 0.3 with s 1.54, 1.88, 2.22 and 2.90 m
// for D 1.0, 1.25, 1.5 and 2.0 (one line: 1.84, 2.18, 2.52, 3.20 m; three: 1.62667, 1.96667, 2.30667,
// 2.98667 m; two 1.25 m lines: Bh 4.06, 2.02 m). The blocks of a course lie side by side 0.02 m apart
// across Bh, none over another: the course spans [−Bh/2, Bh/2] about the centre line. The long
// section draws both courses as long as the head link, 1.7 m. Both heads together
// list ФБО<D>.<n> × 4n, each as wide as a block drawn, 0.7 m thick and 1.7 m long, and the works' precast
// head foundation (column 5) holds their concrete: one 1.5 m line 4 × 2.52 × 0.7 × 1.7 = 11.9952 m³.
namespace railheads {

struct TMeasured {
    std::vector<double> Tops;           // each course's top below the tray, metres
    std::vector<std::vector<double>> Widths; // each course's blocks (a half on the centre line doubled)
    // Each course's blocks as drawn, (left, right) in metres right of the centre line, a block wholly
    // right of it with its mirror on the left, a half on it doubled.
    std::vector<std::vector<std::pair<double, double>>> Spans;
    std::vector<double> Depths;         // each block's depth
    QString Mark;                       // the ФБО block listed
    int32_t Count = 0;
    std::vector<double> Sizes;          // its size text, metres
    double ListedConcrete = 0;          // its concrete times its count
    double PrintedConcrete = 0;         // the works' precast head foundation
    double PrintedLinks = 0;            // the works' precast foundation under the links, the column before
};

// The faults of Measured against n blocks Width wide a course, of mark Mark, across a head Bh wide.
std::vector<std::string> Faults(const TMeasured& m, int32_t n, double width, const QString& mark, double bh) {
    std::vector<std::string> faults;
    auto say = [&](const std::string& what, double found, double expected) {
        faults.push_back(what + ": " + std::to_string(found) + " where " + std::to_string(expected));
    };
    for (std::vector<std::pair<double, double>> course : m.Spans) {
        std::sort(course.begin(), course.end());
        if (course.empty())
            continue;
        if (std::fabs(course.front().first + bh / 2) > 0.005)
            say("course's left edge", course.front().first, -bh / 2);
        if (std::fabs(course.back().second - bh / 2) > 0.005)
            say("course's right edge", course.back().second, bh / 2);
        for (size_t k = 1; k < course.size(); ++k)
            if (std::fabs(course[k].first - course[k - 1].second - 0.02) > 0.005)
                say("gap between neighbouring blocks", course[k].first - course[k - 1].second, 0.02);
    }
    if (m.Widths.size() != 2)
        say("courses drawn", double(m.Widths.size()), 2);
    else if (std::fabs(m.Tops[1] - m.Tops[0] - 0.72) > 0.005)
        say("lower course's top below the upper's", m.Tops[1] - m.Tops[0], 0.72);
    for (const auto& course : m.Widths) {
        if (course.size() != size_t(n))
            say("blocks drawn in a course", double(course.size()), n);
        for (const double w : course)
            if (std::fabs(w - width) > 0.005)
                say("block drawn wide", w, width);
    }
    for (const double d : m.Depths)
        if (std::fabs(d - 0.7) > 0.005)
            say("block drawn deep", d, 0.7);
    if (m.Mark != mark || m.Count != 4 * n)
        faults.push_back("listed " + m.Mark.toStdString() + " x " + std::to_string(m.Count) + " where " +
                         mark.toStdString() + " x " + std::to_string(4 * n));
    const std::vector<double> sizes{width, 0.7, 1.7};
    if (m.Sizes.size() != 3)
        say("sizes listed", double(m.Sizes.size()), 3);
    else
        for (size_t k = 0; k < 3; ++k)
            if (std::fabs(m.Sizes[k] - sizes[k]) > 0.005)
                say("size listed", m.Sizes[k], sizes[k]);
    const double concrete = 4 * n * width * 0.7 * 1.7;
    if (std::fabs(m.ListedConcrete - concrete) > 0.03 * n)
        say("concrete listed", m.ListedConcrete, concrete);
    if (std::fabs(m.PrintedConcrete - m.ListedConcrete) > 0.002 * 4 * n)
        say("precast head foundation printed", m.PrintedConcrete, m.ListedConcrete);
    return faults;
}

} // namespace railheads

TEST_F(StandardCrossSectionTest, TheRailwayHeadFoundationDrawnIsTheBlocksListedAndPrinted) {
    using namespace railheads;
    struct TCase {
        double D;
        int32_t N;
        double Width, Bh;
        const char* Mark;
    };
    const TCase cases[] = {{1.0, 1, 1.84, 1.84, "ФБО100.1"},     {1.0, 3, 1.62667, 4.92, "ФБО100.3"},
                           {1.25, 1, 2.18, 2.18, "ФБО125.1"},    {1.25, 3, 1.96667, 5.94, "ФБО125.3"},
                           {1.25, 2, 2.02, 4.06, "ФБО125.2"},    {1.5, 1, 2.52, 2.52, "ФБО150.1"},
                           {1.5, 3, 2.30667, 6.96, "ФБО150.3"},  {2.0, 1, 3.20, 3.20, "ФБО200.1"},
                           {2.0, 3, 2.98667, 9.0, "ФБО200.3"}};
    int32_t checked = 0;
    TMeasured faulty, three;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Mark));
        Make(roundguids::RoundCulvertConstructionRailway, 1, c.N, c.D);
        if (::testing::Test::HasFatalFailure())
            return;
        V->ForceSegments({{3.0, 4, 0}});
        V->PitVolume = 10.0;
        const std::vector<TDwgMakerCall> own = Draw();
        // The blocks: four-point outlines hatched at 45°, 0.7 m deep, right of the centre line or starting
        // on it (a half block), grouped by their top.
        TMeasured m;
        for (const auto& p : Hatched(own, Pi / 4)) {
            if (p.size() != 4)
                continue;
            const std::vector<double> e = Extent(p);
            const double l = e[0], rr = e[1], hi = e[2], lo = e[3];
            if (hi - lo < 0.5 * S || hi > Y0 || rr <= Xm + 1e-6)
                continue;
            const double top = (Y0 - hi) / S;
            const bool half = std::fabs(l - Xm) < 1e-6;
            size_t k = 0;
            while (k < m.Tops.size() && std::fabs(m.Tops[k] - top) > 1e-6)
                ++k;
            if (k == m.Tops.size()) {
                m.Tops.push_back(top);
                m.Widths.emplace_back();
                m.Spans.emplace_back();
            }
            const double a = (l - Xm) / S, z = (rr - Xm) / S;
            if (half) {
                m.Spans[k].push_back({-z, z});
            } else {
                m.Spans[k].push_back({a, z});
                m.Spans[k].push_back({-z, -a});
            }
            // The view shows the head's half of the structure: a block wholly right of the centre line
            // stands for itself and its mirror on the left.
            for (int32_t copy = 0; copy < (half ? 1 : 2); ++copy) {
                m.Widths[k].push_back((half ? 2 : 1) * (rr - l) / S);
                m.Depths.push_back((hi - lo) / S);
            }
        }
        if (m.Tops.size() == 2 && m.Tops[0] > m.Tops[1]) {
            std::swap(m.Tops[0], m.Tops[1]);
            std::swap(m.Widths[0], m.Widths[1]);
            std::swap(m.Spans[0], m.Spans[1]);
        }
        const auto spec = Specification();
        QByteArray record(spec->RecSize(), '\0');
        for (int32_t i = 0; i < spec->RowCount(); ++i) {
            spec->GetRecord(i, record.data());
            const auto* bytes = reinterpret_cast<const uint8_t*>(record.constData());
            const QString mark = CharFieldToStr(bytes + 4, 15).trimmed();
            if (!mark.startsWith(QStringLiteral("ФБО")))
                continue;
            m.Mark = mark;
            m.Count = qFromLittleEndian<int32_t>(record.constData() + 69);
            for (const QString& part : CharFieldToStr(bytes + 19, 20).trimmed().split(QChar(0x0445)))
                m.Sizes.push_back(part.toDouble() / 100);
            m.ListedConcrete = qFromLittleEndian<double>(record.constData() + 4 + 45) * m.Count;
        }
        const std::vector<double> works = WorksRow(24);
        ASSERT_EQ(works.size(), 24u);
        m.PrintedLinks = works[3];
        m.PrintedConcrete = works[4];
        for (const std::string& f : Faults(m, c.N, c.Width, QString::fromUtf8(c.Mark), c.Bh))
            ADD_FAILURE() << f;
        ++checked;
        if (c.D == 1.5 && c.N == 1)
            faulty = m;
        if (c.D == 1.25 && c.N == 3)
            three = m;
    }
    EXPECT_EQ(checked, 9);
    // One 1.5 m line by hand, then hand-made faults: a course left undrawn, a block drawn 5 cm narrower,
    // the block listed 0.4 m thick, the works reading the links' column.
    const QString mark = QStringLiteral("ФБО150.1");
    ASSERT_TRUE(Faults(faulty, 1, 2.52, mark, 2.52).empty());
    EXPECT_NEAR(faulty.PrintedConcrete, 11.9952, 0.002);
    TMeasured missing = faulty;
    missing.Widths.pop_back();
    missing.Tops.pop_back();
    EXPECT_FALSE(Faults(missing, 1, 2.52, mark, 2.52).empty());
    TMeasured narrow = faulty;
    narrow.Widths[1][0] -= 0.05;
    EXPECT_FALSE(Faults(narrow, 1, 2.52, mark, 2.52).empty());
    TMeasured thin = faulty;
    thin.Sizes[1] = 0.4;
    thin.ListedConcrete *= 0.4 / 0.7;
    EXPECT_FALSE(Faults(thin, 1, 2.52, mark, 2.52).empty());
    TMeasured column = faulty;
    ASSERT_GT(column.PrintedLinks, 0);
    column.PrintedConcrete = column.PrintedLinks;
    EXPECT_FALSE(Faults(column, 1, 2.52, mark, 2.52).empty());
    // Three 1.25 m lines: the outer blocks centred on their lines, 1.88 m from the centre line, lie over
    // the middle block and short of the head's edges.
    const QString mark3 = QStringLiteral("ФБО125.3");
    ASSERT_EQ(three.Spans.size(), 2u);
    ASSERT_TRUE(Faults(three, 3, 1.96667, mark3, 5.94).empty());
    TMeasured centred = three;
    for (auto& course : centred.Spans)
        for (auto& [a, z] : course)
            if (std::fabs(a + z) > 0.01) {
                const double axis = a + z > 0 ? 1.88 : -1.88;
                a = axis - 1.96667 / 2;
                z = axis + 1.96667 / 2;
            }
    EXPECT_FALSE(Faults(centred, 3, 1.96667, mark3, 5.94).empty());
}

// The railway kind's cast footing under its precast head blocks (type 1), drawn against the works'
// cast head foundation (column 7). The cross-section draws it under the head, Bh wide; the long section
// draws its section along the axis: at each head the concrete outline below the foundation's underside
// F (under the run's 0.1 m layer), less what the two courses of blocks under the head link hold, down to
// the footing depth FD (deeper is the frost deepening's), at both heads alike. One 1.5 m line (t 0.07, w 0.16, F 0.38, FD 1.6, footing 2.65 m long, Bh 2.52): beyond
// the 1.7 m head link 0.95 × 1.22 + 0.375 × 1.22² = 1.71715 m², under it nothing (the courses reach
// 0.16 + 1.44 = 1.60 m), so 2.52 × 1.71715 = 4.32722 m³ a head and 8.654 m³ for both.
namespace railfooting {

// The area of the polygon Points (s, d) inside the box [s1, s2] × [d1, d2].
double AreaInBox(std::vector<TCadPos> points, double s1, double s2, double d1, double d2) {
    auto clip = [&](auto inside, auto cross) {
        std::vector<TCadPos> out;
        for (size_t k = 0; k < points.size(); ++k) {
            const TCadPos& a = points[k];
            const TCadPos& b = points[(k + 1) % points.size()];
            if (inside(a))
                out.push_back(a);
            if (inside(a) != inside(b))
                out.push_back(cross(a, b));
        }
        points = out;
    };
    auto atS = [](double s) {
        return [s](const TCadPos& a, const TCadPos& b) {
            return TCadPos{s, a.Y + (b.Y - a.Y) * (s - a.X) / (b.X - a.X)};
        };
    };
    auto atD = [](double d) {
        return [d](const TCadPos& a, const TCadPos& b) {
            return TCadPos{a.X + (b.X - a.X) * (d - a.Y) / (b.Y - a.Y), d};
        };
    };
    clip([&](const TCadPos& p) { return p.X >= s1; }, atS(s1));
    clip([&](const TCadPos& p) { return p.X <= s2; }, atS(s2));
    clip([&](const TCadPos& p) { return p.Y >= d1; }, atD(d1));
    clip([&](const TCadPos& p) { return p.Y <= d2; }, atD(d2));
    double area = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        const TCadPos& a = points[k];
        const TCadPos& b = points[(k + 1) % points.size()];
        area += a.X * b.Y - b.X * a.Y;
    }
    return std::fabs(area) / 2;
}

struct TMeasured {
    double Width = 0;            // the footing's width the cross-section draws
    double LeftArea = 0;         // the long section's footing section at the left head, m²
    double RightArea = 0;        // and at the right head
    double Printed = 0;          // the works' cast head foundation, both heads
    double PrintedLinks = 0;     // the works' cast foundation under the links, the column before
};

// The faults of Measured against a footing Depth (FD − F) deep below F.
std::vector<std::string> Faults(const TMeasured& m, double depth) {
    std::vector<std::string> faults;
    auto say = [&](const std::string& what, double found, double expected) {
        faults.push_back(what + ": " + std::to_string(found) + " where " + std::to_string(expected));
    };
    const double right = m.Width * m.RightArea, left = m.Width * m.LeftArea;
    if (std::fabs(m.Printed / 2 - right) > 0.005)
        say("cast head foundation printed a head", m.Printed / 2, right);
    if (std::fabs(m.Printed / 2 - left) > 0.005)
        say("cast head foundation printed a head, left", m.Printed / 2, left);
    return faults;
}

} // namespace railfooting

TEST_F(StandardCrossSectionTest, TheRailwayCastHeadFootingDrawnIsPrinted) {
    using namespace railfooting;
    // The long section lays the road's edges on the design section.
    LayRoadEdges();
    const std::pair<double, int32_t> cases[] = {{1.0, 1}, {1.25, 2}, {1.5, 1}, {1.5, 3}, {2.0, 1}};
    int32_t checked = 0;
    TMeasured faulty;
    double faultyDepth = 0;
    for (const auto& [d, n] : cases) {
        SCOPED_TRACE("D " + std::to_string(d) + " n " + std::to_string(n));
        MakeLevel(roundguids::RoundCulvertConstructionRailway, 1, n, d);
        if (::testing::Test::HasFatalFailure())
            return;
        TMeasured m;
        // The cross-section: the concrete outline under the head, from the centre line out, its bottom
        // at the footing depth (the frost line lies above it here): FD. Up to 1.5 m the courses
        // of head blocks reach that deep or deeper and the view, cut at the head link, shows no footing
        // under them: the footing is then as wide as the head's foundation, Bh.
        const std::vector<TDwgMakerCall> cross = Draw();
        for (const TDwgMakerCall& c : cross) {
            if (!Is(c, "Polyline") || c.Args[c.Args.size() - 2] != 1)
                continue;
            const std::vector<TCadPos> p = PointsOf(c, 2);
            const std::vector<double> e = Extent(p);
            // A course of head blocks (0.7 m deep) may reach down to the footing depth: not the footing.
            const double bottom = Y0 - FD * S;
            if (p.size() == 4 && std::fabs(e[0] - Xm) < 1e-6 && std::fabs(e[2] - e[3] - 0.7 * S) > 0.01 &&
                Has(p, Xm, bottom) && Has(p, e[1], bottom))
                m.Width = 2 * (e[1] - e[0]) / S;
        }
        if (m.Width == 0 && w + 1.44 > FD - 1e-6)
            m.Width = Bh;
        // The long section: the concrete outline of the foundation (the longest closed outline) and the
        // head blocks (outlines 0.7 m deep hatched at -45°), in metres along the tray and below it.
        double tray = 0;
        const std::vector<TCadPos> outline = LongFoundationOutline(&tray);
        ASSERT_FALSE(outline.empty());
        const double middle = (Extent(outline)[0] + Extent(outline)[1]) / 2;
        std::vector<std::vector<double>> blocks; // (from, to, bottom) along the tray
        for (const auto& p : Hatched(Calls, -Pi / 4)) {
            const std::vector<double> e = Extent(p);
            if (std::fabs(e[2] - e[3] - 0.7 * S) < 0.05)
                blocks.push_back({e[0] / S, e[1] / S, (tray - e[3]) / S});
        }
        ASSERT_EQ(blocks.size(), 4u);
        // Each head's two courses under its head link: one stack from its top down to the lower course's
        // bottom, whatever of the outline lies in it is the blocks'.
        for (const bool right : {false, true}) {
            double from = 1e9, to = -1e9, bottom = 0;
            for (const auto& b : blocks)
                if ((b[0] > middle) == right) {
                    from = std::min(from, b[0]);
                    to = std::max(to, b[1]);
                    bottom = std::max(bottom, b[2]);
                }
            const double s1 = right ? middle : -1e9, s2 = right ? 1e9 : middle;
            const double area = AreaInBox(outline, s1, s2, F, FD) -
                                (bottom > F ? AreaInBox(outline, from, to, F, std::min(FD, bottom)) : 0.0);
            (right ? m.RightArea : m.LeftArea) = area;
        }
        const std::vector<double> works = WorksRow(24);
        ASSERT_EQ(works.size(), 24u);
        m.Printed = works[6];
        m.PrintedLinks = works[5];
        for (const std::string& f : Faults(m, FD - F))
            ADD_FAILURE() << f;
        ++checked;
        if (d == 1.5 && n == 1) {
            faulty = m;
            faultyDepth = FD - F;
        }
    }
    EXPECT_EQ(checked, 5);
    // One 1.5 m line by hand, then hand-made faults: the footing drawn only under the head link, drawn
    // half as wide, the works reading the links' cast column, the footing taken as deep as the slope's
    // run only.
    ASSERT_TRUE(Faults(faulty, faultyDepth).empty());
    EXPECT_NEAR(faulty.Width, 2.52, 0.002);
    EXPECT_NEAR(faulty.RightArea, 1.71715, 0.002);
    EXPECT_NEAR(faulty.Printed, 8.654, 0.002);
    TMeasured under = faulty;
    under.RightArea = under.LeftArea = 0;
    EXPECT_FALSE(Faults(under, faultyDepth).empty());
    TMeasured half = faulty;
    half.Width /= 2;
    EXPECT_FALSE(Faults(half, faultyDepth).empty());
    TMeasured column = faulty;
    column.Printed = column.PrintedLinks;
    EXPECT_FALSE(Faults(column, faultyDepth).empty());
    TMeasured square = faulty;
    square.RightArea -= 0.375 * faultyDepth * faultyDepth;
    EXPECT_FALSE(Faults(square, faultyDepth).empty());
}

// The railway kind's monolithic head foundation (type 3) drawn against the works' monolithic head
// foundation (column 7). The cross-section draws, right of the centre line, the cast strip under the head
// link from 0.02 m under its wall w down to FD − 0.1, Bh/2 wide, and under it the footing, flat on top,
// Bh/2 wide, down to the footing depth; the long section draws the strip under each head link (1.7 m) and
// the footing's outline below it and, beyond the head link, below the foundation's underside F. Measured
// at the right head, which the long section draws down to FD. One 1.5 m line (t 0.07, w 0.16, F 0.88,
// FD 1.6, footing 2.65 m long, Bh 2.52): the strip 1.7 × 1.32 = 2.244 m², under it 1.7 × 0.1, beyond
// the head link 0.95 × 0.72 + 0.375 × 0.72² = 0.8784 m², 3.2924 m² in all, so 2.52 × 3.2924 = 8.29685 m³
// a head and 16.594 m³ for both.
namespace railmonolithic {

struct TMeasured {
    double StripTop = 0, StripBottom = 0; // the cross-section's strip under the head, below the tray
    double StripWidth = 0;                // its width, its half right of the centre line doubled
    double FootingTop = 0;                // the footing's top where it leaves the strip most, below the tray
    double FootingWidth = 0;              // its width, doubled likewise
    double LongStrip = 0;                 // the long section's strip under the right head link, m²
    double LongFooting = 0;               // its foundation outline at the right head in [F, FD], m²
    double Printed = 0;                   // the works' monolithic head foundation, both heads
    double PrintedLinks = 0;              // the works' monolithic foundation under the links, the column before
};

// The faults of Measured against the head's width Bh, the head link's wall w and the footing depth FD.
std::vector<std::string> Faults(const TMeasured& m, double bh, double w, double fd) {
    std::vector<std::string> faults;
    auto say = [&](const std::string& what, double found, double expected) {
        faults.push_back(what + ": " + std::to_string(found) + " where " + std::to_string(expected));
    };
    if (std::fabs(m.StripTop - (w + 0.02)) > 0.005)
        say("strip's top", m.StripTop, w + 0.02);
    if (std::fabs(m.StripBottom - (fd - 0.1)) > 0.005)
        say("strip's bottom", m.StripBottom, fd - 0.1);
    if (std::fabs(m.FootingTop - m.StripBottom) > 0.005)
        say("footing's top under the strip", m.FootingTop, m.StripBottom);
    if (std::fabs(m.StripWidth - bh) > 0.005)
        say("strip's width", m.StripWidth, bh);
    if (std::fabs(m.FootingWidth - bh) > 0.005)
        say("footing's width", m.FootingWidth, bh);
    if (std::fabs(m.LongStrip - 1.7 * (m.StripBottom - m.StripTop)) > 0.005)
        say("long section's strip", m.LongStrip, 1.7 * (m.StripBottom - m.StripTop));
    const double head = bh * (m.LongStrip + m.LongFooting);
    if (std::fabs(m.Printed / 2 - head) > 0.005)
        say("monolithic head foundation printed a head", m.Printed / 2, head);
    return faults;
}

} // namespace railmonolithic

TEST_F(StandardCrossSectionTest, TheRailwayMonolithicHeadFoundationDrawnIsPrinted) {
    using namespace railmonolithic;
    // The long section lays the road's edges on the design section.
    LayRoadEdges();
    const std::pair<double, int32_t> cases[] = {{1.0, 1}, {1.5, 1}, {1.5, 3}, {2.0, 2}};
    int32_t checked = 0;
    TMeasured faulty;
    for (const auto& [d, n] : cases) {
        SCOPED_TRACE("D " + std::to_string(d) + " n " + std::to_string(n));
        MakeLevel(roundguids::RoundCulvertConstructionRailway, 3, n, d);
        if (::testing::Test::HasFatalFailure())
            return;
        TMeasured m;
        // The cross-section: the strip hatched at 45° from the centre line out whose top lies below the
        // links' strip, and the concrete outline from the centre line down to the footing's bottom.
        const std::vector<TDwgMakerCall> cross = Draw();
        for (const auto& p : Hatched(cross, Pi / 4)) {
            const std::vector<double> e = Extent(p);
            if (p.size() == 4 && std::fabs(e[0] - Xm) < 1e-6 && e[2] < Y0 && e[2] - e[3] > 0.5 * S) {
                m.StripTop = (Y0 - e[2]) / S;
                m.StripBottom = (Y0 - e[3]) / S;
                m.StripWidth = 2 * (e[1] - e[0]) / S;
            }
        }
        for (const TDwgMakerCall& c : cross) {
            if (!Is(c, "Polyline") || c.Args[c.Args.size() - 2] != 1)
                continue;
            const std::vector<TCadPos> p = PointsOf(c, 2);
            const std::vector<double> e = Extent(p);
            const double bottom = Y0 - FD * S;
            if (p.size() == 4 && std::fabs(e[0] - Xm) < 1e-6 && Has(p, Xm, bottom) && Has(p, e[1], bottom)) {
                m.FootingWidth = 2 * (e[1] - e[0]) / S;
                m.FootingTop = m.StripBottom;
                for (const TCadPos& q : p) {
                    const double depth = (Y0 - q.Y) / S;
                    if (q.Y > bottom + 1e-6 &&
                        std::fabs(depth - m.StripBottom) > std::fabs(m.FootingTop - m.StripBottom))
                        m.FootingTop = depth;
                }
            }
        }
        // The long section: the foundation's concrete outline and the strip under the right head link
        // (hatched at -45°, its top under the head link's wall), in metres along the tray and below it.
        double tray = 0;
        const std::vector<TCadPos> outline = LongFoundationOutline(&tray);
        ASSERT_FALSE(outline.empty());
        const double middle = (Extent(outline)[0] + Extent(outline)[1]) / 2;
        for (const auto& p : Hatched(Calls, -Pi / 4)) {
            const std::vector<double> e = Extent(p);
            if (p.size() == 4 && e[0] / S > middle && std::fabs((tray - e[2]) / S - (w + 0.02)) < 0.005)
                m.LongStrip = (e[1] - e[0]) * (e[2] - e[3]) / (S * S);
        }
        m.LongFooting = railfooting::AreaInBox(outline, middle, 1e9, F, FD);
        const std::vector<double> works = WorksRow(24);
        ASSERT_EQ(works.size(), 24u);
        m.Printed = works[6];
        m.PrintedLinks = works[5];
        for (const std::string& f : Faults(m, Bh, w, FD))
            ADD_FAILURE() << f;
        ++checked;
        if (d == 1.5 && n == 1)
            faulty = m;
    }
    EXPECT_EQ(checked, 4);
    // One 1.5 m line by hand, then hand-made faults: the strip drawn from under the link's wall (t), the
    // footing's top falling by w − t to the head's edge, the works holding Bh × footing length × 0.7, the
    // works reading the links' column.
    ASSERT_TRUE(Faults(faulty, 2.52, 0.16, 1.6).empty());
    EXPECT_NEAR(faulty.LongStrip, 2.244, 0.002);
    EXPECT_NEAR(faulty.LongFooting, 1.7 * 0.1 + 0.8784, 0.002);
    EXPECT_NEAR(faulty.Printed, 16.594, 0.002);
    TMeasured high = faulty;
    high.StripTop = 0.02 + 0.07;
    EXPECT_FALSE(Faults(high, 2.52, 0.16, 1.6).empty());
    TMeasured gap = faulty;
    gap.FootingTop += 0.16 - 0.07;
    EXPECT_FALSE(Faults(gap, 2.52, 0.16, 1.6).empty());
    TMeasured slab = faulty;
    slab.Printed = 2 * 2.52 * 2.65 * 0.7;
    EXPECT_FALSE(Faults(slab, 2.52, 0.16, 1.6).empty());
    TMeasured column = faulty;
    column.Printed = column.PrintedLinks;
    EXPECT_FALSE(Faults(column, 2.52, 0.16, 1.6).empty());
}

// The normal and 2175 kinds' head footing under a precast head foundation (types 0 and 1): the
// cross-section, cut at the block's stem face, draws the footing the long section draws there. Along a
// vertical 0.1 m right of the centre line the cross-section's footing hatch holds concrete from the
// footing's top Df (F − t + w − 0.09: w + 0.22 on type 1, w + 0.02 on type 0) down to the block's foot
// at w + 0.8, and from the foot's bottom w + 1.2 down to the footing's bottom M (max(frost + 0.25, FD));
// the long section's foundation outline holds the same 0.01 m in front of the right head's stem face
// (where the foot's top has fallen 0.0025 m). One 1.0 m line on type 1 (w 0.12, FD 1.5, frost 0.5):
// [0.34, 0.92] and [1.32, 1.5].
namespace headfooting {

// The depths below the tray, in metres, at which the polygon Points (even-odd) is crossed by the vertical
// at X, paired from the top down; the tray at the ordinate Tray, Scale units a metre.
std::vector<std::pair<double, double>> Cut(const std::vector<TCadPos>& points, double x, double tray,
                                           double scale) {
    std::vector<double> depths;
    for (size_t k = 0; k < points.size(); ++k) {
        const TCadPos& a = points[k];
        const TCadPos& b = points[(k + 1) % points.size()];
        if ((a.X - x) * (b.X - x) < 0)
            depths.push_back((tray - (a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X))) / scale);
    }
    std::sort(depths.begin(), depths.end());
    std::vector<std::pair<double, double>> runs;
    for (size_t k = 0; k + 1 < depths.size(); k += 2)
        runs.push_back({depths[k], depths[k + 1]});
    return runs;
}

// The faults of the runs of concrete Cross (the cross-section's) and Long (the long section's) against
// the footing from Top to Bottom with the block's foot from Foot to Foot + 0.4 left out.
std::vector<std::string> Faults(const std::vector<std::pair<double, double>>& cross,
                                const std::vector<std::pair<double, double>>& along, double top, double foot,
                                double bottom) {
    std::vector<std::string> faults;
    const std::vector<std::pair<double, double>> expected = {{top, foot}, {foot + 0.4, bottom}};
    for (const auto& [name, runs] : {std::pair{"cross-section", &cross}, std::pair{"long section", &along}}) {
        if (runs->size() != expected.size()) {
            faults.push_back(std::string(name) + ": " + std::to_string(runs->size()) + " runs of concrete");
            continue;
        }
        for (size_t k = 0; k < expected.size(); ++k)
            if (std::fabs((*runs)[k].first - expected[k].first) > 0.005 ||
                std::fabs((*runs)[k].second - expected[k].second) > 0.005)
                faults.push_back(std::string(name) + ": concrete from " + std::to_string((*runs)[k].first) +
                                 " to " + std::to_string((*runs)[k].second) + " where " +
                                 std::to_string(expected[k].first) + " to " + std::to_string(expected[k].second));
    }
    return faults;
}

} // namespace headfooting

TEST_F(StandardCrossSectionTest, TheHeadFootingCutAtTheBlocksStemIsTheLongSections) {
    using namespace headfooting;
    // The long section lays the road's edges on the design section.
    LayRoadEdges();
    struct TCase {
        int32_t Basis;
        double D, Frost;
    };
    const TCase cases[] = {{1, 1.0, 0.5}, {1, 2.0, 0.5}, {1, 1.5, 1.6}, {0, 1.0, 0.5}, {0, 1.25, 1.6}};
    int32_t checked = 0;
    std::vector<std::pair<double, double>> cross1, long1;
    for (const QUuid& guid : {roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstruction2175})
        for (const TCase& c : cases) {
            SCOPED_TRACE(guid.toString().toStdString() + " type " + std::to_string(c.Basis) + " D " +
                         std::to_string(c.D) + " frost " + std::to_string(c.Frost));
            Culvert->SetFrostZone(c.Frost);
            MakeLevel(guid, c.Basis, 1, c.D);
            if (::testing::Test::HasFatalFailure())
                return;
            const double M = std::max(c.Frost + 0.25, FD), top = F - t + w - 0.09;
            // The cross-section's footing: the concrete hatch reaching down to M.
            const std::vector<TDwgMakerCall> cross = Draw();
            std::vector<std::pair<double, double>> across;
            for (const auto* h : Named(cross, "HatchFromFile")) {
                const std::vector<TCadPos> p = PointsOf(*h, 2);
                if (p.size() > 4 && Has(p, Xm, Y0 - M * S))
                    across = Cut(p, Xm + 0.1 * S, Y0, S);
            }
            // The long section: the right head's block, the six-point outline hatched at -45° furthest
            // right; its stem face, the inner point's abscissa; the foundation outline (metres along the
            // tray and below it) cut 0.01 m in front.
            const std::vector<TCadPos> outline = LongFoundationOutline();
            ASSERT_FALSE(outline.empty());
            double face = -1e300, right = -1e300;
            for (const auto& p : Hatched(Calls, -Pi / 4)) {
                if (p.size() != 6)
                    continue;
                const std::vector<double> e = Extent(p);
                if (e[0] < right)
                    continue;
                right = e[0];
                for (const TCadPos& q : p)
                    if (q.X > e[0] + 1e-6 && q.X < e[1] - 1e-6 && std::fabs(q.Y - e[2]) < 1e-6)
                        face = q.X / S;
            }
            ASSERT_GT(face, -1e299);
            std::vector<TCadPos> raised = outline;
            for (TCadPos& q : raised)
                q.Y = -q.Y;
            const std::vector<std::pair<double, double>> along = Cut(raised, face - 0.01, 0, 1);
            for (const std::string& f : Faults(across, along, top, w + 0.8, M))
                ADD_FAILURE() << f;
            ++checked;
            if (c.Basis == 1 && c.D == 1.0 && c.Frost == 0.5) {
                cross1 = across;
                long1 = along;
            }
        }
    EXPECT_EQ(checked, 10);
    // One 1.0 m line on type 1 by hand, then hand-made faults: the footing hatched whole (no block), the
    // block left out 0.4 m above the footing depth, the long section's footing stopped at the foot.
    ASSERT_TRUE(Faults(cross1, long1, 0.34, 0.92, 1.5).empty());
    EXPECT_FALSE(Faults({{0.34, 1.5}}, long1, 0.34, 0.92, 1.5).empty());
    EXPECT_FALSE(Faults({{0.34, 1.1}, {1.5, 1.5}}, long1, 0.34, 0.92, 1.5).empty());
    EXPECT_FALSE(Faults(cross1, {{0.34, 0.92}}, 0.34, 0.92, 1.5).empty());
}

// The normal and 2175 kinds' precast head foundation ФБО (type 1) drawn against the block listed and the
// works printed, one line and three, every diameter. The long section draws it under each head link as an
// L along the axis: its stem under the portal 0.3 m long from 0.02 m under the head link's wall down to
// 1.2 m below the wall, its foot on to 0.7 m from the mouth, its top falling from 0.8 m to 0.9 m below
// the wall: 0.3 × 1.18 + 0.4 × (0.4 + 0.3) / 2 = 0.494 m². The cross-section draws it Bh wide (Bh = n s
// + 0.3 with s 1.54, 1.88, 2.22, 2.90 m for D 1.0, 1.25, 1.5, 2.0), cut at its stem's face: the foot,
// 0.78 m to 1.18 m below the top of the blocks under the head link. Each head lists one ФБО<D>.<n>, its
// size text Bh × 1.18 × 0.70 and its concrete Bh × 0.494; the works' precast head foundation (column 5)
// holds both heads' blocks: one 1.25 m line 2 × 2.18 × 0.494 = 2.15384 m³.
namespace headblock {

struct TMeasured {
    double CrossWidth = 0;            // the block's width in the cross-section
    double CrossTop = 0, CrossBottom = 0; // its top and bottom below the head link's blocks' top
    std::vector<double> Areas;        // each L's section in the long section, m²
    std::vector<double> Lengths, Heights; // each L's length along the axis and its height
    std::vector<double> FootTops;     // each L's foot at the stem's face, below the L's top
    QString Mark;                     // the ФБО block listed
    int32_t Count = 0;
    std::vector<double> Sizes;        // its size text, metres
    double Volume = 0;                // its concrete, one block
    double Printed = 0;               // the works' precast head foundation
    double PrintedLinks = 0;          // the works' precast foundation under the links, the column before
};

std::vector<std::string> Faults(const TMeasured& m, double width, const QString& mark) {
    std::vector<std::string> faults;
    auto say = [&](const std::string& what, double found, double expected) {
        faults.push_back(what + ": " + std::to_string(found) + " where " + std::to_string(expected));
    };
    if (m.Mark != mark || m.Count != 2)
        faults.push_back("listed " + m.Mark.toStdString() + " x " + std::to_string(m.Count) + " where " +
                         mark.toStdString() + " x 2");
    if (std::fabs(m.CrossWidth - width) > 0.005)
        say("block drawn wide in the cross-section", m.CrossWidth, width);
    if (m.Areas.size() != size_t(m.Count))
        say("blocks drawn in the long section", double(m.Areas.size()), m.Count);
    if (m.Sizes.size() != 3) {
        say("sizes listed", double(m.Sizes.size()), 3);
        return faults;
    }
    if (std::fabs(m.Sizes[0] - m.CrossWidth) > 0.005)
        say("width listed", m.Sizes[0], m.CrossWidth);
    for (size_t k = 0; k < m.Areas.size(); ++k) {
        if (std::fabs(m.Sizes[1] - m.Heights[k]) > 0.005)
            say("height listed", m.Sizes[1], m.Heights[k]);
        if (std::fabs(m.Sizes[2] - m.Lengths[k]) > 0.005)
            say("length listed", m.Sizes[2], m.Lengths[k]);
        if (std::fabs(m.Volume - m.CrossWidth * m.Areas[k]) > 0.003)
            say("concrete listed", m.Volume, m.CrossWidth * m.Areas[k]);
        // The cross-section's cut is the foot at the stem's face.
        if (std::fabs(m.CrossTop - m.FootTops[k]) > 0.005)
            say("block's top in the cross-section", m.CrossTop, m.FootTops[k]);
        if (std::fabs(m.CrossBottom - m.Heights[k]) > 0.005)
            say("block's bottom in the cross-section", m.CrossBottom, m.Heights[k]);
    }
    if (std::fabs(m.Printed - m.Count * m.Volume) > 0.002 * m.Count)
        say("precast head foundation printed", m.Printed, m.Count * m.Volume);
    return faults;
}

// The area of the closed outline Points, in square sheet units.
double Area(const std::vector<TCadPos>& points) {
    double area = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        const TCadPos& a = points[k];
        const TCadPos& b = points[(k + 1) % points.size()];
        area += a.X * b.Y - b.X * a.Y;
    }
    return std::fabs(area) / 2;
}

} // namespace headblock

TEST_F(StandardCrossSectionTest, TheHeadFoundationBlockDrawnIsTheBlockListedAndPrinted) {
    using namespace headblock;
    // The long section lays the road's edges on the design section.
    LayRoadEdges();
    struct TCase {
        double D;
        int32_t N;
        double Width;
        const char* Mark;
    };
    const TCase cases[] = {{1.0, 1, 1.84, "ФБО100.1"},  {1.0, 3, 4.92, "ФБО100.3"},
                           {1.25, 1, 2.18, "ФБО125.1"}, {1.25, 3, 5.94, "ФБО125.3"},
                           {1.5, 1, 2.52, "ФБО150.1"},  {1.5, 3, 6.96, "ФБО150.3"},
                           {2.0, 1, 3.20, "ФБО200.1"},  {2.0, 3, 9.00, "ФБО200.3"}};
    int32_t checked = 0;
    TMeasured faulty;
    for (const QUuid& guid : {roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstruction2175})
        for (const TCase& c : cases) {
            SCOPED_TRACE(guid.toString().toStdString() + " " + c.Mark);
            MakeLevel(guid, 1, c.N, c.D);
            if (::testing::Test::HasFatalFailure())
                return;
            TMeasured m;
            // The cross-section: the blocks hatched at 45° that start on the centre line: the half of
            // the 0.2 m block under the head link (its top the reference) and, deeper, the head's block.
            const std::vector<TDwgMakerCall> cross = Draw();
            double reference = 0, top = 0, bottom = 0;
            for (const auto& p : Hatched(cross, Pi / 4)) {
                const std::vector<double> e = Extent(p);
                if (p.size() != 4 || std::fabs(e[0] - Xm) > 1e-6 || e[2] > Y0)
                    continue;
                if (std::fabs(e[2] - e[3] - 0.2 * S) < 0.01)
                    reference = std::min(reference, e[2] - Y0);
                else if (Y0 - e[2] > 0.5 * S) {
                    m.CrossWidth = 2 * (e[1] - e[0]) / S;
                    top = e[2] - Y0;
                    bottom = e[3] - Y0;
                }
            }
            ASSERT_LT(reference, 0);
            m.CrossTop = (reference - top) / S;
            m.CrossBottom = (reference - bottom) / S;
            // The long section: the six-point outlines hatched at -45°.
            Calls.clear();
            TCadFrame frame{};
            V->DrawLongSection(*Maker, frame, 0, 0, 0.01, 0.01);
            for (const auto& p : Hatched(Calls, -Pi / 4)) {
                if (p.size() != 6)
                    continue;
                const std::vector<double> e = Extent(p);
                m.Areas.push_back(Area(p) / (S * S));
                m.Lengths.push_back((e[1] - e[0]) / S);
                m.Heights.push_back((e[2] - e[3]) / S);
                // The stem's face: the points inside the outline's length; the lower is the foot's top.
                double face = e[2];
                for (const TCadPos& q : p)
                    if (q.X > e[0] + 1e-6 && q.X < e[1] - 1e-6)
                        face = std::min(face, q.Y);
                m.FootTops.push_back((e[2] - face) / S);
            }
            const auto spec = Specification();
            QByteArray record(spec->RecSize(), '\0');
            for (int32_t i = 0; i < spec->RowCount(); ++i) {
                spec->GetRecord(i, record.data());
                const auto* bytes = reinterpret_cast<const uint8_t*>(record.constData());
                const QString mark = CharFieldToStr(bytes + 4, 15).trimmed();
                if (!mark.startsWith(QStringLiteral("ФБО")))
                    continue;
                m.Mark = mark;
                m.Count = qFromLittleEndian<int32_t>(record.constData() + 69);
                for (const QString& part : CharFieldToStr(bytes + 19, 20).trimmed().split(QChar(0x0445)))
                    m.Sizes.push_back(part.toDouble() / 100);
                m.Volume = qFromLittleEndian<double>(record.constData() + 4 + 45);
            }
            const std::vector<double> works = WorksRow(31);
            ASSERT_EQ(works.size(), 31u);
            m.PrintedLinks = works[3];
            m.Printed = works[4];
            for (const std::string& f : Faults(m, c.Width, QString::fromUtf8(c.Mark)))
                ADD_FAILURE() << f;
            ++checked;
            if (c.D == 1.25 && c.N == 1 && guid == roundguids::RoundCulvertConstruction)
                faulty = m;
        }
    EXPECT_EQ(checked, 16);
    // One 1.25 m line by hand, then hand-made faults: the cross-section's block drawn from 0.82 m to
    // 1.22 m + w below the tray (0.66 m and 1.20 m below the blocks' top at w = 0.14), the block listed
    // as a box 0.4 m thick as long as the footing (2.35 m), the works reading the links' column, one
    // head's block left undrawn.
    const QString mark = QStringLiteral("ФБО125.1");
    ASSERT_TRUE(Faults(faulty, 2.18, mark).empty());
    ASSERT_EQ(faulty.Areas.size(), 2u);
    EXPECT_NEAR(faulty.Areas[0], 0.494, 0.001);
    EXPECT_NEAR(faulty.CrossTop, 0.78, 0.001);
    EXPECT_NEAR(faulty.CrossBottom, 1.18, 0.001);
    EXPECT_NEAR(faulty.Volume, 1.077, 0.0005);
    EXPECT_NEAR(faulty.Printed, 2.154, 0.001);
    TMeasured high = faulty;
    high.CrossTop = 0.82 - 0.16;
    high.CrossBottom = 1.22 - 0.02;
    EXPECT_FALSE(Faults(high, 2.18, mark).empty());
    TMeasured box = faulty;
    box.Sizes = {2.18, 0.4, 2.35};
    box.Volume = 2.18 * 0.4 * 2.35;
    box.Printed = 2 * box.Volume;
    EXPECT_FALSE(Faults(box, 2.18, mark).empty());
    TMeasured column = faulty;
    ASSERT_GT(column.PrintedLinks, 0);
    column.Printed = column.PrintedLinks;
    EXPECT_FALSE(Faults(column, 2.18, mark).empty());
    TMeasured undrawn = faulty;
    undrawn.Areas.pop_back();
    undrawn.Lengths.pop_back();
    undrawn.Heights.pop_back();
    undrawn.FootTops.pop_back();
    EXPECT_FALSE(Faults(undrawn, 2.18, mark).empty());
}

// The railway kind's cast head footing (type 1) against the two 0.7 m courses of head blocks it carries,
// in both views, every diameter, one line; the frost line low (0.5 m: the footing's bottom M is the
// footing depth FD in the cross-section and at both ends of the long section) and deep (1.6 m: M = 1.85
// m). The courses reach w + 1.44 below the tray (w 0.12, 0.14, 0.16, 0.2 m; FD 1.5, 1.55, 1.6, 1.7 m for
// D 1.0, 1.25, 1.5, 2.0): with the low frost line the 1.0, 1.25 and 1.5 m pipes' courses reach FD or
// below it and stand without a footing under the head link, and the 2.0 m pipe keeps 0.06 m. The footing
// drawn is flat at the courses' bottom, nothing of it over the blocks.
namespace railcourses {

struct TMeasured {
    double CrossCourses = 0;            // the lower course's bottom in the cross-section, below the tray
    std::vector<double> CrossTops;      // the footing's top corners there (empty: no footing drawn)
    double CrossBottom = 0;             // its bottom
    std::vector<double> Over;           // the long section's concrete over the courses, each end, m²
    std::vector<double> Under;          // its concrete under them, each end, m²
};

// The faults of Measured against the footing's bottoms M (cross-section), ML and MR (long section's
// ends) and the courses' bottom Courses, hand values.
std::vector<std::string> Faults(const TMeasured& m, double courses, double M, double ML, double MR) {
    std::vector<std::string> faults;
    auto say = [&](const std::string& what, double found, double expected) {
        faults.push_back(what + ": " + std::to_string(found) + " where " + std::to_string(expected));
    };
    if (std::fabs(m.CrossCourses - courses) > 1e-6)
        say("courses' bottom in the cross-section", m.CrossCourses, courses);
    if (M > courses + 0.001) {
        if (m.CrossTops.size() != 2)
            say("footing's top corners drawn", double(m.CrossTops.size()), 2);
        for (const double top : m.CrossTops)
            if (std::fabs(top - courses) > 1e-6)
                say("footing's top in the cross-section", top, courses);
        if (std::fabs(m.CrossBottom - M) > 1e-6)
            say("footing's bottom in the cross-section", m.CrossBottom, M);
    } else if (!m.CrossTops.empty()) {
        say("footing drawn below courses reaching its bottom, top", m.CrossTops.front(), courses);
    }
    if (m.Over.size() != 2 || m.Under.size() != 2) {
        say("ends measured", double(m.Over.size()), 2);
        return faults;
    }
    for (size_t k = 0; k < 2; ++k) {
        if (m.Over[k] > 1e-6)
            say("concrete over the courses in the long section", m.Over[k], 0);
        const double under = 1.7 * std::max(0.0, (k == 0 ? ML : MR) - courses);
        if (std::fabs(m.Under[k] - under) > 1e-4)
            say("concrete under the courses in the long section", m.Under[k], under);
    }
    return faults;
}

} // namespace railcourses

TEST_F(StandardCrossSectionTest, TheRailwayHeadFootingLiesUnderItsBlocks) {
    using namespace railcourses;
    LayRoadEdges();
    struct TCase {
        double D, Frost, W, FD;
    };
    const TCase cases[] = {{1.0, 0.5, 0.12, 1.5},  {1.25, 0.5, 0.14, 1.55}, {1.5, 0.5, 0.16, 1.6},
                           {2.0, 0.5, 0.2, 1.7},   {1.0, 1.6, 0.12, 1.5},   {2.0, 1.6, 0.2, 1.7}};
    int32_t checked = 0;
    TMeasured low, high;
    for (const TCase& c : cases) {
        SCOPED_TRACE("D " + std::to_string(c.D) + " frost " + std::to_string(c.Frost));
        Culvert->SetFrostZone(c.Frost);
        MakeLevel(roundguids::RoundCulvertConstructionRailway, 1, 1, c.D);
        if (::testing::Test::HasFatalFailure())
            return;
        const double courses = c.W + 1.44;
        const double M = std::max(c.Frost + 0.25, c.FD);
        TMeasured m;
        // The cross-section: the courses hatched at 45°, 0.7 m deep; the footing the closed concrete
        // outline from the centre line out with two corners at its bottom M.
        const std::vector<TDwgMakerCall> cross = Draw();
        for (const auto& p : Hatched(cross, Pi / 4)) {
            const std::vector<double> e = Extent(p);
            if (p.size() == 4 && std::fabs(e[2] - e[3] - 0.7 * S) < 0.01 && e[1] > Xm + 1e-6)
                m.CrossCourses = std::max(m.CrossCourses, (Y0 - e[3]) / S);
        }
        for (const TDwgMakerCall& call : cross) {
            if (!Is(call, "Polyline") || call.Args[call.Args.size() - 2] != 1)
                continue;
            const std::vector<TCadPos> p = PointsOf(call, 2);
            const std::vector<double> e = Extent(p);
            // A course of head blocks (0.7 m deep) may reach down to the footing's bottom: not the footing.
            if (p.size() != 4 || std::fabs(e[0] - Xm) > 1e-6 || e[1] < Xm + 1e-6 ||
                std::fabs(e[2] - e[3] - 0.7 * S) < 0.01)
                continue;
            int32_t bottom = 0;
            for (const TCadPos& q : p)
                bottom += std::fabs(q.Y - (Y0 - M * S)) < 1e-6;
            if (bottom != 2)
                continue;
            m.CrossBottom = M;
            for (const TCadPos& q : p)
                if (std::fabs(q.Y - (Y0 - M * S)) > 1e-6)
                    m.CrossTops.push_back((Y0 - q.Y) / S);
        }
        // The long section: the foundation's concrete outline (the longest closed one) and the courses.
        const std::vector<TCadPos> outline = LongFoundationOutline();
        ASSERT_FALSE(outline.empty());
        const double middle = (Extent(outline)[0] + Extent(outline)[1]) / 2;
        for (const bool right : {false, true}) {
            double from = 1e9, to = -1e9;
            for (const auto& p : Hatched(Calls, -Pi / 4)) {
                const std::vector<double> e = Extent(p);
                if (std::fabs(e[2] - e[3] - 0.7 * S) < 0.05 && (e[0] / S > middle) == right) {
                    from = std::min(from, e[0] / S);
                    to = std::max(to, e[1] / S);
                }
            }
            ASSERT_LT(from, to);
            m.Over.push_back(railfooting::AreaInBox(outline, from + 1e-6, to - 1e-6, -1e9, courses));
            m.Under.push_back(railfooting::AreaInBox(outline, from + 1e-6, to - 1e-6, courses, 1e9));
        }
        for (const std::string& f : Faults(m, courses, M, M, M))
            ADD_FAILURE() << f;
        ++checked;
        if (c.D == 2.0)
            (c.Frost < 1 ? low : high) = m;
    }
    EXPECT_EQ(checked, 6);
    // The 2.0 m pipe by hand: courses to 1.64 m, the footing 0.06 m under them in the cross-section and
    // 1.7 × 0.06 = 0.102 m² at each end of the long section; with the deep frost line 1.7 × 0.21 = 0.357
    // m² at each end. Hand-made faults: the footing's top at the centre line where the courses' bottom
    // would be with the links' wall (t = 0.08, 1.52 m), the top and bottom swapped, concrete drawn over
    // the courses, a footing drawn where the courses reach its bottom, the left end drawn 0.02 m deeper.
    ASSERT_TRUE(Faults(low, 1.64, 1.7, 1.7, 1.7).empty());
    ASSERT_TRUE(Faults(high, 1.64, 1.85, 1.85, 1.85).empty());
    ASSERT_EQ(low.Under.size(), 2u);
    EXPECT_NEAR(low.Under[0], 0.102, 1e-4);
    EXPECT_NEAR(low.Under[1], 0.102, 1e-4);
    EXPECT_NEAR(high.Under[1], 0.357, 1e-4);
    TMeasured slant = low;
    slant.CrossTops[0] = 1.52;
    EXPECT_FALSE(Faults(slant, 1.64, 1.7, 1.7, 1.7).empty());
    TMeasured upside = low;
    upside.CrossTops = {1.7, 1.7};
    upside.CrossBottom = 1.64;
    EXPECT_FALSE(Faults(upside, 1.64, 1.7, 1.7, 1.7).empty());
    TMeasured over = low;
    over.Over[1] = 1.7 * 0.04;
    EXPECT_FALSE(Faults(over, 1.64, 1.7, 1.7, 1.7).empty());
    TMeasured none = low;
    EXPECT_FALSE(Faults(none, 1.64, 1.62, 1.62, 1.62).empty());
    TMeasured deeper = low;
    deeper.Under[0] = 1.7 * 0.08;
    EXPECT_FALSE(Faults(deeper, 1.64, 1.7, 1.7, 1.7).empty());
}

// The standard kinds' foundation under the links and its excavation, per metre of the laid sections, from
// the cross-section drawn: the concrete layer under the links (its half left of the centre line, Bf/2
// wide, from F − 0.1 down to the foundation's underside F), the monolithic foundation of type 3 over it
// (its half, from 0.01 m under the link's wall down to the layer) and the excavation under the tray, as
// wide as the foundation drawn and down to its underside. The works print them times the sections' length
// Ls: the layer (column 9), the monolithic foundation (column 6) and the excavation (column 1), whose
// ground part above the tray is the same for 4 and 6 sections of 3 m between the same slope points, so
// the difference of the two is 6.06 m (two sections and two joints) of the links' part. One 1.5 m line on
// type 3 (t 0.07, s 2.22, foundation 0.3 m, F 0.48): the layer 2.22 × 0.1 = 0.222 m³/m, the foundation
// 2.22 × 0.3 = 0.666 m³/m, the excavation 2.22 × 0.48 = 1.0656 m³/m.
namespace linksfoundation {

struct TMeasured {
    double LayerWidth = 0, LayerTop = 0, LayerBottom = 0; // the layer under the links drawn
    double Width = 0, Thickness = 0, Bottom = 0;          // the monolithic foundation drawn (type 3)
    double Layer = 0, Monolithic = 0, Excavation = 0;     // the works' per metre of the sections
};

std::vector<std::string> Faults(const TMeasured& m, int32_t basis) {
    std::vector<std::string> faults;
    auto say = [&](const std::string& what, double found, double expected) {
        faults.push_back(what + ": " + std::to_string(found) + " where " + std::to_string(expected));
    };
    const double layer = m.LayerWidth * (m.LayerBottom - m.LayerTop);
    if (m.LayerWidth <= 0 || std::fabs(m.Layer - layer) > 0.002)
        say("layer under the links printed a metre", m.Layer, layer);
    const double excavation = m.LayerWidth * m.LayerBottom;
    if (std::fabs(m.Excavation - excavation) > 0.002)
        say("excavation printed a metre", m.Excavation, excavation);
    const double monolithic = basis == 3 ? m.Width * m.Thickness : 0.0;
    if (std::fabs(m.Monolithic - monolithic) > 0.002)
        say("monolithic foundation under the links printed a metre", m.Monolithic, monolithic);
    if (basis == 3 && std::fabs(m.Width - m.LayerWidth) > 0.005)
        say("monolithic foundation drawn wide", m.Width, m.LayerWidth);
    if (basis == 3 && std::fabs(m.Bottom - m.LayerTop) > 0.005)
        say("monolithic foundation's bottom on the layer", m.Bottom, m.LayerTop);
    return faults;
}

} // namespace linksfoundation

TEST_F(StandardCrossSectionTest, TheLinksFoundationAndItsExcavationAreTheCrossSectionDrawn) {
    using namespace linksfoundation;
    struct TCase {
        QUuid Guid;
        int32_t Basis, N;
        double D;
    };
    const TCase cases[] = {{roundguids::RoundCulvertConstruction, 0, 1, 1.5},
                           {roundguids::RoundCulvertConstruction, 1, 3, 1.5},
                           {roundguids::RoundCulvertConstruction, 3, 1, 1.5},
                           {roundguids::RoundCulvertConstruction, 3, 3, 1.0},
                           {roundguids::RoundCulvertConstruction2175, 0, 3, 1.25},
                           {roundguids::RoundCulvertConstruction2175, 1, 1, 2.0},
                           {roundguids::RoundCulvertConstruction2175, 3, 2, 1.5},
                           {roundguids::RoundCulvertConstructionRailway, 1, 1, 1.5},
                           {roundguids::RoundCulvertConstructionRailway, 3, 3, 1.25}};
    int32_t checked = 0;
    TMeasured faulty;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Guid.toString().toStdString() + " type " + std::to_string(c.Basis) + " n " +
                     std::to_string(c.N) + " D " + std::to_string(c.D));
        Make(c.Guid, c.Basis, c.N, c.D);
        if (::testing::Test::HasFatalFailure())
            return;
        V->ForceSegments({{3.0, 4, 0}});
        TMeasured m;
        // The layer: the four-point concrete hatch from left of the centre line to it; the monolithic
        // foundation: the four-point outline hatched at 45° from left of the centre line to it, more than
        // 0.25 m thick.
        const std::vector<TDwgMakerCall> cross = Draw();
        for (const auto* h : Named(cross, "HatchFromFile")) {
            const std::vector<TCadPos> p = PointsOf(*h, 2);
            const std::vector<double> e = Extent(p);
            if (p.size() == 4 && std::fabs(e[1] - Xm) < 1e-6 && e[0] < Xm - 1e-6 && e[2] < Y0) {
                m.LayerWidth = 2 * (Xm - e[0]) / S;
                m.LayerTop = (Y0 - e[2]) / S;
                m.LayerBottom = (Y0 - e[3]) / S;
            }
        }
        for (const auto& p : Hatched(cross, Pi / 4)) {
            const std::vector<double> e = Extent(p);
            if (p.size() == 4 && std::fabs(e[1] - Xm) < 1e-6 && e[0] < Xm - 1e-6 && e[2] < Y0 &&
                e[2] - e[3] > 0.25 * S) {
                m.Width = 2 * (Xm - e[0]) / S;
                m.Thickness = (e[2] - e[3]) / S;
                m.Bottom = (Y0 - e[3]) / S;
            }
        }
        // The works at 4 and 6 sections (Ls 12.09 and 18.15 m) between the same slope points.
        V->SetPitWidth(0);
        V->InletSlopePoint = TCadPos{-8, 100};
        V->OutletSlopePoint = TCadPos{8, 100};
        const int32_t columns = c.Guid == roundguids::RoundCulvertConstructionRailway ? 24 : 31;
        const std::vector<double> four = WorksRow(columns);
        V->ForceSegments({{3.0, 6, 0}});
        const std::vector<double> six = WorksRow(columns);
        ASSERT_EQ(four.size(), size_t(columns));
        ASSERT_EQ(six.size(), size_t(columns));
        m.Layer = four[8] / 12.09;
        m.Monolithic = four[5] / 12.09;
        m.Excavation = (six[0] - four[0]) / 6.06;
        for (const std::string& f : Faults(m, c.Basis))
            ADD_FAILURE() << f;
        ++checked;
        if (c.Guid == roundguids::RoundCulvertConstruction && c.Basis == 3 && c.N == 1)
            faulty = m;
    }
    EXPECT_EQ(checked, 9);
    // One 1.5 m line on type 3 by hand, then hand-made faults: the foundation drawn 0.1 m thinner, the
    // excavation taken to the layer's top, the layer counted half as wide, the layer's column read for
    // the foundation's.
    ASSERT_TRUE(Faults(faulty, 3).empty());
    EXPECT_NEAR(faulty.Layer, 0.222, 0.001);
    EXPECT_NEAR(faulty.Monolithic, 0.666, 0.001);
    EXPECT_NEAR(faulty.Excavation, 1.0656, 0.001);
    TMeasured thin = faulty;
    thin.Thickness -= 0.1;
    EXPECT_FALSE(Faults(thin, 3).empty());
    TMeasured shallow = faulty;
    shallow.Excavation = faulty.LayerWidth * faulty.LayerTop;
    EXPECT_FALSE(Faults(shallow, 3).empty());
    TMeasured narrow = faulty;
    narrow.Layer /= 2;
    EXPECT_FALSE(Faults(narrow, 3).empty());
    TMeasured column = faulty;
    column.Monolithic = column.Layer;
    EXPECT_FALSE(Faults(column, 3).empty());
}

// The normal and 2175 kinds' cast head foundation (column 7) on every foundation type, and every standard
// kind's pits of the head footings, against the two views drawn. At each depth z below the tray the long
// section's concrete at the right head along the axis, L(z), times the cross-section's width across at the
// inlet head, W(z) (the heads alike, the pipe level), summed down to the footing depth FD (the frost line
// lies above it here):
// - the cast head foundation: on type 3 the strip under the head link (Bh wide across), the stem under the
//   portal and the footing outline, on the run's side no further than the run's first joint (1.72 m from
//   the mouth) above the foundation's underside F (the run's layer and strip are the links'), below F out
//   to its 1:0.75 side; on types 0 and 1 the footing outline alone, and where the precast block's foot
//   lies in it along the axis the footing's concrete round the foot across (the cross-section's width with
//   the block's hole left out). The works print both heads: half of column 7 is one head's.
// - the pit of a head's footing below F down to FD: along the axis from the mouth to the footing's side
//   the long section draws; across the footing's bottom as the cross-section draws it and its side (1:1 on the
//   normal and 2175 kinds, upright on the railway's) carried on up to F. The works add both heads' pits to
//   the excavation (column 1) over the pit's own volume (10 m³ here), the frost column (column 2) holding
//   the frost deepening alone (none here). Without a pit width nothing else digs the ground under the
//   heads below the tray: each head's pit is dug from the tray down to F too, along the head link and its
//   joint to the run (1.73 m from the mouth, where the links' excavation Ls begins) and as wide as below F,
//   its sides carried on up.
// One 1.0 m line of the normal kind on type 3 by hand (t 0.05, w 0.12, F 0.46, the footing's top Df 0.44,
// FD 1.5, footing 2.05 m long, Bh 1.84, Bt 1.64, a = (1.5 − 0.44 − 0.08)/2 = 0.49): the strip 1.7 × 0.3 ×
// 1.84 = 0.9384 m³; the footing ∫ L·W over [0.44, 1.5] with L 1.72 above F and 2.05 + 0.75 (1.5 − z) below
// it, W rising from 1.64 at Df to 2.82 at 1.01 and falling 1:1 a side to 1.84 at FD: 5.8485 m³, 6.7869 m³
// a head; its pit ∫ (2.05 + 0.75 (1.5 − z)) (1.84 + 2 (1.5 − z)) dz over [0.46, 1.5] = 7.4489 m³.
namespace castheads {

struct TMeasured {
    double Cast = 0;          // the head's cast foundation drawn, m³
    double Pit = 0;           // its pit below F, m³
    double Printed = 0;       // the works' cast head foundation, a head
    double PrintedPit = 0;    // the works' excavation less the pit's own volume, a head
    double PrintedFrost = 0;  // the works' frost column
    double PrintedOther = 0;  // the works' precast head foundation (column 5), a head
    double PitAbove = 0;      // without a pit width, its pit from the tray down to F
    double PrintedAbove = 0;  // without a pit width, the works' excavation less the links' and the pits
                              // below F, a head
};

std::vector<std::string> Faults(const TMeasured& m) {
    std::vector<std::string> faults;
    auto say = [&](const std::string& what, double found, double expected) {
        faults.push_back(what + ": " + std::to_string(found) + " where " + std::to_string(expected));
    };
    if (std::fabs(m.Printed - m.Cast) > 0.01)
        say("cast head foundation printed a head", m.Printed, m.Cast);
    if (std::fabs(m.PrintedPit - m.Pit) > 0.01)
        say("head footing's pit printed in the excavation, a head", m.PrintedPit, m.Pit);
    if (std::fabs(m.PrintedFrost) > 1e-9)
        say("frost deepening printed with the frost line above the footing", m.PrintedFrost, 0);
    if (std::fabs(m.PrintedAbove - m.PitAbove) > 0.01)
        say("head's pit from the tray to F printed without a pit width, a head", m.PrintedAbove, m.PitAbove);
    return faults;
}

// The lengths of the runs of the polygon Points (even-odd) along the level Y, each run cut to [X1, X2];
// and the abscissa where the polygon is crossed furthest right.
double RunAt(const std::vector<TCadPos>& points, double y, double x1, double x2) {
    std::vector<double> xs;
    for (size_t k = 0; k < points.size(); ++k) {
        const TCadPos& a = points[k];
        const TCadPos& b = points[(k + 1) % points.size()];
        if ((a.Y - y) * (b.Y - y) < 0)
            xs.push_back(a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y));
    }
    std::sort(xs.begin(), xs.end());
    double run = 0;
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
        run += std::max(0.0, std::min(xs[k + 1], x2) - std::max(xs[k], x1));
    return run;
}
double RightmostAt(const std::vector<TCadPos>& points, double y) {
    double x = -1e300;
    for (size_t k = 0; k < points.size(); ++k) {
        const TCadPos& a = points[k];
        const TCadPos& b = points[(k + 1) % points.size()];
        if ((a.Y - y) * (b.Y - y) < 0)
            x = std::max(x, a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y));
    }
    return x;
}
// The abscissa where the polygon Points is crossed along the level Y furthest left from From on.
double LeftmostAt(const std::vector<TCadPos>& points, double y, double from) {
    double x = 1e300;
    for (size_t k = 0; k < points.size(); ++k) {
        const TCadPos& a = points[k];
        const TCadPos& b = points[(k + 1) % points.size()];
        if ((a.Y - y) * (b.Y - y) < 0) {
            const double at = a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y);
            if (at >= from)
                x = std::min(x, at);
        }
    }
    return x;
}

} // namespace castheads

TEST_F(StandardCrossSectionTest, TheHeadsCastFoundationAndItsPitAreTheViewsDrawn) {
    using namespace castheads;
    LayRoadEdges();
    struct TCase {
        QUuid Guid;
        int32_t Basis, N;
        double D;
    };
    const QUuid normal = roundguids::RoundCulvertConstruction, k2175 = roundguids::RoundCulvertConstruction2175,
                rail = roundguids::RoundCulvertConstructionRailway;
    const TCase cases[] = {{normal, 3, 1, 1.0}, {normal, 3, 3, 2.0}, {normal, 1, 1, 1.25}, {normal, 0, 2, 1.5},
                           {k2175, 3, 2, 1.5},  {k2175, 1, 3, 2.0},  {k2175, 0, 1, 1.0},  {rail, 1, 1, 2.0},
                           {rail, 3, 2, 1.25}};
    int32_t checked = 0;
    TMeasured hand;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Guid.toString().toStdString() + " type " + std::to_string(c.Basis) + " n " +
                     std::to_string(c.N) + " D " + std::to_string(c.D));
        MakeLevel(c.Guid, c.Basis, c.N, c.D);
        if (::testing::Test::HasFatalFailure())
            return;
        const bool railway = c.Guid == rail;
        // The cross-section, right of the centre line: the footing's concrete (the railway's the closed
        // outline reaching the footing depth, the others' the hatch reaching it, with the block's hole on
        // types 0 and 1) and the concrete hatched at 45° under the head link (the strip on type 3).
        const std::vector<TDwgMakerCall> cross = Draw();
        std::vector<TCadPos> footing;
        for (const TDwgMakerCall& call : cross) {
            if (!(Is(call, "HatchFromFile") && !railway) && !(Is(call, "Polyline") && railway))
                continue;
            const std::vector<TCadPos> p = PointsOf(call, 2);
            if (p.size() >= 4 && Has(p, Xm, Y0 - FD * S) && Extent(p)[1] > Xm + 1e-6)
                footing = p;
        }
        ASSERT_FALSE(footing.empty());
        std::vector<std::vector<TCadPos>> strips;
        for (const auto& p : Hatched(cross, Pi / 4)) {
            if (c.Basis != 3 || railway)
                break;
            const std::vector<double> e = Extent(p);
            if (e[0] > Xm - 1e-6 && e[2] < Y0 - (w + 0.01) * S && std::fabs(e[2] - e[3] - 0.7 * S) > 0.01)
                strips.push_back(p);
        }
        // The footing's bottom corner and the corner its side rises to: the side's spread a metre.
        double bottomHalf = 0, spread = 0;
        for (size_t k = 0; k < footing.size(); ++k)
            if (std::fabs(footing[k].Y - (Y0 - FD * S)) < 1e-6 && footing[k].X > Xm + 1e-6) {
                bottomHalf = (footing[k].X - Xm) / S;
                const TCadPos& next = footing[(k + 1) % footing.size()];
                if (next.Y > footing[k].Y + 1e-6)
                    spread = (next.X - footing[k].X) / (next.Y - footing[k].Y);
            }
        ASSERT_GT(bottomHalf, 0);
        auto crossWidth = [&](double z, bool envelope) {
            const double y = Y0 - z * S;
            double width = 0;
            for (const auto& p : strips)
                width += 2 * RunAt(p, y, Xm, 1e300) / S;
            if (envelope)
                width += std::max(0.0, 2 * (RightmostAt(footing, y) - Xm) / S);
            else
                width += 2 * RunAt(footing, y, Xm, 1e300) / S;
            return width;
        };
        // The long section: the foundation outline, the concrete hatched at -45° at that head (the strip and
        // stem on type 3, the railway's courses) and the precast block ФБО (types 0 and 1).
        double tray = 0;
        std::vector<TCadPos> outline = LongFoundationOutline(&tray);
        ASSERT_FALSE(outline.empty());
        // The outline ends at the right head link's mouth, where the footing goes down to its bottom.
        const double mouth = Extent(outline)[1];
        const double joint = 1.7 + 0.03 - 0.01;
        std::vector<std::vector<TCadPos>> cast, block;
        for (const auto& p : Hatched(Calls, -Pi / 4)) {
            std::vector<TCadPos> q = p;
            for (TCadPos& point : q)
                point = {point.X / S, (tray - point.Y) / S};
            const std::vector<double> e = Extent(q);
            if (e[0] < mouth - joint - 1e-6 || e[3] < w + 0.01)
                continue;
            if (q.size() == 6)
                block.push_back(q);
            else if (q.size() == 4 && c.Basis == 3 && !railway)
                cast.push_back(q);
        }
        auto along = [&](double z) {
            double run = RunAt(outline, z, z < F ? mouth - joint : mouth - 10, mouth);
            for (const auto& p : cast)
                run += RunAt(p, z, -1e300, 1e300);
            return run;
        };
        // Below F the pit reaches from the mouth to the footing's 1:0.75 side.
        auto pitAlong = [&](double z) { return mouth - LeftmostAt(outline, z, mouth - 10); };
        auto foot = [&](double z) {
            double run = 0;
            for (const auto& p : block)
                run += RunAt(p, z, -1e300, mouth - 0.3);
            return run;
        };
        TMeasured m;
        const double dz = 0.0005;
        for (double z = w + 0.02 + dz / 2; z < FD; z += dz) {
            if (!railway)
                m.Cast += (along(z) * crossWidth(z, true) + foot(z) * crossWidth(z, false)) * dz;
            if (z > F)
                m.Pit += pitAlong(z) * 2 * (bottomHalf + spread * (FD - z)) * dz;
        }
        // Without a pit width the links' excavation ends at the run's first section, which the long
        // section lays the head link (1.7 m) and its 0.03 m joint from the mouth; under them the pit is dug
        // from the tray down to F, as wide as below F.
        const double run = 1.7 + 0.03;
        for (double z = dz / 2; z < F; z += dz)
            m.PitAbove += run * 2 * (bottomHalf + spread * (FD - z)) * dz;
        const int32_t columns = railway ? 24 : 31;
        const std::vector<double> works = WorksRow(columns);
        ASSERT_EQ(works.size(), size_t(columns));
        if (!railway && c.Basis != 3) {
            // The precast block the views draw under each head on types 0 and 1 (the L of the long section)
            // is listed, one a head, its concrete the L's section times Bh, and printed as the precast
            // head foundation (column 5), on type 0 as on type 1.
            ASSERT_EQ(block.size(), 1u);
            const auto spec = Specification();
            int32_t count = 0;
            double listed = 0;
            QByteArray record(spec->RecSize(), '\0');
            for (int32_t k = 0; k < spec->RowCount(); ++k) {
                spec->GetRecord(k, record.data());
                const QString mark = CharFieldToStr(reinterpret_cast<const uint8_t*>(record.constData()) + 4, 15);
                const int32_t n = qFromLittleEndian<int32_t>(record.constData() + 69);
                if (mark.startsWith(QStringLiteral("ФБО"))) {
                    count += n;
                    listed += n * qFromLittleEndian<double>(record.constData() + 4 + 45);
                }
            }
            EXPECT_EQ(count, 2);
            EXPECT_NEAR(listed, 2 * Bh * headblock::Area(block[0]), 0.006);
            EXPECT_NEAR(works[4], listed, 0.004);
        }
        // The railway's cast head foundation is checked against its views by the tests above.
        m.Printed = railway ? m.Cast : works[6] / 2;
        m.PrintedPit = (works[0] - 10.0) / 2;
        m.PrintedFrost = works[1];
        m.PrintedOther = works[4] / 2;
        // The same pipe without a pit width, its slope points on the level ground at the tray: the
        // excavation is the links' Ls × Bf × F (Ls 12.09 m of four sections; the links' part is measured on
        // the cross-section by the test above) and both heads' pits, below F and above it.
        const double pitWidth = V->PitWidth();
        V->SetPitWidth(0);
        V->InletSlopePoint = TCadPos{-8, 100};
        V->OutletSlopePoint = TCadPos{8, 100};
        const std::vector<double> bare = WorksRow(columns);
        V->SetPitWidth(pitWidth);
        V->InletSlopePoint.reset();
        V->OutletSlopePoint.reset();
        ASSERT_EQ(bare.size(), size_t(columns));
        m.PrintedAbove = (bare[0] - 12.09 * Bf * F) / 2 - m.PrintedPit;
        for (const std::string& f : Faults(m))
            ADD_FAILURE() << f;
        ++checked;
        if (c.Guid == normal && c.Basis == 3 && c.N == 1)
            hand = m;
    }
    EXPECT_EQ(checked, 9);
    // The 1.0 m line on type 3 by hand, then hand-made faults: the works' strip as long as the footing
    // (Bh × 2.05 × 0.3 alone), the pit counted upright Bh wide, the pit left in the frost column, the
    // works reading the precast head foundation's column.
    ASSERT_TRUE(Faults(hand).empty());
    EXPECT_NEAR(hand.Cast, 6.7869, 0.005);
    EXPECT_NEAR(hand.Pit, 7.4489, 0.005);
    TMeasured slab = hand;
    slab.Printed = 1.84 * 2.05 * 0.3;
    EXPECT_FALSE(Faults(slab).empty());
    TMeasured upright = hand;
    upright.PrintedPit = 1.84 * (2.05 * 1.04 + 0.375 * 1.04 * 1.04);
    EXPECT_FALSE(Faults(upright).empty());
    TMeasured frost = hand;
    frost.PrintedFrost = 2 * hand.Pit;
    frost.PrintedPit = 0;
    EXPECT_FALSE(Faults(frost).empty());
    TMeasured column = hand;
    column.Printed = column.PrintedOther;
    EXPECT_FALSE(Faults(column).empty());
    // Without a pit width, by hand: 1.73 ∫ (1.84 + 2 (1.5 − z)) dz over [0, 0.46] = 1.73 (0.8464 + 1.1684)
    // = 3.4856 m³ a head; faults: that ground left undug (as before), dug only as wide as the links'
    // foundation (Bf 1.54), dug from F over the whole pipe's heads twice.
    EXPECT_NEAR(hand.PitAbove, 3.4856, 0.005);
    TMeasured undug = hand;
    undug.PrintedAbove = 0;
    EXPECT_FALSE(Faults(undug).empty());
    TMeasured narrow = hand;
    narrow.PrintedAbove = 1.73 * 1.54 * 0.46;
    EXPECT_FALSE(Faults(narrow).empty());
    TMeasured twice = hand;
    twice.PrintedAbove = 2 * hand.PitAbove;
    EXPECT_FALSE(Faults(twice).empty());
}
