#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// One callback of a ListenerEvent: a host function or a function handed over by Lua.
class ListenerCallback {
public:
    virtual ~ListenerCallback() = default;
    virtual void Invoke() = 0;
    // True when other is the same callback (the same Lua function, the same host id).
    virtual bool SameAs(const ListenerCallback& other) const = 0;
};

// A parameterless event: an ordered list of callbacks called in order.
//   e.AddListener(cb); e.Invoke(); e.RemoveListener(*cb);
// Invoke walks a cached list of the callbacks, rebuilt from the current ones when
// they changed since its last call (or at once by ReleaseUnusedListeners), so a
// removed callback is not referenced after that. A callback removed or cleared
// while the event runs is not called later in that run; one added meanwhile waits
// for the next. A callback that throws ends the run (the caller logs it).
class ListenerEvent {
public:
    ListenerEvent() = default;
    ListenerEvent(const ListenerEvent&) = delete;
    ListenerEvent& operator=(const ListenerEvent&) = delete;

    void AddListener(std::shared_ptr<ListenerCallback> cb);
    // Adds a host function; returns the callback so it can be removed again.
    std::shared_ptr<ListenerCallback> AddListener(std::function<void()> f);
    // Removes the first callback SameAs cb; nothing when there is none.
    void RemoveListener(const ListenerCallback& cb);
    void RemoveAllListeners();
    void Invoke();
    // Rebuilds the cached invocation list from the current callbacks now.
    void ReleaseUnusedListeners();

    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    // Callbacks the cached invocation list still refers to.
    int cachedCount() const { return cache_ ? static_cast<int>(cache_->size()) : 0; }

private:
    struct Entry {
        std::shared_ptr<ListenerCallback> cb;
        std::shared_ptr<bool> live;  // cleared on removal, seen by a run in progress
    };
    std::vector<Entry> listeners_;
    std::shared_ptr<const std::vector<Entry>> cache_;
    bool dirty_ = true;
};

}  // namespace engine
