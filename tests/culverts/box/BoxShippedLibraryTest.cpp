// The box culvert on the installation's library the build compiled (the program's registrations, the box
// class with the test's knobs over it): both builds find every row their lookups, layout, works quantities
// and block specification read.
#include "BoxCulvertFixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "qfc/Stream.h"

#include <QFile>

using namespace boxtest;

namespace {

class TShippedProject : public ICulvertsOwner {
public:
    TShippedProject() {
        RegisterCulvertFamilies();
        RegisterCulvertConstruction(boxguids::BoxCulvertConstruction,
                                    [](const QUuid&) { return std::make_unique<TKnobBoxConstruction>(); });
        QFile file(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        TMemoryIStream stream(file.readAll());
        try {
            Library->LoadFromStream(stream);
        } catch (...) {
            UnregisterCulvertFamilies();
            throw;
        }
        UnregisterCulvertFamilies();
    }
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return Library.get(); }
    TQfcObject Parent;
    std::unique_ptr<TCulvertConstructions> Library = std::make_unique<TCulvertConstructions>();
};

} // namespace

TEST(BoxShippedLibraryTest, BothBuildsFindTheirRows) {
    ResetCulvertPrecisions();
    TShippedProject project;
    auto* construction =
        dynamic_cast<TKnobBoxConstruction*>(project.Library->FindChild(boxguids::BoxCulvertConstruction));
    ASSERT_NE(construction, nullptr);
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(10);
    struct Case {
        bool Northern;
        int32_t Basis;
        int32_t LinkLength;
    };
    for (const Case& c : {Case{false, 3, 0}, Case{false, 1, 0}, Case{true, 6, 0}, Case{true, 6, 1}}) {
        SCOPED_TRACE(std::to_string(c.Basis) + " " + std::to_string(c.LinkLength));
        auto* v = static_cast<TKnobBoxVariant*>(construction->CreateVariant(culvert->GetVariants()));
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
    }
}
