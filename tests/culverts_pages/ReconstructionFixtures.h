// The fixture of the reconstruction pages: a family application whose "Hats" folder is the source
// tree's data/Hats, the pages installed, the test family's library (its reconstructing construction
// with the precast blocks КЛ1, КП1 wing walls, ПР1 portal, ЗК1 and ЗК2 sections), a culvert with both
// cross-sections that the pages' current-culvert service answers, and recorded message boxes.
#pragma once

#include "PagesFixtures.h"

#include "culverts/model/CulvertsReconstructingCulvertConstruction.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/pages/CulvertPagesServices.h"
#include "qvtap/VeltaTestSupport.h"

#include <QDir>

namespace pagestest {

inline QString SourceFile(const QString& path) {
    return QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(path);
}

class TLibraryProject : public ICulvertsOwner {
public:
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return Library.get(); }
    TQfcObject Parent;
    std::unique_ptr<TCulvertConstructions> Library;
};

class ReconstructionPagesTest : public VeltaEnvironment, public ICulvertPagesCurrentCulvert {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(SourceFile(QStringLiteral("data/bin/velta-culvert")));
        ResetCulvertPrecisions();
        InstallCulvertParamsPages();
        Project.Library = testfamily::LoadLibrary();
        Construction = FindReconstructing(*Project.Library);
        ASSERT_NE(Construction, nullptr);
        FPreviousCulvert = SetCulvertPagesCurrentCulvert(this);
        Culvert = MakeCulvert();
    }
    void TearDown() override {
        SetCulvertPagesCurrentCulvert(FPreviousCulvert);
        SetCulvertParamsPageCreators({});
        ResetCulvertPrecisions();
        VeltaEnvironment::TearDown();
    }
    ~ReconstructionPagesTest() override { testfamily::UnregisterTestFamily(); }

    TCulvert* CurrentCulvert() const override { return Culvert; }

    static TReconstructingCulvertConstruction* FindReconstructing(TCulvertsConstructionLibraryNode& node) {
        for (int32_t i = 0; i < node.Count(); ++i) {
            TCulvertsConstructionLibraryNode* child = node.GetChild(i);
            if (auto* c = dynamic_cast<TReconstructingCulvertConstruction*>(child))
                return c;
            if (auto* c = FindReconstructing(*child))
                return c;
        }
        return nullptr;
    }

    // The embankment of the generic page tests, with the toes coded 268 and the road edges 269: the
    // ground falls from 100.5 at X = -20 to 99.5 at X = 20, the design rises to 106 between -6 and 6,
    // its toes lie at -15 and 15.
    TCulvert* MakeCulvert() {
        TCulvert* culvert = Culverts.AddCulvert();
        culvert->AddEgSectionPoint(-20, 100.5, 0);
        culvert->AddEgSectionPoint(0, 100, 0);
        culvert->AddEgSectionPoint(20, 99.5, 0);
        culvert->AddFgSectionPoint(-20, 100.5, 0);
        culvert->AddFgSectionPoint(-15, 100.375, 268);
        culvert->AddFgSectionPoint(-6, 106, 269);
        culvert->AddFgSectionPoint(0, 106, 0);
        culvert->AddFgSectionPoint(6, 106, 269);
        culvert->AddFgSectionPoint(15, 99.625, 268);
        culvert->AddFgSectionPoint(20, 99.5, 0);
        culvert->SetExpense(2.0);
        return culvert;
    }

    TRecordingMessageBoxes Boxes;
    TLibraryProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
    TReconstructingCulvertConstruction* Construction = nullptr;

private:
    ICulvertPagesCurrentCulvert* FPreviousCulvert = nullptr;
};

} // namespace pagestest
