// Construction GUIDs that older project files wrote for variants of the box culverts of series 179_94
// and of the corrugated steel pipes, before those types became settings of one construction each. A
// culvert record (version 4) that carries such a GUID loads the variant through the construction that
// replaced it and then applies the table's settings in their order: the road kind, for the box
// culverts the hole height, then the steps that only the variant classes of those families know
// (monolithic walls, northern build, spherical bolts). The families register one hook per step with
// their construction's GUID; the model itself knows none of their classes.
#pragma once

#include <QString>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <vector>

class TCulvertVariant;

// The steps of a family's variant class that the table asks for.
enum class TObsoleteVariantStep {
    SetMonolithic,     // box culverts of series 179_94: monolithic walls (false = precast)
    SetNorthern,       // corrugated pipes: northern build
    SetSphericalBolts, // corrugated pipes of the general kind: spherical bolts
};

// The name of a step in messages ("SetMonolithic", ...).
QString ObsoleteVariantStepName(TObsoleteVariantStep step);

// One row of the table.
struct TObsoleteConstruction {
    QUuid StoredGuid;       // as an older file wrote it
    QUuid ConstructionGuid; // the construction that loads the variant now
    uint8_t RoadKind = 0;   // 0 road, 1 railway
    double HoleHeight = 0;  // metres; 0: the hole height is left as loaded
    struct TStep {
        TObsoleteVariantStep Step;
        uint8_t Flag;
    };
    std::vector<TStep> Steps; // in the order they run
};

// The row of a stored GUID; null when the GUID is not obsolete.
const TObsoleteConstruction* FindObsoleteConstruction(const QUuid& storedGuid);
// Every row, in the table's order.
const std::vector<TObsoleteConstruction>& ObsoleteConstructions();

// A family's step: sets the flag on a variant of its class. The variant handed in is the one the
// construction of the row created; a hook should take it through ObsoleteVariantAs.
using TObsoleteVariantHook = std::function<void(TCulvertVariant& variant, uint8_t flag)>;
// Registers (or replaces) the hook of a step for a construction GUID of the table.
void RegisterObsoleteVariantHook(const QUuid& constructionGuid, TObsoleteVariantStep step,
                                 TObsoleteVariantHook hook);
void UnregisterObsoleteVariantHook(const QUuid& constructionGuid, TObsoleteVariantStep step);

// Applies a row's settings to a variant just loaded: SetRoadKind, SetHoleHeight (when the row gives
// one), then each step through its hook. A step without a registered hook fails with a message that
// names the step and the construction; nothing is cast on a guess.
void ApplyObsoleteConstruction(const TObsoleteConstruction& row, TCulvertVariant& variant);

// Raises the error of a variant that is not of the class a step expects.
[[noreturn]] void RaiseObsoleteVariantClass(const TCulvertVariant& variant, TObsoleteVariantStep step);

// The variant as the class T a hook expects, or the error above.
template <typename T> T& ObsoleteVariantAs(TCulvertVariant& variant, TObsoleteVariantStep step) {
    if (T* typed = dynamic_cast<T*>(&variant))
        return *typed;
    RaiseObsoleteVariantClass(variant, step);
}
