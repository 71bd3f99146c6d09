/*
 * Builds a library in which the round constructions are replaced by their test classes, and makes
 * laid-out variants from it for the drawing and quantity tests. The GUID decides the
 * construction's class, and that class decides which test variant comes out. The maker then finds
 * the variant's type by casts, forces the case's sizes through it, sets level, gradient and
 * pitching, and only then asks the program for the sections. Those sections are put back on the
 * variant through the same three types, so a new kind needs a branch in each place.
 */
#include "EveryKindFixture.h"

#include "LongFixture.h"
#include "StandardFixture.h"
#include "UnfoundationFixture.h"

#include "culverts/model/CulvertsCulvert.h"
#include "support/SheetGeometryCheck.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace roundtest {

namespace {

bool IsLongLength(const QUuid& guid) {
    return std::find(std::begin(roundguids::LongLengthRoundCulvertConstructions),
                     std::end(roundguids::LongLengthRoundCulvertConstructions),
                     guid) != std::end(roundguids::LongLengthRoundCulvertConstructions);
}

} // namespace

std::unique_ptr<TCulvertConstructions> LoadEveryRoundKindLibrary() {
    std::vector<QUuid> guids = {
        roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstructionRailway,
        roundguids::RoundCulvertConstruction2175, roundguids::UnfoundationRoundCulvertConstruction};
    guids.insert(guids.end(), std::begin(roundguids::LongLengthRoundCulvertConstructions),
                 std::end(roundguids::LongLengthRoundCulvertConstructions));
    // The last return takes whatever the two checks above let through, so a GUID added to the list
    // without its own check is made as a standard construction.
    return LoadRoundLibraryWith(guids, [](const QUuid& g) -> std::unique_ptr<TCulvertConstruction> {
        if (g == roundguids::UnfoundationRoundCulvertConstruction)
            return std::make_unique<TUnfTestConstruction>();
        if (IsLongLength(g))
            return std::make_unique<TLongTestConstruction>(g);
        return std::make_unique<TStdTestConstruction>(g);
    });
}

TCulvertVariant* MakeRoundKind(TCulvertConstructions& library, TCulverts& culverts, const TRoundKindCase& c,
                               double height, bool mostHoles, double fall, double discharge) {
    // Each call adds its own culvert, so one case's embankment and discharge do not reach
    // another's. It is added before the construction is looked up and stays in the list when the
    // result is null.
    TCulvert* culvert = culverts.AddCulvert();
    sheetcheck::AddEmbankment(*culvert, height, fall);
    // At 0 the culvert keeps the discharge it was created with.
    if (discharge > 0)
        culvert->SetExpense(discharge);
    auto* construction = dynamic_cast<TCulvertConstruction*>(library.FindChild(c.Construction));
    if (!construction)
        return nullptr;
    const int32_t holes = mostHoles ? construction->GetMaxHoleCount() : 1;
    TCulvertVariant* v = construction->CreateVariant(culvert->GetVariants());
    const double fill = height;
    // The kinds take different parts of the case: the long-length one ignores the head types, and
    // the one without foundation ignores the foundation type and the number of lines.
    if (auto* s = dynamic_cast<TStdTestVariant*>(v)) {
        s->Force(c.Basis, holes, c.Diameter, c.InletHead, c.OutletHead);
        s->ForceFill(fill);
    } else if (auto* l = dynamic_cast<TLongTestVariant*>(v)) {
        l->Force(c.Basis, holes, c.Diameter, fill);
    } else if (auto* u = dynamic_cast<TUnfTestVariant*>(v)) {
        u->Force(c.Diameter, c.InletHead, c.OutletHead);
        u->ForceFill(fill);
    }
    v->PutName(QStringLiteral("Вариант 1"));
    v->PutChannel(100);
    v->SetGradient(c.Gradient);
    v->SetInSlopePitching(c.SlopePitching);
    v->SetOutSlopePitching(c.SlopePitching);
    v->SetInChannelPitching(c.ChannelPitching);
    v->SetOutChannelPitching(c.ChannelPitching);
    // The layout is only returned here, and the ForceSegments calls below set it on the variant.
    const TCulvertSegments sections = v->LayoutSections(c.Layout);
    if (auto* s = dynamic_cast<TStdTestVariant*>(v))
        s->ForceSegments(sections);
    else if (auto* l = dynamic_cast<TLongTestVariant*>(v))
        l->ForceSegments(sections);
    else if (auto* u = dynamic_cast<TUnfTestVariant*>(v))
        u->ForceSegments(sections);
    return v;
}

} // namespace roundtest
