#pragma once
#include <algorithm>
#include <vector>

#include "platform/core/Object.h"

namespace engine::events {

// The enabled members of a kind (raycasters, event systems) in the order they were
// enabled, held by handle so a destroyed one simply drops out.
template <class T>
class EnabledList {
public:
    // Moves x to the end of the list.
    void Add(T* x) {
        Remove(x);
        list_.emplace_back(x);
    }
    void Remove(T* x) {
        std::erase_if(list_, [x](const Handle<T>& h) { return !h || h.get() == x; });
    }
    // Those still active and enabled, in order.
    std::vector<T*> Live() {
        std::erase_if(list_, [](const Handle<T>& h) { return !h; });
        std::vector<T*> out;
        for (auto& h : list_)
            if (h->isActiveAndEnabled()) out.push_back(h.get());
        return out;
    }

private:
    std::vector<Handle<T>> list_;
};

}  // namespace engine::events
