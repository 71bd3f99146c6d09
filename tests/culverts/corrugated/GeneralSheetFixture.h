// The base of the general corrugated construction's sheet and report tests: a family application whose
// folders are the source tree's, the installation's library as the build compiled it with its general
// construction, and a culvert of 2.0 m³/s over frost 1.2 m deep.
#pragma once

#include "GeneralFixture.h"

#include "qvtap/VeltaTestSupport.h"

#include <QDir>
#include <array>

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
    // V on the general construction with its channel at 100: Holes pipes of Diameter under the variant's
    // fill, the end types Inlet and Outlet, the gradient in ‰, the pitching types of the inlet channel,
    // inlet slope, outlet slope and outlet channel; the sections as the layout's first mode places them.
    void Lay(TTestGeneralVariant& v, int32_t holes, double diameter, int32_t inlet, int32_t outlet,
             double gradient, const std::array<int32_t, 4>& pitching) {
        v.SetConstruction(Construction);
        v.PutChannel(100);
        v.Force(holes, diameter, v.FillHeight());
        v.ForceEnds(inlet, outlet);
        v.ForceGradient(gradient);
        SetPitching(v, pitching[0], pitching[1], pitching[2], pitching[3]);
        v.ForceSegments(v.LayoutSections(0), 1);
    }

    std::unique_ptr<TCulvertConstructions> Library;
    TGofferedRoundCulvertConstruction* Construction = nullptr;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
};

} // namespace gofferedtest
