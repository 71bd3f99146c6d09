/*
 * Keeps the owned list of a culvert's variants in step with the selected index, which is stored in
 * the culvert. Adding stores the variant first, then repairs an index that lies outside the list
 * and fires OnAdd. Remove and Delete settle the index, fire OnRemove while the variant still
 * exists and free it last. As a handler may alter the list, they and Replace look the variant up
 * again by pointer after the event.
 */
#include "culverts/model/CulvertsCulvertVariants.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/model/CulvertsTypes.h"
#include "qfc/QfcConsts.h"
#include "qfc/SysUtils.h"

TCulvertVariants::TCulvertVariants(TCulvert& culvert) : FCulvert(culvert) {}

TCulvertVariants::~TCulvertVariants() {
    // Popping from the back fixes the order of destruction, which std::vector's own destructor
    // leaves open.
    while (!FItems.empty())
        FItems.pop_back();
}

TCulvertVariant* TCulvertVariants::AddVariant(const TVariantCreator& create) {
    // The soil is checked before anything is made, so a bad soil leaves the list as it was.
    const int32_t camberCoef = GroundTypeToCamberCoef(FCulvert.GroundType());
    std::unique_ptr<TCulvertVariant> variant =
        create ? create(this) : std::make_unique<TCulvertVariant>(this);
    TCulvertVariant* result = variant.get();
    FItems.push_back(std::move(variant));
    // The fill height depends on the variant's own channel level, so it can be asked for only once
    // the variant exists.
    result->SetFillHeight(FCulvert.GetFillHeight(result->Channel()));
    result->SetCamberCoef(camberCoef);
    // With an empty list and index -1, the new variant makes the count 1 and is selected as 0; an
    // index of 1 in a list grown to three is kept.
    const int32_t selected = FCulvert.SelectedIndex();
    if (selected < 0 || selected >= GetCount())
        FCulvert.SetSelectedIndex(GetCount() - 1);
    // Fired last, so the handler finds the variant stored, its defaults set and the selection
    // settled.
    if (OnAdd)
        OnAdd(this, result);
    return result;
}

void TCulvertVariants::Clear() {
    FCulvert.SetSelectedIndex(-1);
    // The list is still full here, so the handler can reach the variants before they go.
    if (OnClear)
        OnClear(this);
    while (!FItems.empty())
        FItems.pop_back();
}

void TCulvertVariants::Remove(TCulvertVariant* variant) {
    const int32_t index = IndexOf(variant);
    // A variant that was found means the count is at least 1, so the remainder taken below never
    // divides by zero.
    if (index < 0)
        return;
    int32_t selected = FCulvert.SelectedIndex();
    // With 2 selected, removing variant 0 gives 1, which is the same variant once the list has
    // closed up.
    if (index < selected)
        --selected;
    // A valid index stays as it is; the remainder keeps the sign of the index, so -1 stays -1.
    selected %= GetCount();
    if (selected != FCulvert.SelectedIndex())
        FCulvert.SetSelectedIndex(selected);
    if (OnRemove)
        OnRemove(this, variant);
    // Found again: the handler may have changed the list. The variant leaves the list before it is
    // freed.
    const int32_t at = IndexOf(variant);
    if (at < 0)
        return;
    std::unique_ptr<TCulvertVariant> item = std::move(FItems[size_t(at)]);
    FItems.erase(FItems.begin() + at);
}

TCulvertVariant* TCulvertVariants::Append(std::unique_ptr<TCulvertVariant> variant) {
    TCulvertVariant* result = variant.get();
    FItems.push_back(std::move(variant));
    const int32_t selected = FCulvert.SelectedIndex();
    if (selected < 0 || selected >= GetCount())
        FCulvert.SetSelectedIndex(GetCount() - 1);
    if (OnAdd)
        OnAdd(this, result);
    return result;
}

TCulvertVariant* TCulvertVariants::Replace(TCulvertVariant* old, std::unique_ptr<TCulvertVariant> variant) {
    if (IndexOf(old) < 0)
        return nullptr;
    if (OnRemove)
        OnRemove(this, old);
    // Found again: the handler may have changed the list.
    const int32_t at = IndexOf(old);
    if (at < 0)
        return nullptr;
    TCulvertVariant* result = variant.get();
    // The new variant fills the slot before the old one is destroyed, and OnAdd runs only after
    // the old one is gone.
    std::unique_ptr<TCulvertVariant> item = std::move(FItems[size_t(at)]);
    FItems[size_t(at)] = std::move(variant);
    item.reset();
    if (OnAdd)
        OnAdd(this, result);
    return result;
}

void TCulvertVariants::Delete(int32_t index) {
    // A bad index raises here, before the selection or the list is touched.
    TCulvertVariant* variant = GetVariant(index);
    // With three variants and 2 selected, deleting 2 selects 1; deleting the only variant gives
    // -1, no selection.
    if (index == FCulvert.SelectedIndex() && index >= GetCount() - 1)
        FCulvert.SetSelectedIndex(GetCount() - 2);
    if (OnRemove)
        OnRemove(this, variant);
    // The handler may have shifted the items, so the index passed in is no longer relied on.
    const int32_t at = IndexOf(variant);
    if (at < 0)
        return;
    std::unique_ptr<TCulvertVariant> item = std::move(FItems[size_t(at)]);
    FItems.erase(FItems.begin() + at);
}

int32_t TCulvertVariants::IndexOf(const TCulvertVariant* variant) const {
    // Pointers are compared and never followed, so the lookup does not depend on the variant still
    // existing.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == variant)
            return int32_t(i);
    return -1;
}

TCulvertVariant* TCulvertVariants::GetVariant(int32_t index) const {
    if (index < 0 || index >= GetCount())
        throw EListError(Format(qfcmsg::SListIndexError(), {index}));
    return FItems[size_t(index)].get();
}

TIntfPtr<ICulvert> TCulvertVariants::Parent() const {
    return TIntfPtr<ICulvert>(&FCulvert);
}

TIntfPtr<ICulvertVariant> TCulvertVariants::Item(int32_t index) {
    return TIntfPtr<ICulvertVariant>(GetVariant(index));
}

TIntfPtr<ICulvertVariant> TCulvertVariants::Add(int32_t designStatus) {
    if (designStatus == CULVERT_DS_DESIGNING)
        return TIntfPtr<ICulvertVariant>(AddVariant());
    if (designStatus == CULVERT_DS_RECONSTRUCTING)
        return TIntfPtr<ICulvertVariant>(AddVariantOf<TReconstructingCulvertVariant>());
    throw Exception(Format(culvertsmsg::AddNotSupported(), {designStatus}));
}
