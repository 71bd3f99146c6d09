// Reading and growing the lists that own their items (a vector of unique pointers).
#pragma once

#include "orvicad/core/OrvicadObject.h"
#include "qfc/Exception.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// The item at Index; an index outside the list raises the list index error.
template <class T> T* OwnedItemAt(const std::vector<std::unique_ptr<T>>& items, int32_t index) {
    if (index < 0 || size_t(index) >= items.size())
        throw EListError(ListIndexError(index));
    return items[size_t(index)].get();
}

// Appends Item and returns it.
template <class T>
T* AppendOwned(std::vector<std::unique_ptr<T>>& items, std::type_identity_t<std::unique_ptr<T>> item) {
    items.push_back(std::move(item));
    return items.back().get();
}
