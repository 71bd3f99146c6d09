// The base of the general corrugated construction's sheet and report tests: a family application whose
// folders are the source tree's, the installation's library as the build compiled it with its general
// construction, and a culvert of 2.0 m³/s over frost 1.2 m deep.
#pragma once

#include "GeneralFixture.h"

#include "qvtap/VeltaTestSupport.h"

#include <QDir>

namespace gofferedtest {

class GeneralSheetFixture : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        Library = familytest::LoadShippedLibrary();
        Construction = dynamic_cast<TGofferedRoundCulvertConstruction*>(
            Library->FindChild(culvertguids::GofferedRoundCulvertConstructionGeneral));
        ASSERT_NE(Construction, nullptr);
        Culvert->SetExpense(2.0);
        Culvert->SetFrostZone(1.2);
    }

    std::unique_ptr<TCulvertConstructions> Library;
    TGofferedRoundCulvertConstruction* Construction = nullptr;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
};

} // namespace gofferedtest
