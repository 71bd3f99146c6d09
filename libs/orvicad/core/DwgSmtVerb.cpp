#include "orvicad/core/DwgSmtVerb.h"

TDwgSmtVerb::TDwgSmtVerb(const QUuid& id) : FId(id) {}

TDwgSmtVerb::~TDwgSmtVerb() {
    while (!FVerbs.empty())
        FVerbs.pop_back();
}

TDwgSmtVerb* TDwgSmtVerb::AddVerb(const QUuid& id) {
    FVerbs.push_back(std::make_unique<TDwgSmtVerb>(id));
    return FVerbs.back().get();
}

TDwgSmtVerb* TDwgSmtVerb::GetVerb(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError(ListIndexError(index));
    return FVerbs[size_t(index)].get();
}
