// Designs of the series 1484 pipe on the library the build compiles and installs: what their reports and
// the 3D model file make of the library's rows. The works' precast total is the block specification's
// concrete; the facade's labels and the specification's rows name blocks of the series' catalogue; and
// every element of the 3D model file stands where the longitudinal section draws its block.
#include "HatsFixture.h"
#include "Round1484Fixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Exception.h"
#include "support/RecordedDrawing.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>

using namespace round1484test;

namespace {

// One offered design: build (road kind), foundation type, lines, diameter, inlet and outlet head types.
struct TDesign {
    uint8_t Kind;
    int32_t Basis, Holes;
    double D;
    int32_t Inlet, Outlet;
    std::string Name() const {
        return QStringLiteral("kind %1 basis %2 n %3 D %4 heads %5/%6")
            .arg(Kind).arg(Basis).arg(Holes).arg(D).arg(Inlet).arg(Outlet).toStdString();
    }
};

class Round1484ShippedDesignsTest : public roundtest::THatsEnvironment {
protected:
    void SetUp() override {
        roundtest::THatsEnvironment::SetUp();
        Project.Library = LoadShippedTestLibrary();
        Loaded = true;
        ASSERT_TRUE(Loaded);
        C = dynamic_cast<TTestConstruction1484*>(Project.Library->FindChild(culvertguids::RoundCulvertConstruction1484));
        ASSERT_NE(C, nullptr);
    }
    TProject1484 Project;
    TCulverts Culverts{Project};
    bool Loaded = false;
    TTestConstruction1484* C = nullptr;

    // Every design the construction offers at free flow, with every pair of offered head types.
    std::vector<TDesign> OfferedDesigns() const {
        std::vector<TDesign> designs;
        for (uint8_t kind : {uint8_t(0), uint8_t(1)})
            for (const QString& basisText : C->GetBasisTypes(0, kind, 30.0, false)) {
                const int32_t basis = StrToBasisType(basisText);
                for (int32_t n = 1; n <= 3; ++n)
                    for (double d : C->GetHoleHeights(n, 0, 0.003, 30.0, basis, kind, false)) {
                        std::vector<int32_t> heads;
                        for (const QString& text : C->GetHeadTypes(n, 0, d, 0.003, 0, true, kind, false))
                            heads.push_back(StrToHeadType(text));
                        for (int32_t inlet : heads)
                            for (int32_t outlet : heads)
                                designs.push_back({kind, basis, n, d, inlet, outlet});
                    }
            }
        return designs;
    }
    // The design as a variant of a culvert under a 12 m road embankment with its crest at 108, level,
    // its ends 14 m from the axis, without pitching, laid out in Layout, dug in a pit.
    TTestVariant1484* Variant(const TDesign& design, const TCulvertSegments& layout) {
        TCulvert* culvert = Culverts.AddCulvert();
        familytest::AddRoadEmbankment(*culvert, 108);
        culvert->SetFrostZone(0.8);
        auto* v = static_cast<TTestVariant1484*>(C->CreateVariant(culvert->GetVariants()));
        v->Force(design.Kind, design.Basis, design.Holes, design.D, design.Inlet, design.Outlet,
                 C->GetMaxFillHeight(design.Basis, design.Kind, design.D));
        v->Channel = 100;
        v->Frost = 0.3;
        // A pit of its own volume: the excavation takes no ground section.
        v->ForcePitWidth(1.0);
        v->PitVolume = 50;
        familytest::LevelWithoutPitching(*v, 14, 14, layout);
        return v;
    }
    // The series' catalogue: the element marks the construction knows for the 3D models' library.
    static bool InCatalogue(const QString& mark) {
        static const std::set<QString> catalogue = [] {
            std::set<QString> marks;
            for (int k = 14; k <= 17; ++k)
                marks.insert(QStringLiteral("ЗК%1.132").arg(k));
            for (int k = 1; k <= 13; ++k)
                for (const char* fill : k <= 2 ? std::vector<const char*>{"100", "300"}
                                               : std::vector<const char*>{"100", "150", "200"})
                    marks.insert(QStringLiteral("ЗК%1.%2").arg(k).arg(QLatin1String(fill)));
            for (int k = 9; k <= 12; ++k)
                marks.insert(QStringLiteral("БЛ%1").arg(k));
            for (int k = 1; k <= 8; ++k)
                for (const char* length : {"201", "302"})
                    marks.insert(QStringLiteral("БЛ%1.%2").arg(k).arg(QLatin1String(length)));
            for (int k : {3, 10, 11, 12, 13, 14, 15})
                for (const char* side : {"п", "л"})
                    marks.insert(QStringLiteral("СТК%1").arg(k) + QString::fromUtf8(side));
            for (int k : {1, 2, 4, 5, 6, 7, 8, 9})
                marks.insert(QStringLiteral("СТК%1").arg(k));
            return marks;
        }();
        return catalogue.count(mark) > 0;
    }
};

// The specification's rows: mark (bytes 4 on), concrete of one block (the block row's volume at 45), count.
struct TSpecRow {
    QString Mark;
    double Volume;
    int32_t Count;
};
std::vector<TSpecRow> SpecRows(const TArray& table) {
    std::vector<TSpecRow> rows;
    QByteArray record(table.RecSize(), '\0');
    for (int32_t i = 0; i < table.RowCount(); ++i) {
        table.GetRecord(i, record.data());
        rows.push_back({CharFieldToStr(reinterpret_cast<const uint8_t*>(record.constData()) + 4, 15),
                        qFromLittleEndian<double>(record.constData() + 4 + 45),
                        qFromLittleEndian<int32_t>(record.constData() + 69)});
    }
    return rows;
}

// Every offered design in two layouts (2.01 m sections alone, and mixed with 3.02 m ones; 1.0 m sections
// without foundation): the works' precast total (field 14) is the sum of fields 5 to 13 (to 11 without
// foundation) and equals the concrete of the block specification's rows; the railway's per-metre
// quantities count a 3.02 m section's blocks at 1.5 times a 2.01 m one's, 0.17 % short of their length.
// The rows name catalogue blocks.
TEST_F(Round1484ShippedDesignsTest, WorksPrecastTotalIsTheSpecificationsConcrete) {
    int designs = 0;
    for (const TDesign& design : OfferedDesigns()) {
        const std::vector<TCulvertSegments> layouts =
            design.Basis == 0 ? std::vector<TCulvertSegments>{{{1.0, 9, 0}}}
                              : std::vector<TCulvertSegments>{{{2.01, 5, 0}}, {{2.01, 2, 0}, {3.02, 3, 0}}};
        for (const TCulvertSegments& layout : layouts) {
            SCOPED_TRACE(design.Name() + " sections " + std::to_string(layout.size()));
            ++designs;
            TTestVariant1484* v = Variant(design, layout);
            TArray works(8 * 22, nullptr);
            TArray spec(73, nullptr);
            spec.SetRecStructure(
                QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
            try {
                v->FillWorksQuantities(works);
                v->FillBlockSpecification(spec);
            } catch (const Exception& e) {
                ADD_FAILURE() << e.Message().toStdString();
                continue;
            }
            ASSERT_EQ(works.RowCount(), 1);
            QByteArray record(works.RecSize(), '\0');
            works.GetRecord(0, record.data());
            auto field = [&](int k) { return qFromLittleEndian<double>(record.constData() + 8 * k); };
            double sum = 0;
            for (int k = 5; k <= (design.Kind != 1 && design.Basis == 0 ? 11 : 13); ++k)
                sum += field(k);
            EXPECT_NEAR(field(14), sum, 1e-9);
            double concrete = 0;
            for (const TSpecRow& row : SpecRows(spec)) {
                EXPECT_TRUE(InCatalogue(row.Mark)) << row.Mark.toStdString();
                EXPECT_GT(row.Count, 0);
                concrete += row.Count * row.Volume;
            }
            EXPECT_GT(concrete, 0.0);
            EXPECT_NEAR(field(14), concrete, 0.01 + (design.Kind == 1 ? 0.001 * concrete : 0.0));
            if (design.Kind != 1 && design.Basis == 0) {
                EXPECT_EQ(field(3), 0.0) << "no foundation under the links";
            }
        }
    }
    EXPECT_GT(designs, 50);
}

// The heads' cast and earthworks columns of the road pipe of two lines of 1.25 m on cradle blocks (type 1)
// under raised heads, from the footing its cross-section draws, worked by hand per head: FOOTLEN 5.08,
// footing depth 1.5, portal 4.68, step 0.1, wall 0.12, so the foundation's depth Hb 0.48; the setback the
// wing blocks' 1.8, so the head 1.8 + 0.36 + 1.32 + 0.03 = 3.51 m long. The stepped footing: 2 (0.1 + 1.5 -
// 1.22 - 0.1) + 5.08 = 5.64 wide at its corner on the lower footing's top (1.22), 5.64 - 2.44 = 3.2 at
// Hb - 0.1, so 0.84 · 4.42 + 0.28 · 5.36 = 5.2136 m²; "Фундамент оголовков" (5.2136 - 0.508) · 3.51 - 4.68 ·
// 0.3 · 0.68 = 15.562 m³ less its bedding and the portal's toe; "Подготовка под оголовки" 0.1 · 5.08 · 3.51
// = 1.783 m³; the pit below Hb, 1.02 m deep with 1:1 sides, 1.02 (5.08 · 3.51 + 1.02 · 8.59 + 4/3 · 1.02²)
// = 28.539 m³, added to the pipe's own excavation (50 m³ here); "Засыпка пазух оголовков" that pit less the
// footing below Hb, 28.539 - (5.2136 - 0.3345) · 3.51 = 11.414 m³; the frost column the variant's own
// deepening alone.
TEST_F(Round1484ShippedDesignsTest, HeadColumnsOfTwoLinesOnCradlesFollowTheFootingDrawn) {
    TTestVariant1484* v = Variant({0, 1, 2, 1.25, 1, 1}, {{2.01, 5, 0}});
    TArray works(8 * 22, nullptr);
    v->FillWorksQuantities(works);
    ASSERT_EQ(works.RowCount(), 1);
    QByteArray record(works.RecSize(), '\0');
    works.GetRecord(0, record.data());
    auto field = [&](int k) { return qFromLittleEndian<double>(record.constData() + 8 * k); };
    EXPECT_NEAR(field(0), 50 + 2 * 28.539, 0.003);
    EXPECT_NEAR(field(1), 0.3, 1e-9);
    EXPECT_NEAR(field(4), 2 * 15.562, 0.003);
    EXPECT_NEAR(field(16), 2 * 1.783, 0.003);
    EXPECT_NEAR(field(18), 2 * 11.414, 0.003);
    // Without a pit width nothing digs the ground under the heads below the invert: each head's pit is dug
    // from the invert down to Hb as well, over the head's 3.51 m, 5.08 m wide at the footing depth 1.5 with
    // its 1:1 sides carried on up, 3.51 (5.08 · 0.48 + 2 (1.5 · 0.48 − 0.48²/2)) = 3.51 · 3.648 = 12.804 m³.
    // The slope points together leave no ground above the invert; the trench under the sections, a metre,
    // is the difference of six sections of 2.01 m and five (2.04 m with its joint), times their 10.17 m.
    auto excavation = [&] {
        TArray table(8 * 22, nullptr);
        v->FillWorksQuantities(table);
        QByteArray row(table.RecSize(), '\0');
        if (table.RowCount() == 1)
            table.GetRecord(0, row.data());
        return qFromLittleEndian<double>(row.constData());
    };
    v->ForcePitWidth(0);
    v->InletSlopePoint = TCadPos{0, 100};
    v->OutletSlopePoint = TCadPos{0, 100};
    const double five = excavation();
    v->ForceSegments({{2.01, 6, 0}});
    const double trench = (excavation() - five) / 2.04;
    EXPECT_GT(trench, 1.0);
    EXPECT_NEAR(five - 10.17 * trench, 2 * (28.539 + 12.804), 0.005);
}

// Every offered design of a large pipe, with every pair of head types: the plan draws each wing as far
// along the pipe as the wing blocks the specification lists are long (kind 1, "length x thickness x height"
// in cm; the longest of them, the upper blocks of a raised head lying on the wings from the portal); so a
// raised head is set back by its wings, not by its wider mouth (1.25 m lines: 1.8 m blocks, where
// 1.2 · 1.5 + 0.3 would be 2.1 m).
TEST_F(Round1484ShippedDesignsTest, PlanWingsAreAsLongAsTheWingBlocksListed) {
    int designs = 0;
    for (const TDesign& design : OfferedDesigns()) {
        if (design.D < 0.999)
            continue;
        SCOPED_TRACE(design.Name());
        ++designs;
        TTestVariant1484* v = Variant(design, {{2.01, 5, 0}});
        TArray spec(73, nullptr);
        spec.SetRecStructure(
            QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
        v->FillBlockSpecification(spec);
        std::set<double> lengths;
        QByteArray record(spec.RecSize(), '\0');
        for (int32_t i = 0; i < spec.RowCount(); ++i) {
            spec.GetRecord(i, record.data());
            if (qFromLittleEndian<int32_t>(record.constData() + 4 + 61) != 1)
                continue;
            const QString size = CharFieldToStr(reinterpret_cast<const uint8_t*>(record.constData()) + 4 + 15, 20);
            lengths.insert(size.split(QStringLiteral("х")).front().toDouble() / 100);
        }
        ASSERT_FALSE(lengths.empty());
        // The wing blocks standing on the footing are the longest listed; the upper blocks a raised head
        // stacks on them from the portal (one catalogue block over 1.0 to 1.5 m pipes) are no longer.
        const double blocks = *lengths.rbegin();
        if (design.Inlet == 0 && design.Outlet == 0) {
            EXPECT_EQ(lengths.size(), 1u) << "a normal head lists no upper wing blocks";
        }
        if (design.D == 1.25 && design.Kind == 0) {
            EXPECT_NEAR(blocks, 1.8, 1e-9);
        }

        // The series' own plan at 1:10 (100 mm a metre), after the inherited one: the wings are the open
        // polylines of five points, the inner face running from the portal (first point) to the free end.
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        std::vector<std::vector<double>> wings;
        bool own = false;
        maker.Observer = [&](const TDwgMakerCall& call) {
            if (own && QLatin1String(call.Name) == QLatin1String("Polyline") && call.Args.size() == 12 &&
                call.Args[10] == 0)
                wings.push_back(call.Args);
        };
        TCadFrame frame{};
        v->TCulvertVariant::DrawPlan(maker, true, 0, 0, 0.1, 0.1, frame);
        own = true;
        v->DrawPlan(maker, true, 0, 0, 0.1, 0.1, frame);
        ASSERT_EQ(wings.size(), 4u);
        for (const std::vector<double>& wing : wings)
            EXPECT_NEAR(std::fabs(wing[0] - wing[2]) / 100, blocks, 1e-6);
    }
    EXPECT_GT(designs, 20);
}

// The facade of every offered design labels its wings and portals with blocks of the catalogue.
TEST_F(Round1484ShippedDesignsTest, FacadeLabelsNameCatalogueBlocks) {
    for (const TDesign& design : OfferedDesigns()) {
        if (design.Inlet != design.Outlet)
            continue;
        SCOPED_TRACE(design.Name());
        TTestVariant1484* v = Variant(design, {{2.01, 2, 0}});
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        std::vector<QString> labels;
        maker.Observer = [&](const TDwgMakerCall& call) {
            if (QLatin1String(call.Name) == QLatin1String("Text") && call.Text.startsWith(QStringLiteral("СТК")))
                labels.push_back(call.Text);
        };
        TCadFrame frame{};
        v->DrawInletFacade(maker, frame, 0, 0, 0.01);
        // The portal's label, and the two wings' of a large pipe.
        EXPECT_EQ(labels.size(), design.D > 0.999 ? 3u : 1u);
        for (const QString& label : labels) {
            for (const QString& mark : label.split(QStringLiteral(", "))) {
                EXPECT_TRUE(InCatalogue(mark)) << label.toStdString();
            }
        }
    }
}

// ------------------------------------------------------------------------------------ the 3D model file

// An element of the file: its mark, position and whether it is turned (ox -1).
struct TElement {
    QString Mark;
    double X, Y, Z;
    bool Turned;
};
std::vector<TElement> Elements(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    std::vector<TElement> elements;
    static const QRegularExpression description(QStringLiteral("^\\t{5}\"description\": \"(.*)\",$"));
    static const QRegularExpression position(QStringLiteral("^\\t{5}\"position\": \\[(.*), (.*), (.*)\\],$"));
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        const QRegularExpressionMatch d = description.match(lines[i]), p = position.match(lines[i + 1]);
        if (!d.hasMatch() || !p.hasMatch())
            continue;
        elements.push_back({d.captured(1), p.captured(1).toDouble(), p.captured(2).toDouble(),
                            p.captured(3).toDouble(), lines[i + 2].contains(QStringLiteral("[-1.0,"))});
    }
    return elements;
}

// The vertices of the longitudinal section's lines, outlines and hatches as pipe-frame points (station,
// offset from the tray, m) of a level pipe with its tray at 100, drawn at 1:10 at the sheet's origin: the
// frame starts 30 m left of the axis (the ground's first point) and 108 (the crest) is its top.
std::vector<std::pair<double, double>> LongSectionVertices(TCulvertVariant& v) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    std::vector<std::pair<double, double>> vertices;
    maker.Observer = [&](const TDwgMakerCall& call) {
        const QLatin1String name(call.Name);
        size_t extra = 0;
        if (name == QLatin1String("Line"))
            extra = 0;
        else if (name == QLatin1String("Polyline") || name == QLatin1String("HatchFromFile"))
            extra = 2;
        else if (name == QLatin1String("Hatch"))
            extra = 3;
        else
            return;
        for (size_t k = 0; k + 1 + extra < call.Args.size(); k += 2)
            vertices.emplace_back((call.Args[k] - 3080) / 100, (call.Args[k + 1] + 10860) / 100 - 100);
    };
    TCadFrame frame{};
    v.DrawLongSection(maker, frame, 0, 0, 0.1, 0.1);
    return vertices;
}

// Road designs of every diameter, lines, foundation and head type: each element of the 3D model file has
// its position (x along the pipe, y above the tray) at a vertex of the longitudinal section's outline of
// its block, and that outline runs on along the tray by the block's length the way the element faces
// (turned: backwards): pipe links 1.0 m, raised head links and the blocks under them 1.32 m, blocks under
// sections as long as the section, a large pipe's head wall 0.35 m with its cornice block on top, a
// small pipe's wall 0.15 m at the pipe end; the wings stand at the wall's face with the head block a
// setback long beside it, the wings of both heads running outwards from the wall's face.
TEST_F(Round1484ShippedDesignsTest, Model3DElementsStandWhereTheLongSectionDrawsThem) {
    const TDesign designs[] = {
        {0, 0, 1, 0.5, 0, 0},  {0, 0, 3, 0.75, 0, 0}, {0, 0, 1, 1.0, 0, 1}, {0, 1, 1, 1.0, 1, 0},
        {0, 1, 1, 1.0, 1, 1},  {0, 3, 3, 1.0, 1, 1},  {0, 1, 2, 1.25, 1, 1}, {0, 0, 1, 1.5, 0, 0},
        {0, 1, 1, 2.0, 1, 1},  {0, 3, 3, 2.0, 1, 1},  {0, 0, 2, 2.0, 1, 1}};
    QTemporaryDir dir;
    for (const TDesign& design : designs) {
        SCOPED_TRACE(design.Name());
        const TCulvertSegments layout = design.Basis == 0 ? TCulvertSegments{{1.0, 6, 0}}
                                                          : TCulvertSegments{{2.01, 1, 0}, {3.02, 1, 0}};
        TTestVariant1484* v = Variant(design, layout);
        const QString path = dir.filePath(QStringLiteral("pipe.asmx"));
        try {
            v->Make3DModel(path);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
            continue;
        }
        const std::vector<TElement> elements = Elements(path);
        ASSERT_FALSE(elements.empty());
        const std::vector<std::pair<double, double>> vertices = LongSectionVertices(*v);
        auto drawn = [&](double s, double w) {
            for (const auto& [vs, vw] : vertices)
                if (std::fabs(vs - s) <= 0.001 && std::fabs(vw - w) <= 0.001)
                    return true;
            return false;
        };
        // Level, the inlet is the left (first) head: its elements lie left of the middle.
        const double inletSetback = v->GetInletHeadSetback(), outletSetback = v->GetOutletHeadSetback();
        double first = elements.front().X, last = first;
        for (const TElement& e : elements) {
            first = std::min(first, e.X);
            last = std::max(last, e.X);
        }
        int portals = 0;
        for (const TElement& e : elements) {
            SCOPED_TRACE(QStringLiteral("%1 at %2, %3").arg(e.Mark).arg(e.X).arg(e.Y).toStdString());
            const QString& m = e.Mark;
            static const QRegularExpression number(QStringLiteral("^(ЗК|БЛ|СТК)(\\d+)(?:\\.(\\d+))?"));
            const QRegularExpressionMatch k = number.match(m);
            ASSERT_TRUE(k.hasMatch());
            const int index = k.captured(2).toInt();
            double length = 0;
            if (k.captured(1) == QStringLiteral("ЗК"))
                length = index >= 14 ? 1.32 : 1.0;
            else if (k.captured(1) == QStringLiteral("БЛ"))
                length = k.captured(3).isEmpty() ? 1.32 : k.captured(3).toDouble() / 100;
            else if (index >= 10) { // wings: turned at the first head only, so that both run outwards
                const bool firstHead = e.X < (first + last) / 2;
                length = firstHead ? inletSetback : outletSetback;
                EXPECT_EQ(e.Turned, firstHead) << "the wing runs inwards";
            }
            else
                length = design.D > 0.999 ? 0.35 : 0.15, ++portals;
            EXPECT_TRUE(InCatalogue(m));
            EXPECT_TRUE(drawn(e.X, e.Y)) << "no block drawn there";
            const double end = e.Turned ? e.X - length : e.X + length;
            EXPECT_TRUE(drawn(end, e.Y))
                << "the block does not run on " << length << " m";
        }
        EXPECT_GT(portals, 0);
        // The 2 m pipe's heads carry their second portal blocks on the walls.
        int cornices = 0;
        for (const TElement& e : elements)
            cornices += e.Mark == QStringLiteral("СТК9");
        EXPECT_EQ(cornices, design.D > 1.999 ? 2 * design.Holes : 0);
    }
}


// ------------------------------------------------------------------------------- texts of the sections

// A text's outline on the sheet: its baseline from the insertion point by the alignment (0 left, 1
// centre, 2 right), the text's width and height, turned by its angle.
std::vector<TCadPos> TextOutline(const TDwgMakerCall& c) {
    const bool plain = QLatin1String(c.Name) == QLatin1String("Text");
    const double align = plain ? 0 : c.Args[0], x = c.Args[plain ? 0 : 1], y = c.Args[plain ? 1 : 2];
    const double h = plain ? 2.5 : c.Args[3], angle = plain ? 0 : c.Args[4] * std::numbers::pi / 180;
    const double w = c.Text.size() * h * (plain ? 1 : c.Args[5]);
    const double from = align == 0 ? 0 : align == 1 ? -w / 2 : -w;
    std::vector<TCadPos> points;
    for (const auto& [u, v] : {std::pair{from, 0.0}, {from + w, 0.0}, {from + w, h}, {from, h}})
        points.push_back({x + u * std::cos(angle) - v * std::sin(angle), y + u * std::sin(angle) + v * std::cos(angle)});
    return points;
}
// How deep two convex outlines overlap (mm): the least overlap of their projections on the edges'
// normals; 0 or less when they are apart.
double OverlapDepth(const std::vector<TCadPos>& a, const std::vector<TCadPos>& b) {
    double depth = 1e9;
    for (const std::vector<TCadPos>* poly : {&a, &b})
        for (size_t i = 0; i < poly->size(); ++i) {
            const TCadPos p = (*poly)[i], q = (*poly)[(i + 1) % poly->size()];
            const double nx = q.Y - p.Y, ny = p.X - q.X, l = std::hypot(nx, ny);
            auto range = [&](const std::vector<TCadPos>& points) {
                double lo = 1e18, hi = -1e18;
                for (const TCadPos& r : points) {
                    const double t = (nx * r.X + ny * r.Y) / l;
                    lo = std::min(lo, t);
                    hi = std::max(hi, t);
                }
                return std::pair{lo, hi};
            };
            const auto [alo, ahi] = range(a);
            const auto [blo, bhi] = range(b);
            depth = std::min(depth, std::min(ahi, bhi) - std::max(alo, blo));
        }
    return depth;
}

// Road and railway designs of 1.0 and 2.0 m with one and three lines on every foundation at 1:100, laid
// out in optimal sections: no text the series writes on its longitudinal section (bedding labels, slope
// texts, link and block marks) overprints another; the later one has moved clear.
TEST_F(Round1484ShippedDesignsTest, LongSectionTextsOfThePipeDoNotOverprint) {
    int designs = 0;
    for (const TDesign& design : OfferedDesigns()) {
        if (design.Inlet != design.Outlet || (design.D != 1.0 && design.D != 2.0) || design.Holes == 2)
            continue;
        SCOPED_TRACE(design.Name());
        ++designs;
        TTestVariant1484* v = Variant(design, {{2.01, 3, 0}, {3.02, 2, 0}});
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        std::vector<TDwgMakerCall> calls;
        maker.Observer = [&](const TDwgMakerCall& call) { calls.push_back(call); };
        TCadFrame frame{};
        v->TReconstructingCulvertVariant::DrawLongSection(maker, frame, 0, 0, 0.01, 0.01);
        const size_t inherited = calls.size();
        calls.clear();
        v->DrawLongSection(maker, frame, 0, 0, 0.01, 0.01);
        std::vector<const TDwgMakerCall*> texts;
        for (size_t k = inherited; k < calls.size(); ++k) {
            const QLatin1String name(calls[k].Name);
            bool number = false;
            calls[k].Text.toDouble(&number);
            // The tray level marks keep clear of each other on their own.
            if ((name == QLatin1String("Text") || name == QLatin1String("TextEx")) && !number)
                texts.push_back(&calls[k]);
        }
        EXPECT_GT(texts.size(), 4u);
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_LT(OverlapDepth(TextOutline(*texts[i]), TextOutline(*texts[j])), 0.05)
                    << texts[i]->Text.toStdString() << " / " << texts[j]->Text.toStdString();
    }
    EXPECT_GT(designs, 10);
}


// Every offered design's cross-section and inlet facade at 1:50: their lines (the ground lines, the
// hidden footings, the dimensions' extension lines) and their texts (the filler's and the blocks' labels,
// the dimensions) lie inside the frame each returns, which the sheet places its neighbours by.
TEST_F(Round1484ShippedDesignsTest, CrossSectionAndFacadeStayInsideTheirFrames) {
    for (const TDesign& design : OfferedDesigns()) {
        if (design.Inlet != design.Outlet)
            continue;
        SCOPED_TRACE(design.Name());
        TTestVariant1484* v = Variant(design, {{2.01, 2, 0}});
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        std::vector<TDwgMakerCall> calls;
        maker.Observer = [&](const TDwgMakerCall& call) { calls.push_back(call); };
        for (const bool facade : {false, true}) {
        SCOPED_TRACE(facade ? "facade" : "cross-section");
        calls.clear();
        TCadFrame frame{};
        if (facade)
            v->DrawInletFacade(maker, frame, 0, 0, 0.02);
        else
            v->DrawCrossSection(maker, frame, 0, 0, 0.02);
        auto inside = [&](const TCadPos& p) {
            return p.X >= frame.Left - 0.01 && p.X <= frame.Right + 0.01 && p.Y >= frame.Bottom - 0.01 &&
                   p.Y <= frame.Top + 0.01;
        };
        for (const TDwgMakerCall& c : calls) {
            const QLatin1String name(c.Name);
            std::vector<TCadPos> points;
            if (name == QLatin1String("Line"))
                points = {{c.Args[0], c.Args[1]}, {c.Args[2], c.Args[3]}};
            else if (name == QLatin1String("Text") || name == QLatin1String("TextEx"))
                points = TextOutline(c);
            for (const TCadPos& p : points)
                EXPECT_TRUE(inside(p)) << c.Name << " " << c.Text.toStdString() << " at " << p.X << ", " << p.Y
                                       << " outside " << frame.Left << ".." << frame.Right;
        }
        }
    }
}

} // namespace
