// What the steep-slope tests share: a culvert list whose culvert gives the discharge, the round steep-slope
// construction of the first kind with a chute catalogue made in memory, and its variants.
#pragma once

#include "support/CulvertFixtureBuilder.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertConstruction.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertConstruction.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"
#include "orvicad/core/Array.h"
#include "support/CulvertFixtureBuilder.h"

#include <QByteArray>
#include <QtEndian>
#include <memory>
#include <vector>

namespace steeptest {

// A catalogue row: size, discharge capacity, gradient limit, width, three heights, permitted length.
inline QByteArray CatalogueRow(double d, double q, double gradient, double width, double h1, double h2,
                               double h3, double length) {
    QByteArray row(TCustomDeclivityCulvertConstruction::CatalogueRowSize, '\0');
    const double values[] = {d, q, gradient, width, h1, h2, h3, length};
    for (int i = 0; i < 8; ++i)
        qToLittleEndian<double>(values[i], row.data() + 8 * i);
    return row;
}

using familytest::AddGroup;

// The catalogue of chute type 1 below Construction: chutes, type 1, catalogue.
inline void AddCatalogue(TCulvertConstruction& construction, const std::vector<QByteArray>& rows) {
    TCulvertsConstructionLibraryNode* chutes = AddGroup(construction, steepguids::Chutes);
    TCulvertsConstructionLibraryNode* type1 = AddGroup(*chutes, steepguids::ChuteTypes[0]);
    AddGroup(*type1, steepguids::ChuteCatalogue, rows);
}

using TSteepProject = familytest::TFixtureProject;

#ifdef VELTA_BUILD_DIR
// The installation's constructions library as the build compiled it, loaded once.
inline TCulvertConstructions& BuiltLibrary() {
    static TCulvertConstructions* built = familytest::LoadShippedLibrary().release();
    return *built;
}
#endif

// Pipes of D on foundation Basis under a fill of Fill, a chute of type 1 as wide as the pipe, Length m
// long at 200 ‰ with walls of 1.2 m, the dampener and a raised outlet head.
template <class TVariant> void SetChute(TVariant& v, int32_t basis, double fill, double d, double length) {
    v.SetBasisType(basis);
    v.SetFillHeight(fill);
    v.SetHoleHeight(d);
    v.SetChuteType(1);
    v.SetChuteWidth(d);
    v.SetChuteGradient(200);
    v.SetChuteLength(length);
    v.SetChuteWallHeight(1.2);
    v.SetDampenerType(3);
    v.SetOutletHeadType(1);
}

// The drawing tests' chute design of V on Construction: pipes of D on the monolithic foundation under a
// fill of Fill and a chute 10 m long.
template <class TVariant>
void DesignChute(TVariant& v, TDeclivityRoundCulvertConstruction& construction, double fill, double d) {
    v.SetConstruction(&construction);
    SetChute(v, 3, fill, d, 10);
}

// The drawing tests' road: ground at 100 from -40 to 40, the design section from 90 at ±40 (below
// everything drawn, so that it sets the lowest level) up to the crest at the edges ±6.25 and the axis.
inline void AddSteepRoad(TCulvert& culvert, double crest = 106, bool axisPoint = true) {
    culvert.AddEgSectionPoint(-40, 100, 0);
    culvert.AddEgSectionPoint(40, 100, 0);
    culvert.AddFgSectionPoint(-40, 90, 0);
    culvert.AddFgSectionPoint(-6.25, crest, LeftRoadEdgeCode);
    if (axisPoint)
        culvert.AddFgSectionPoint(0, crest, 0);
    culvert.AddFgSectionPoint(6.25, crest, RightRoadEdgeCode);
    culvert.AddFgSectionPoint(40, 90, 0);
}

// The culvert (discharge 2.5 m³/s, free flow) and the construction of the first kind with a catalogue
// row for a pipe of 1.0 m: capacity 3.0, gradient up to 400, width 1.0, heights 0.5, 0.7, 0.85 (so the
// walls of 1.2 and 1.5 m are offered), permitted length 30 m.
class TSteepFixture {
public:
    TSteepFixture()
        : Construction(TDeclivityRoundCulvertConstruction::CreateWithGuid(
              culvertguids::DeclivityRoundCulvertConstructions[0])) {
        AddCatalogue(*Construction, {CatalogueRow(1.0, 3.0, 400, 1.0, 0.5, 0.7, 0.85, 30.0)});
        Culvert = Culverts.AddCulvert();
        Culvert->SetExpense(2.0);
    }

    // A variant that passes the check: foundation 1, one pipe of 1.0 m, fill 3.0, chute type 1 of 1.0 m,
    // gradient 200, 12 m long, wall 1.2; dampener 3, raised outlet head.
    TDeclivityRoundCulvertVariant* GoodVariant() {
        auto* v =
            static_cast<TDeclivityRoundCulvertVariant*>(Construction->CreateVariant(Culvert->GetVariants()));
        SetChute(*v, 1, 3.0, 1.0, 12);
        return v;
    }

    // The construction outlives the culverts, whose variants refer to it.
    std::unique_ptr<TDeclivityRoundCulvertConstruction> Construction;
    TSteepProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
};

} // namespace steeptest
