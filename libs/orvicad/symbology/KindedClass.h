// The kind code and the virtual constructor of a class of a stored family (the elements of a line mask,
// the items of a symbol): TDerived takes Kind, GetKind and NewInstance from here and derives from TBase.
#pragma once

#include <cstdint>
#include <memory>

template <class TDerived, class TRoot, int32_t TKind, class TBase = TRoot> class TKinded : public TBase {
public:
    static constexpr int32_t Kind = TKind;

    int32_t GetKind() const override { return Kind; }
    std::unique_ptr<TRoot> NewInstance() const override { return std::make_unique<TDerived>(); }
};
