#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// An ordered list of callbacks fired together (a button's click, a slider's change).
template <class... A>
class UIEvent {
public:
    using Listener = std::function<void(A...)>;

    // Appends a listener; returns its id for RemoveListener.
    int AddListener(Listener f) {
        listeners_.push_back({nextId_, std::move(f)});
        return nextId_++;
    }
    void RemoveListener(int id) { std::erase_if(listeners_, [&](const auto& e) { return e.first == id; }); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Calls every listener in order; listeners added or removed meanwhile take
    // effect from the next call. A listener that throws stops the call.
    void Invoke(A... args) const {
        auto snapshot = listeners_;
        for (auto& [id, f] : snapshot)
            if (f) f(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace engine::ui
