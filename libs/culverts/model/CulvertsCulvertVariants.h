// The design variants of a culvert. The list creates variants of a given class, gives each new one the
// culvert's design fill height and its soil's camber coefficient, keeps the culvert's selected index
// consistent while variants come and go, and tells its subscriber about additions and removals.
#pragma once

#include "culverts/model/CulvertsIntf.h"
#include "qfc/QfcObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCulvert;
class TCulvertVariant;

class TCulvertVariants : public TQfcObject, public virtual ICulvertVariants {
public:
    using TVariantEvent = std::function<void(TCulvertVariants* sender, TCulvertVariant* variant)>;
    using TClearEvent = std::function<void(TCulvertVariants* sender)>;
    // A variant class: makes a variant owned by the given list (the class's constructor).
    using TVariantCreator = std::function<std::unique_ptr<TCulvertVariant>(TCulvertVariants* owner)>;

    // Culvert is the owner, required; its selected index refers to this list.
    explicit TCulvertVariants(TCulvert& culvert);
    // Frees the variants from the last to the first without events.
    ~TCulvertVariants() override;

    TClearEvent OnClear;
    TVariantEvent OnRemove;
    TVariantEvent OnAdd;

    TCulvert& Culvert() const { return FCulvert; }

    // Checks the culvert's soil (a code outside 0..2 raises "Неверно задан тип грунта" with nothing
    // added), creates a variant of the class (TCulvertVariant when Create is empty), appends it, sets
    // its design fill height to the culvert's fill height at its channel level and its camber
    // coefficient to the soil's, selects it when the culvert's selected index lies outside the list,
    // fires OnAdd(list, variant) and returns it.
    TCulvertVariant* AddVariant(const TVariantCreator& create = {});
    template <typename T> T* AddVariantOf() {
        return static_cast<T*>(
            AddVariant([](TCulvertVariants* owner) { return std::make_unique<T>(owner); }));
    }
    // Selects none (the culvert's SetSelectedIndex(-1)), fires OnClear, frees the variants from the last
    // to the first.
    void Clear();
    // Moves the selection back by one when the variant lies before the selected one, reduces it modulo
    // the count, fires OnRemove and frees the variant. A variant that is not in the list is left alone.
    void Remove(TCulvertVariant* variant);
    // When Index is the selected one and the last (or beyond), the selection moves to count - 2; then
    // OnRemove, and the variant is freed. "List index out of bounds (<index>)" outside the list.
    void Delete(int32_t index);
    // Appends a variant made for this list (its owner is this list) as it is, without the culvert's
    // defaults; selects it when the culvert's selected index lies outside the list; fires OnAdd.
    TCulvertVariant* Append(std::unique_ptr<TCulvertVariant> variant);
    // Puts Variant (made for this list) in Old's place: OnRemove(list, old), Old is freed, Variant takes
    // its index and OnAdd(list, variant) fires. The selected index is kept, so a final variant that is
    // replaced stays final. Null (and Variant is freed) when Old is not in the list.
    TCulvertVariant* Replace(TCulvertVariant* old, std::unique_ptr<TCulvertVariant> variant);
    // -1 when absent.
    int32_t IndexOf(const TCulvertVariant* variant) const;
    int32_t GetCount() const { return int32_t(FItems.size()); }
    // "List index out of bounds (<index>)" for an index outside the list.
    TCulvertVariant* GetVariant(int32_t index) const;

    // --- ICulvertVariants
    TIntfPtr<ICulvert> Parent() const override;
    int32_t Count() const override { return GetCount(); }
    TIntfPtr<ICulvertVariant> Item(int32_t index) override;
    // CULVERT_DS_DESIGNING adds a TCulvertVariant, CULVERT_DS_RECONSTRUCTING a
    // TReconstructingCulvertVariant; any other status raises "Метод Add параметр <status> не поддерживает".
    TIntfPtr<ICulvertVariant> Add(int32_t designStatus) override;

private:
    std::vector<std::unique_ptr<TCulvertVariant>> FItems;
    TCulvert& FCulvert;
};
