/*
 * Keeps an ordered listener list and calls it through a separate snapshot. Changes mark the
 * snapshot stale, and the next Invoke rebuilds it. Both lists share each entry's live flag, which
 * is how a removal reaches a run already walking an older snapshot.
 */
#include "platform/core/ListenerEvent.h"

namespace engine {

namespace {
struct HostCallback final : ListenerCallback {
    explicit HostCallback(std::function<void()> f) : fn(std::move(f)) {}
    void Invoke() override {
        if (fn) fn();
    }
    // Compares identity, so a host function is removable only through the pointer AddListener
    // returned.
    bool SameAs(const ListenerCallback& other) const override { return &other == this; }
    std::function<void()> fn;
};
}  // namespace

void ListenerEvent::AddListener(std::shared_ptr<ListenerCallback> cb) {
    if (!cb) return;
    listeners_.push_back({std::move(cb), std::make_shared<bool>(true)});
    dirty_ = true;
}

std::shared_ptr<ListenerCallback> ListenerEvent::AddListener(std::function<void()> f) {
    auto cb = std::make_shared<HostCallback>(std::move(f));
    AddListener(cb);
    return cb;
}

void ListenerEvent::RemoveListener(const ListenerCallback& cb) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->cb->SameAs(cb)) {
            *it->live = false;
            listeners_.erase(it);
            dirty_ = true;
            return;
        }
    }
}

void ListenerEvent::RemoveAllListeners() {
    for (auto& e : listeners_) *e.live = false;
    listeners_.clear();
    dirty_ = true;
}

void ListenerEvent::ReleaseUnusedListeners() {
    // Builds a new vector instead of changing the old one, which a running Invoke may still be
    // walking.
    cache_ = std::make_shared<const std::vector<Entry>>(listeners_);
    dirty_ = false;
}

void ListenerEvent::Invoke() {
    if (dirty_) ReleaseUnusedListeners();
    // Held for the run: the event may be changed or even dropped by a callback.
    const auto run = cache_;
    for (const Entry& e : *run)
        if (*e.live) e.cb->Invoke();
}

}  // namespace engine
