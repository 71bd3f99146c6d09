// What the drawing of a view notes of its block to be seen to once the whole view is drawn (level marks,
// dimensions, numbers and callouts that outlines drawn later may run through): the view's text clearance
// takes each list when it goes.
#pragma once

#include <utility>
#include <vector>

class TEntityCollection;

namespace culvertsheet {

// Items noted for one block at a time, in the order noted.
template <class T>
class TNotedList {
public:
    // Notes Item drawn into Entities; what was noted for another block is forgotten.
    void Add(const TEntityCollection& entities, T item) {
        if (FCollection != &entities) {
            FItems.clear();
            FCollection = &entities;
        }
        FItems.push_back(std::move(item));
    }
    // What was noted for Entities (nothing when the list holds another block's, or for no block); the list
    // is left empty either way, so nothing noted outlives the view that takes it.
    std::vector<T> Take(const TEntityCollection* entities) {
        const bool ours = entities && FCollection == entities;
        FCollection = nullptr;
        std::vector<T> items = std::exchange(FItems, {});
        if (!ours)
            items.clear();
        return items;
    }

private:
    const TEntityCollection* FCollection = nullptr;
    std::vector<T> FItems;
};

} // namespace culvertsheet
