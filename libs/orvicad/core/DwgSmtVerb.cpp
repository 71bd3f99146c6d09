/*
 * Builds a tree of verbs in which each node owns its sub-verbs, so a returned pointer dies with
 * its parent.
 */
#include "orvicad/core/DwgSmtVerb.h"

#include "orvicad/core/OwnedItems.h"

TDwgSmtVerb::TDwgSmtVerb(const QUuid& id) : FId(id) {}

// Destroys the sub-verbs from last to first.
TDwgSmtVerb::~TDwgSmtVerb() {
    while (!FVerbs.empty())
        FVerbs.pop_back();
}

TDwgSmtVerb* TDwgSmtVerb::AddVerb(const QUuid& id) {
    return AppendOwned(FVerbs, std::make_unique<TDwgSmtVerb>(id));
}

TDwgSmtVerb* TDwgSmtVerb::GetVerb(int32_t index) const {
    return OwnedItemAt(FVerbs, index);
}
