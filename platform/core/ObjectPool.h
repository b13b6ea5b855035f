#pragma once
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

// A pool of reusable values: Get hands out a kept value (or a new one from create),
// Release takes it back, up to maxSize kept; beyond that the value is handed to
// onDestroy and dropped. Usage:
//   ObjectPool<std::unique_ptr<Line>> pool([] { return std::make_unique<Line>(); }, {}, [](auto& l) { l->Reset(); });
// T must be movable. Not thread-safe.
template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;

    // create makes a value when none is kept; onGet runs on every value handed out,
    // onRelease on every value given back, onDestroy on a value the pool drops.
    // defaultCapacity: kept slots reserved up front. Throws std::invalid_argument
    // without create or with maxSize 0.
    explicit ObjectPool(std::function<T()> create, Action onGet = {}, Action onRelease = {}, Action onDestroy = {},
                        size_t defaultCapacity = 10, size_t maxSize = 10000)
        : create_(std::move(create)), onGet_(std::move(onGet)), onRelease_(std::move(onRelease)),
          onDestroy_(std::move(onDestroy)), maxSize_(maxSize) {
        if (!create_) throw std::invalid_argument("ObjectPool needs a create function");
        if (maxSize_ == 0) throw std::invalid_argument("ObjectPool needs a maximum size above 0");
        kept_.reserve(defaultCapacity < maxSize_ ? defaultCapacity : maxSize_);
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() { Clear(); }

    // The most recently released value, or a new one.
    T Get() {
        T v = kept_.empty() ? create_() : TakeLast();
        ++outstanding_;
        if (onGet_) onGet_(v);
        return v;
    }
    // Takes v back (dropped through onDestroy when maxSize values are kept).
    void Release(T v) {
        if (outstanding_ > 0) --outstanding_;
        if (onRelease_) onRelease_(v);
        if (kept_.size() < maxSize_) {
            kept_.push_back(std::move(v));
            return;
        }
        if (onDestroy_) onDestroy_(v);
    }
    // Drops every kept value through onDestroy.
    void Clear() {
        if (onDestroy_)
            for (T& v : kept_) onDestroy_(v);
        kept_.clear();
    }

    size_t countInactive() const { return kept_.size(); }
    // Values handed out and not given back.
    size_t countActive() const { return outstanding_; }

private:
    T TakeLast() {
        T v = std::move(kept_.back());
        kept_.pop_back();
        return v;
    }

    std::function<T()> create_;
    Action onGet_, onRelease_, onDestroy_;
    size_t maxSize_;
    std::vector<T> kept_;
    size_t outstanding_ = 0;
};

}  // namespace engine
