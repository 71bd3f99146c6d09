// Series 2119 on the installation's library the build compiled (the program's registrations, the series'
// class with the test's knobs over it): every hole of both foundation types finds the rows its foundation,
// heads, layout, works quantities, block specification and pitching works read, "Плиты П1" in every zone
// among them.
#include "Box2119Fixture.h"
#include "BoxCulvertFixture.h"

#include "culverts/box/BoxOrdinaryHeadRow.h"
#include "culverts/families/CulvertFamilies.h"
#include "qfc/Stream.h"
#include "support/ShippedLibraryProject.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

using namespace boxtest;

namespace {

class TShipped2119Project : public TShippedLibraryProject {
public:
    TShipped2119Project()
        : TShippedLibraryProject({familytest::OwnClass<TKnob2119Construction>(boxguids::BoxCulvertConstruction2119)}) {}
};

// A culvert of 3 m³/s on the installation's library with the series' construction of the test's class.
class Box2119ShippedLibraryTest : public TShippedCulvertTest<TShipped2119Project, TKnob2119Construction> {
protected:
    Box2119ShippedLibraryTest() : TShippedCulvertTest(boxguids::BoxCulvertConstruction2119, 3) {}
};

} // namespace

TEST_F(Box2119ShippedLibraryTest, EveryHoleFindsItsRows) {
    TArray works(26 * 8, nullptr);
    TArray blocks(73, nullptr);
    blocks.SetRecStructure(QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
    TArray pitching(TCustomBoxCulvertVariant::PitchingWorksRecordSize, nullptr);
    for (int32_t holes : {1, 2})
        for (double width : TBoxCulvertConstruction2119::Widths())
            for (int32_t basis : {1, 3}) {
                if (basis == 1 && width > 2.5)
                    continue;
                for (int32_t head : {0, 1}) {
                    if (head == 1 && width > 2.5)
                        continue;
                    SCOPED_TRACE(std::to_string(holes) + " x " + std::to_string(width) + " type " +
                                 std::to_string(basis) + " head " + std::to_string(head));
                    auto* v = static_cast<TKnob2119Variant*>(Construction->CreateVariant(Culvert->GetVariants()));
                    v->ForceHole(holes, width, width > 2.5 ? 2.5 : 2.0);
                    v->ForceBasisType(basis);
                    v->ForceHeads(head, 0);
                    v->ForceFillHeight(5.0);
                    v->Frost = 0;
                    v->PitVolume = 1;
                    // The foundation value is the links' slab, 0.02 m thicker than the wall (0.2 m up to
                    // 2.5 m wide, 0.25 m above).
                    const double wall = width > 2.5 ? 0.25 : 0.2, hole = width > 2.5 ? 2.5 : 2.0;
                    EXPECT_NEAR(v->GetFoundationDepth(), basis / 10.0 + 0.22 + wall + 0.02, 1e-12);
                    EXPECT_NEAR(v->GetWallThickness(), wall, 1e-12);
                    // The head is as long as its wall at the pipe is high: the head's box (the hole, 0.5 m
                    // higher at a raised head) with its two walls and 0.2 m; the head length adds 3.07.
                    auto length = [&](int32_t type) { return hole + 0.5 * type + 2 * wall + 0.2; };
                    EXPECT_NEAR(v->GetInletHeadLength(), length(head) + 3.07, 1e-12);
                    EXPECT_NEAR(v->GetOutletHeadLength(), length(0) + 3.07, 1e-12);
                    EXPECT_NEAR(v->GetHeadSetback(1), width > 2.5 ? 0.0 : length(1), 1e-12);
                    for (double value : {v->GetInletHeadWidth(), v->GetInletOverallWidth(), v->GetInletFootingLength(),
                                         v->GetInletFootingDepth(), v->GetInletStructureHeight()})
                        EXPECT_GT(value, 0.0);
                    v->EndsLength = 25;
                    const TCulvertSegments sections = v->LayoutSections(2);
                    ASSERT_EQ(sections.size(), 2u);
                    v->ForceLaidOut(sections);
                    v->FillWorksQuantities(works);
                    ASSERT_EQ(works.RowCount(), 1);
                    QByteArray row(works.RecSize(), '\0');
                    works.GetRecord(0, row.data());
                    for (int32_t c = 0; c < 26; ++c)
                        EXPECT_TRUE(std::isfinite(DoubleAt(row, 8 * c))) << c + 1;
                    EXPECT_GT(DoubleAt(row, 8 * 20), 0.0);
                    v->FillBlockSpecification(blocks);
                    EXPECT_GE(blocks.RowCount(), basis == 1 ? 9 : 6);
                    // "Плиты П1" in every zone lists each channel's works from the series' own rows and
                    // each slope's plates as the plan lays them (BoxPlatesP1PlanTest): this culvert has no
                    // embankment, so no slope and no plate on it, the slope's zone the concrete the plan
                    // fills in beside the head alone, 0.08 m thick. ГП plates, which the series does not
                    // offer, would leave the table empty.
                    v->ForcePitching(1, 1, 1, 1);
                    v->FillPitchingWorks(pitching);
                    ASSERT_EQ(pitching.RowCount(), 1);
                    QByteArray record(pitching.RecSize(), '\0');
                    pitching.GetRecord(0, record.data());
                    for (int32_t at : {0, 276})
                        EXPECT_GT(DoubleAt(record, at), 0.0) << at;
                    for (int32_t at : {152, 400}) {
                        EXPECT_EQ(qFromLittleEndian<int32_t>(record.constData() + at + 16), 0) << at;
                        EXPECT_NEAR(DoubleAt(record, at + 8), 0.08 * DoubleAt(record, at), 1e-9) << at;
                    }
                    v->ForcePitching(2, 2, 2, 2);
                    v->FillPitchingWorks(pitching);
                    EXPECT_EQ(pitching.RowCount(), 0);
                }
            }
}

// The block specification and the works quantities of one culvert of series 2119 agree on the installed
// library: the links the specification lists from the foundation row (its 3.02 m section's two entries
// once a section, the 4.03 m section's entry once a section) are as many as the sections hold, the count
// the works quantities take, for each hole (two a section up to 2.5 m wide, a link a metre above), and
// both heads' blocks are listed with the count each head row gives them, the inlet's and the outlet's
// added; the works weigh what they mount: column 23 the mass of the links listed (each link its own, the
// 1 m and 2 m links alike), column 24 that of the heads' blocks listed; all the precast concrete listed is
// what the works' precast columns hold (the links, the precast foundation taken at the net length, the heads'
// footing blocks, heads and wings).
TEST_F(Box2119ShippedLibraryTest, BlockSpecificationAgreesWithTheWorksQuantities) {
    // Two 4.03 m and three 3.02 m sections.
    const TCulvertSegments sections = {{4.03, 2, 0}, {3.02, 3, 0}};
    struct Case {
        int32_t Holes;
        double Width;
        int32_t Basis, Inlet;
        int32_t Links; // of all holes
    };
    for (const Case& c : {Case{1, 2.0, 3, 0, 2 * 2 + 3 * 2}, Case{2, 2.5, 1, 1, 2 * (2 * 2 + 3 * 2)},
                          Case{1, 3.0, 3, 0, 2 * 4 + 3 * 3}}) {
        SCOPED_TRACE(std::to_string(c.Holes) + " x " + std::to_string(c.Width));
        auto* v = static_cast<TKnob2119Variant*>(Construction->CreateVariant(Culvert->GetVariants()));
        v->ForceHole(c.Holes, c.Width, c.Width > 2.5 ? 2.5 : 2.0);
        v->ForceBasisType(c.Basis);
        v->ForceHeads(c.Inlet, 0);
        v->ForceFillHeight(5.0);
        v->Frost = 0;
        v->PitVolume = 1;
        v->ForceLaidOut(sections);
        TArray blocks(73, nullptr);
        blocks.SetRecStructure(
            QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
        v->FillBlockSpecification(blocks);
        std::map<QString, int32_t> spec;
        std::map<QString, double> mass; // t, of one block
        double listed = 0;
        for (int32_t i = 0; i < blocks.RowCount(); ++i) {
            TBlockSpecRow row;
            blocks.GetRecord(i, row.Bytes);
            spec[row.Mark()] += row.Count();
            double volume = 0;
            std::memcpy(&volume, row.Bytes + 4 + 45, sizeof volume);
            EXPECT_GT(volume, 0) << row.Mark().toStdString();
            listed += row.Count() * volume;
            std::memcpy(&mass[row.Mark()], row.Bytes + 4 + 53, sizeof(double));
        }
        TArray works(26 * 8, nullptr);
        v->FillWorksQuantities(works);
        ASSERT_EQ(works.RowCount(), 1);
        QByteArray record(works.RecSize(), '\0');
        works.GetRecord(0, record.data());
        auto column = [&](int32_t k) {
            double value = 0;
            std::memcpy(&value, record.constData() + 8 * (k - 1), sizeof value);
            return value;
        };
        ASSERT_NEAR(v->GetSectionsLength(), 17.24, 1e-9);
        // The net length is 17 m of the 17.24 m the foundation column runs over.
        const double precast = column(3) + column(4) * 17.0 / 17.24 + column(5) + column(14) + column(15);
        EXPECT_NEAR(listed, precast, 0.02);
        TLibraryRow foundation, inlet, outlet;
        v->FindFoundationRecord(foundation);
        v->FindPipeRecord(inlet, c.Inlet);
        v->FindPipeRecord(outlet, 0);
        auto entry = [](const TLibraryRow& row, int32_t offset) {
            return std::pair{boxrow::RowMark(row, offset, 0), row.Int32(offset + 15)};
        };
        // The links: as many as the works count, each listed with its sections' share.
        std::map<QString, int32_t> links;
        for (const auto& [offset, sectionsOf] : {std::pair{204, 3}, std::pair{223, 3}, std::pair{261, 2}}) {
            const auto [mark, count] = entry(foundation, offset);
            if (count > 0)
                links[mark] += count * sectionsOf;
        }
        int32_t linkCount = 0;
        double linkMass = 0;
        for (const auto& [mark, count] : links) {
            EXPECT_EQ(spec[mark], count) << mark.toStdString();
            linkCount += count;
            linkMass += count * mass[mark];
        }
        EXPECT_EQ(linkCount, c.Links);
        EXPECT_GT(linkMass, 0);
        EXPECT_NEAR(column(23), linkMass, 1e-6);
        // The heads' blocks: the end links and the wing blocks of both heads.
        std::map<QString, int32_t> heads;
        for (const TLibraryRow* row : {&inlet, &outlet})
            for (int32_t offset : {331, 350}) {
                const auto [mark, count] = entry(*row, offset);
                if (count > 0)
                    heads[mark] += count;
            }
        EXPECT_FALSE(heads.empty());
        for (const auto& [mark, count] : heads)
            EXPECT_EQ(spec[mark], count) << mark.toStdString();
        // Every block of both heads' section rows, weighed (the library keeps each head's mass to 1 kg).
        double headMass = 0;
        for (const TLibraryRow* row : {&inlet, &outlet})
            for (int32_t offset = 236; offset < 369; offset += 19) {
                const auto [mark, count] = entry(*row, offset);
                if (count > 0)
                    headMass += count * mass[mark];
            }
        EXPECT_GT(headMass, 0);
        EXPECT_NEAR(column(24), headMass, 0.002);
    }
}

// Series 2119 and the ordinary box under the same road (a 3 m embankment of a 12 m road with 1:1.5 slopes:
// 12 + 2 x 1.5 x 3 = 21 m between the ends), one hole 3.0 x 2.5 on the monolithic foundation, normal
// heads, optimal sections: each layout with its joints and both heads reaches the ends. The series' head
// is 3.07 m of end section and head links and a head wall as long as it is high (2.5 + 2 x 0.25 + 0.2 =
// 3.2 m), 6.27 m; the ordinary one 3.07 + 0.5 = 3.57 m. So 2119 lays 21 - 12.54 = 8.46 m: with the joints
// 8.49 m to cover by 8.14 to 9.99 m of sections of 4.06 and 3.05 m with their joints, three 3.02 m
// sections (9.15 m; two 4.03 m ones give 8.12 m, too little); the ordinary box 21 - 7.14 = 13.86 m, two
// 4.03 m and two 3.02 m sections (14.22 m). Their sections are 9.06 and 14.1 m long, the heads making up
// the difference.
TEST(Box2119ShippedLibraryLayoutTest, SectionsAndHeadsReachTheEmbankmentsEndsAsTheOrdinaryBoxDoes) {
    ResetCulvertPrecisions();
    TShippedBoxProject project;
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(10);
    auto* series = static_cast<TKnob2119Variant*>(
        dynamic_cast<TCulvertConstruction*>(project.Library->FindChild(boxguids::BoxCulvertConstruction2119))
            ->CreateVariant(culvert->GetVariants()));
    auto* ordinary = static_cast<TKnobBoxVariant*>(
        dynamic_cast<TCulvertConstruction*>(project.Library->FindChild(boxguids::BoxCulvertConstruction))
            ->CreateVariant(culvert->GetVariants()));
    ordinary->ForceSevere(false, 0);
    struct Case {
        TCulvertVariant* Variant;
        double Head;
        int32_t Long, Short;
    };
    series->ForceHole(1, 3.0, 2.5);
    series->ForceHeads(0, 0);
    series->ForceBasisType(3);
    series->ForceFillHeight(3);
    series->EndsLength = 21.0;
    ordinary->ForceHole(1, 3.0, 2.5);
    ordinary->ForceHeads(0, 0);
    ordinary->ForceBasisType(3);
    ordinary->ForceFillHeight(3);
    ordinary->EndsLength = 21.0;
    for (const Case& c : {Case{series, 6.27, 0, 3}, Case{ordinary, 3.57, 2, 2}}) {
        EXPECT_NEAR(c.Variant->GetInletHeadLength(), c.Head, 1e-9);
        EXPECT_NEAR(c.Variant->GetOutletHeadLength(), c.Head, 1e-9);
        const TCulvertSegments sections = c.Variant->LayoutSections(2);
        int32_t longs = 0, shorts = 0;
        for (const TCulvertSegment& s : sections)
            (std::fabs(s.Length - 4.03) < 0.001 ? longs : shorts) += s.Count;
        EXPECT_EQ(longs, c.Long);
        EXPECT_EQ(shorts, c.Short);
        const double laid = 4.03 * longs + 3.02 * shorts + 0.03 * (longs + shorts - 1) + 2 * c.Head;
        EXPECT_GE(laid, 21.0);
        EXPECT_LE(laid, 21.0 + 1.5);
    }
}
