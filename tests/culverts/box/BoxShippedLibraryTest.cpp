// The box culvert on the installation's library the build compiled (the program's registrations, the box
// class with the test's knobs over it): both builds find every row their lookups, layout, works quantities
// and block specification read.
#include "BoxCulvertFixture.h"

#include "culverts/box/BoxOrdinaryHeadRow.h"
#include "culverts/families/CulvertFamilies.h"
#include "qfc/Stream.h"
#include "support/ShippedLibraryProject.h"
#include "qvtap/VeltaTestSupport.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

using namespace boxtest;

namespace {

class TShippedProject : public TShippedLibraryProject {
public:
    TShippedProject()
        : TShippedLibraryProject({familytest::OwnClass<TKnobBoxConstruction>(boxguids::BoxCulvertConstruction)}) {}
};

// A culvert of 10 m³/s on the installation's library with the box construction of the test's class.
class BoxShippedLibraryTest : public TShippedCulvertTest<TShippedProject, TKnobBoxConstruction> {
protected:
    BoxShippedLibraryTest() : TShippedCulvertTest(boxguids::BoxCulvertConstruction, 10) {}
};

} // namespace

TEST_F(BoxShippedLibraryTest, BothBuildsFindTheirRows) {
    struct Case {
        bool Northern;
        int32_t Basis;
        int32_t LinkLength;
    };
    for (const Case& c : {Case{false, 3, 0}, Case{false, 1, 0}, Case{true, 6, 0}, Case{true, 6, 1}}) {
        SCOPED_TRACE(std::to_string(c.Basis) + " " + std::to_string(c.LinkLength));
        auto* v = static_cast<TKnobBoxVariant*>(Construction->CreateVariant(Culvert->GetVariants()));
        v->ForceSevere(c.Northern, c.LinkLength);
        v->ForceBasisType(c.Basis);
        v->ForceHole(1, 2.0, 2.0);
        v->ForceHeads(0, 0);
        v->ForceFillHeight(5.0);
        v->Frost = 0;
        v->PitVolume = 1;
        EXPECT_GT(v->GetFoundationDepth(), 0.2);
        EXPECT_GT(v->GetInletHeadLength(), 3.0);
        EXPECT_GT(v->GetInletHeadWidth(), 2.0);
        v->EndsLength = 25;
        const TCulvertSegments sections = v->LayoutSections(2);
        ASSERT_EQ(sections.size(), 2u);
        EXPECT_GT(sections[0].Count + sections[1].Count, 0);
        v->ForceLaidOut(sections);
        TArray works(22 * 8, nullptr);
        v->FillWorksQuantities(works);
        ASSERT_EQ(works.RowCount(), 1);
        TArray blocks(73, nullptr);
        blocks.SetRecStructure(
            QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
        v->FillBlockSpecification(blocks);
        EXPECT_GT(blocks.RowCount(), 3);
        // The pitching of the monolithic type at both ends and its works.
        v->SetInChannelPitching(0);
        v->SetOutChannelPitching(0);
        v->SetInSlopePitching(0);
        v->SetOutSlopePitching(0);
        EXPECT_GT(v->GetInSlopePitchingArea(), 0);
        TArray pitching(TCustomBoxCulvertVariant::PitchingWorksRecordSize, nullptr);
        v->FillPitchingWorks(pitching);
        EXPECT_EQ(pitching.RowCount(), 1);
        // ГП plates in every zone, the inlet channel included: each zone's works are copied, so the
        // slopes' and the outlet's works stay in the table beside the inlet channel's.
        v->ForcePitching(2, 2, 2, 2);
        v->FillPitchingWorks(pitching);
        ASSERT_EQ(pitching.RowCount(), 1);
        QByteArray record(pitching.RecSize(), '\0');
        pitching.GetRecord(0, record.data());
        for (int32_t at : {0, 152, 276, 400})
            EXPECT_GT(familytest::DoubleAt(record, at), 0.0) << at;
    }
}

namespace {

// The rows of a block specification: mark, concrete of one block (m3) and count.
struct TSpecRow {
    QString Mark;
    double Volume;
    int32_t Count;
};
std::vector<TSpecRow> SpecRows(const TArray& table) {
    std::vector<TSpecRow> rows;
    for (int32_t i = 0; i < table.RowCount(); ++i) {
        TBlockSpecRow row;
        table.GetRecord(i, row.Bytes);
        double volume = 0;
        std::memcpy(&volume, row.Bytes + 4 + 45, sizeof volume);
        rows.push_back({row.Mark(), volume, row.Count()});
    }
    return rows;
}

// The marks of the entries (15 characters and a count) of Row at Offsets whose count is above 0, with
// the count each lists.
std::map<QString, int32_t> EntryMarks(const TLibraryRow& row, const std::vector<int32_t>& offsets) {
    std::map<QString, int32_t> marks;
    for (int32_t offset : offsets)
        if (row.Int32(offset + 15) > 0)
            marks[boxrow::RowMark(row, offset, 0)] += row.Int32(offset + 15);
    return marks;
}

} // namespace

// The block specification and the works quantities of one culvert agree, build by build on the installed
// library: the links the specification lists for the sections (the foundation row's link entries, less
// the start links the heads' section rows list under the same marks) hold the concrete of the works' link
// column (column 3: the net length times the links' concrete per metre) and are as many as the sections
// take; both heads' blocks are listed; and all the precast concrete listed is what the works' precast
// columns hold (the links, the precast foundation, the heads' foundation blocks, heads and wings; the
// foundation column runs over the joints too, so its share is taken at the net length).
TEST_F(BoxShippedLibraryTest, BlockSpecificationAgreesWithTheWorksQuantities) {
    struct Case {
        bool Northern;
        int32_t Basis, LinkLength, Holes;
        double Width;
        int32_t Inlet;
        std::vector<int32_t> Links3, Links4, Starts;
        std::vector<int32_t> Precast; // the works' precast concrete columns but the foundation's
        int32_t Foundation;           // the precast foundation's column, 0 for none
    };
    // Net length: two 4.03 m and three 3.02 m sections, 8 + 9 = 17 m.
    const TCulvertSegments sections = {{4.03, 2, 0}, {3.02, 3, 0}};
    for (const Case& c : {Case{false, 3, 0, 1, 2.0, 0, {253, 272}, {348}, {}, {3, 14, 15}, 0},
                          Case{false, 1, 0, 2, 2.5, 1, {196, 215}, {291}, {}, {3, 5, 14, 15}, 4},
                          Case{false, 1, 0, 1, 2.0, 0, {196, 215}, {291}, {}, {3, 5, 14, 15}, 4},
                          Case{false, 3, 0, 2, 4.0, 0, {253, 272}, {348}, {}, {3, 14, 15}, 0},
                          Case{false, 3, 0, 1, 3.0, 0, {253, 272}, {348}, {}, {3, 14, 15}, 0},
                          Case{true, 6, 0, 1, 2.0, 0, {172}, {248}, {236}, {3, 4}, 0},
                          Case{true, 6, 1, 2, 2.5, 1, {191, 210, 229}, {267, 286}, {255, 274}, {3, 4}, 0},
                          Case{true, 6, 1, 1, 4.0, 0, {191, 210, 229}, {267, 286}, {255, 274}, {3, 4}, 0}}) {
        SCOPED_TRACE(std::to_string(c.Basis) + " " + std::to_string(c.Holes) + " " + std::to_string(c.Width));
        auto* v = static_cast<TKnobBoxVariant*>(Construction->CreateVariant(Culvert->GetVariants()));
        v->ForceSevere(c.Northern, c.LinkLength);
        v->ForceBasisType(c.Basis);
        v->ForceHole(c.Holes, c.Width, c.Width > 2.5 ? 2.5 : 2.0);
        v->ForceHeads(c.Inlet, 0);
        v->ForceFillHeight(5.0);
        v->Frost = 0;
        v->PitVolume = 1;
        v->ForceLaidOut(sections);
        TArray works(22 * 8, nullptr);
        v->FillWorksQuantities(works);
        ASSERT_EQ(works.RowCount(), 1);
        QByteArray record(works.RecSize(), '\0');
        works.GetRecord(0, record.data());
        double linkConcrete = 0;
        std::memcpy(&linkConcrete, record.constData() + 2 * 8, sizeof linkConcrete);
        TArray table(73, nullptr);
        table.SetRecStructure(
            QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
        v->FillBlockSpecification(table);
        const std::vector<TSpecRow> spec = SpecRows(table);

        TLibraryRow foundation, inlet, outlet;
        v->FindFoundationRecord(foundation);
        v->FindPipeRecord(inlet, c.Inlet);
        v->FindPipeRecord(outlet, 0);
        // Links per section from the row: the 3.02 m entries three times, the 4.03 m ones twice.
        std::map<QString, int32_t> expected;
        for (const auto& [mark, count] : EntryMarks(foundation, c.Links3))
            expected[mark] += 3 * count;
        for (const auto& [mark, count] : EntryMarks(foundation, c.Links4))
            expected[mark] += 2 * count;
        std::map<QString, int32_t> starts;
        for (const TLibraryRow* row : {&inlet, &outlet})
            for (const auto& [mark, count] : EntryMarks(*row, c.Starts))
                starts[mark] += count;
        double volume = 0;
        int32_t linkCount = 0;
        for (const auto& [mark, count] : expected) {
            const auto found = std::find_if(spec.begin(), spec.end(), [&](const TSpecRow& r) { return r.Mark == mark; });
            ASSERT_NE(found, spec.end()) << mark.toStdString();
            const int32_t sectionLinks = found->Count - (starts.count(mark) ? starts[mark] : 0);
            EXPECT_EQ(sectionLinks, count) << mark.toStdString();
            volume += sectionLinks * found->Volume;
            linkCount += sectionLinks;
        }
        EXPECT_GT(linkCount, 0);
        EXPECT_NEAR(volume, linkConcrete, 0.01 * 17);
        // All the precast concrete: the net length is 17 m of the 8.06 + 9.06 + 4 x 0.03 = 17.24 m laid.
        auto column = [&](int32_t k) {
            double value = 0;
            std::memcpy(&value, record.constData() + 8 * (k - 1), sizeof value);
            return value;
        };
        ASSERT_NEAR(v->GetSectionsLength(), 17.24, 1e-9);
        double precast = c.Foundation ? column(c.Foundation) * 17.0 / 17.24 : 0.0;
        for (int32_t k : c.Precast)
            precast += column(k);
        double listed = 0;
        for (const TSpecRow& r : spec)
            listed += r.Count * r.Volume;
        EXPECT_GT(listed, linkConcrete);
        EXPECT_NEAR(listed, precast, 0.02);
        // Both heads' own blocks (the facade's head blocks) are listed.
        const std::vector<int32_t> heads = c.Northern ? std::vector<int32_t>{331, 350}
                                                      : std::vector<int32_t>{323, 342, 361, 380};
        for (const TLibraryRow* row : {&inlet, &outlet})
            for (const auto& [mark, count] : EntryMarks(*row, heads))
                EXPECT_TRUE(std::any_of(spec.begin(), spec.end(), [&](const TSpecRow& r) { return r.Mark == mark; }))
                    << mark.toStdString();
    }
}

// The northern build's support stands under the whole box: its two strip walls' outer faces lie under the
// outer faces of the row of box elements. Holes of 3.0 x 2.5 have walls of 0.6 m, so the row is
// 3.0 + 2 x 0.6 = 4.2 m wide with one hole and 2 x 3.0 + 3 x 0.6 = 7.8 m with two; the cross-section at
// 1:100 draws the left strip wall from Xc - 10 x 2.1 (or 3.9) and writes the support's width under the box.
namespace {

// The same culvert in the program's environment, whose installation folders hold the fill patterns the
// cross-section hatches with.
class BoxShippedViewsTest : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        ResetCulvertPrecisions();
        Construction = dynamic_cast<TKnobBoxConstruction*>(Project.Library->FindChild(boxguids::BoxCulvertConstruction));
        ASSERT_NE(Construction, nullptr);
        Culvert->SetExpense(10);
    }
    void TearDown() override {
        ResetCulvertPrecisions();
        VeltaEnvironment::TearDown();
    }
    TShippedProject Project;
    TKnobBoxConstruction* Construction = nullptr;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
};

} // namespace

TEST_F(BoxShippedViewsTest, TheNorthernSupportIsAsWideAsTheBox) {
    struct Case {
        int32_t Holes;
        double Width;
        const char* Text;
    };
    for (const Case& c : {Case{1, 4.2, "4200"}, Case{2, 7.8, "7800"}}) {
        SCOPED_TRACE(c.Holes);
        auto* v = static_cast<TKnobBoxVariant*>(Construction->CreateVariant(Culvert->GetVariants()));
        v->ForceSevere(true, 0);
        v->ForceBasisType(6);
        v->ForceHole(c.Holes, 3.0, 2.5);
        v->ForceHeads(0, 0);
        v->ForceFillHeight(5.0);
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        std::vector<TDwgMakerCall> calls;
        maker.Observer = [&](const TDwgMakerCall& call) { calls.push_back(call); };
        TCadFrame rect{};
        v->DrawCrossSectionSevere(maker, rect, 0, 0, 0.01);
        const double xc = (rect.Left + rect.Right) / 2;
        int32_t texts = 0;
        for (const TDwgMakerCall& t : calls)
            if (std::strcmp(t.Name, "TextEx") == 0 && t.Text == QLatin1String(c.Text)) {
                ++texts;
                EXPECT_NEAR(t.Args[1], xc, 1e-9);
            }
        EXPECT_EQ(texts, 1);
        // The strip walls: closed outlines of eight corners starting at their outer faces.
        std::vector<double> faces;
        for (const TDwgMakerCall& p : calls)
            if (std::strcmp(p.Name, "Polyline") == 0 && p.Args.size() == 8 * 2 + 2)
                faces.push_back(p.Args[0]);
        ASSERT_FALSE(faces.empty());
        EXPECT_NEAR(*std::min_element(faces.begin(), faces.end()), xc - 10 * c.Width / 2, 1e-9);
        EXPECT_NEAR(*std::max_element(faces.begin(), faces.end()), xc + 10 * c.Width / 2, 1e-9);
    }
}
