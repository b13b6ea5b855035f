#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/ListenerEvent.h"

namespace engine::ui {

// An ordered list of callbacks fired together (a button's click, a slider's change).
// A listener may carry an identity (a script function's), so that handing the same
// function again removes it.
template <class... A>
class UIEvent {
public:
    using Listener = std::function<void(A...)>;
    using Identity = std::shared_ptr<const ListenerCallback>;

    // Appends a listener; returns its id for RemoveListener.
    int AddListener(Listener f, Identity identity = nullptr) {
        listeners_.push_back({nextId_, std::move(f), std::move(identity)});
        return nextId_++;
    }
    void RemoveListener(int id) { std::erase_if(listeners_, [&](const Entry& e) { return e.id == id; }); }
    // Removes the first listener whose identity is the same as identity; false when none.
    bool RemoveListener(const ListenerCallback& identity) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->identity && it->identity->SameAs(identity)) {
                listeners_.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Calls every listener in order; listeners added or removed meanwhile take
    // effect from the next call. A listener that throws stops the call.
    void Invoke(A... args) const {
        auto snapshot = listeners_;
        for (auto& e : snapshot)
            if (e.f) e.f(args...);
    }

private:
    struct Entry {
        int id;
        Listener f;
        Identity identity;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace engine::ui
