/*
 * Translates GUIDs from older culvert records into a current construction plus settings, and
 * applies those settings to a loaded variant. A fixed table holds the data; a separate registry,
 * filled at run time, holds the code that carries out each step. The two meet only in
 * ApplyObsoleteConstruction, so the hooks for a row's construction must be registered before that
 * row is applied.
 */
#include "culverts/model/CulvertsObsoleteGuids.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsMessages.h"
#include "qfc/Exception.h"

#include <map>
#include <utility>

namespace {

using Step = TObsoleteVariantStep;

// Rows of one construction differ by road kind, hole height or bolt flag. The box row with 1 and
// 3.0, for example, gives a railway culvert with a 3 m hole and precast walls.
std::vector<TObsoleteConstruction> MakeTable() {
    const QUuid box = culvertguids::BoxCulvertConstruction179_94;
    const QUuid corrugated187 = culvertguids::GofferedRoundCulvertConstruction187;
    const QUuid corrugated = culvertguids::GofferedRoundCulvertConstructionGeneral;
    // A string that does not parse gives a null QUuid without any error, so a mistyped GUID makes
    // a row that its files never match.
    auto row = [](const char16_t* stored, const QUuid& construction, uint8_t roadKind, double holeHeight,
                  std::vector<TObsoleteConstruction::TStep> steps) {
        return TObsoleteConstruction{QUuid::fromString(stored), construction, roadKind, holeHeight,
                                     std::move(steps)};
    };
    return {
        row(u"{6027B945-EBAE-4598-A090-D2B506AEBAAE}", box, 0, 2.0, {{Step::SetMonolithic, 0}}),
        row(u"{8A1B2751-88F6-4C02-A326-DBDBE0890350}", box, 1, 2.0, {{Step::SetMonolithic, 0}}),
        row(u"{E6D763BE-8E2E-437E-B8A5-BD2867838427}", box, 0, 3.0, {{Step::SetMonolithic, 0}}),
        row(u"{7A88F77A-1CBC-4A29-BACA-E77DE54BD7C5}", box, 1, 3.0, {{Step::SetMonolithic, 0}}),
        row(u"{AADFF5F6-4547-4FA3-BC2B-844736085608}", corrugated187, 0, 0, {{Step::SetNorthern, 0}}),
        row(u"{F47A0BD7-90B5-4991-A3C5-160349917EF9}", corrugated187, 1, 0, {{Step::SetNorthern, 0}}),
        row(u"{DC4EC2E8-2280-4FB7-BBEE-9E572B941760}", corrugated, 0, 0,
            {{Step::SetSphericalBolts, 0}, {Step::SetNorthern, 0}}),
        row(u"{4AAEE4FF-A3EB-4D60-8EBA-9336F18A0CC1}", corrugated, 0, 0,
            {{Step::SetSphericalBolts, 1}, {Step::SetNorthern, 0}}),
        row(u"{A4B32CFC-8D87-4A23-8C0C-36C5091AD05A}", corrugated, 1, 0,
            {{Step::SetSphericalBolts, 0}, {Step::SetNorthern, 0}}),
        row(u"{EB1AC42B-6274-477B-8762-A77C37FF2D70}", corrugated, 1, 0,
            {{Step::SetSphericalBolts, 1}, {Step::SetNorthern, 0}}),
    };
}

// Built on first use, so registration works even during static initialisation. The step is part of
// the key because one construction can need several hooks.
std::map<std::pair<QUuid, Step>, TObsoleteVariantHook>& Hooks() {
    static std::map<std::pair<QUuid, Step>, TObsoleteVariantHook> hooks;
    return hooks;
}

QString ConstructionNameOf(const TCulvertVariant& variant) {
    const TCulvertConstruction* construction = variant.Construction();
    return construction ? construction->GetClassGUID().toString(QUuid::WithBraces).toUpper()
                        : culvertguids::BaseNode.toString(QUuid::WithBraces).toUpper();
}

} // namespace

QString ObsoleteVariantStepName(TObsoleteVariantStep step) {
    switch (step) {
    case Step::SetMonolithic:
        return QStringLiteral("SetMonolithic");
    case Step::SetNorthern:
        return QStringLiteral("SetNorthern");
    case Step::SetSphericalBolts:
        return QStringLiteral("SetSphericalBolts");
    }
    return QString();
}

const std::vector<TObsoleteConstruction>& ObsoleteConstructions() {
    static const std::vector<TObsoleteConstruction> table = MakeTable();
    return table;
}

// The pointer leads into the static table, so it stays valid after the call and the caller must
// not free it.
const TObsoleteConstruction* FindObsoleteConstruction(const QUuid& storedGuid) {
    for (const TObsoleteConstruction& row : ObsoleteConstructions())
        if (row.StoredGuid == storedGuid)
            return &row;
    return nullptr;
}

// An empty function counts as no hook when the step is applied.
void RegisterObsoleteVariantHook(const QUuid& constructionGuid, TObsoleteVariantStep step,
                                 TObsoleteVariantHook hook) {
    Hooks()[{constructionGuid, step}] = std::move(hook);
}

void UnregisterObsoleteVariantHook(const QUuid& constructionGuid, TObsoleteVariantStep step) {
    Hooks().erase({constructionGuid, step});
}

// There is no rollback: a missing hook throws after the road kind, the height and any earlier
// steps have already been set on the variant.
void ApplyObsoleteConstruction(const TObsoleteConstruction& row, TCulvertVariant& variant) {
    variant.SetRoadKind(row.RoadKind);
    if (row.HoleHeight > 0)
        variant.SetHoleHeight(row.HoleHeight);
    for (const TObsoleteConstruction::TStep& step : row.Steps) {
        // The key is the row's current construction GUID, not the stored one that the file
        // carried.
        const auto it = Hooks().find({row.ConstructionGuid, step.Step});
        if (it == Hooks().end() || !it->second)
            throw Exception(culvertsmsg::ObsoleteStepMissing().arg(
                row.ConstructionGuid.toString(QUuid::WithBraces).toUpper(),
                ObsoleteVariantStepName(step.Step)));
        it->second(variant, step.Flag);
    }
}

// Must not return: ObsoleteVariantAs has no value to give after a failed cast.
void RaiseObsoleteVariantClass(const TCulvertVariant& variant, TObsoleteVariantStep step) {
    throw Exception(
        culvertsmsg::ObsoleteVariantClass().arg(ConstructionNameOf(variant), ObsoleteVariantStepName(step)));
}
