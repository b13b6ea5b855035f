#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Corvina {

// A slot list that hands out stable integer indices:
//   int i = list.AddOne(x); ... list.RemoveAtIndex(i);
// Freed indices are reused most recently freed first; the slot array starts at
// capacity 4 (or the capacity given, at least 1) and doubles when full. T is a
// reference-like type (pointer or handle): a slot whose value reads as false is
// skipped by ProcessAll. Main thread only.
template <class T>
class IndexList {
public:
    IndexList() : IndexList(4) {}
    explicit IndexList(int capacity) : capacity_(capacity > 1 ? capacity : 1) {
        datas_.resize(static_cast<std::size_t>(capacity_));
        occupied_.resize(static_cast<std::size_t>(capacity_), 0);
    }

    // Stores t and returns its index.
    int AddOne(T t) {
        if (!freeIndices_.empty()) {
            int index = freeIndices_.back();
            freeIndices_.pop_back();
            Put(index, std::move(t));
            return index;
        }
        checkIsNeedExpandSpace(maxValidIndex_);
        int index = maxValidIndex_++;
        Put(index, std::move(t));
        return index;
    }

    // Empties the slot; false (nothing changed) when index was never handed out or
    // is already free, so a second free cannot hand one index to two holders.
    bool RemoveAtIndex(int index) {
        if (index < 0 || index >= maxValidIndex_ || !occupied_[static_cast<std::size_t>(index)]) return false;
        datas_[static_cast<std::size_t>(index)] = T{};
        occupied_[static_cast<std::size_t>(index)] = 0;
        freeIndices_.push_back(index);
        return true;
    }

    // The slot's value; empty (T{}) past the high-water mark or for a negative index.
    T operator[](int index) const {
        if (index < 0 || index >= maxValidIndex_) return T{};
        return datas_[static_cast<std::size_t>(index)];
    }

    // Whether index is handed out and not freed.
    bool IsOccupied(int index) const {
        return index >= 0 && index < maxValidIndex_ && occupied_[static_cast<std::size_t>(index)];
    }

    int MaxValidIndex() const { return maxValidIndex_; }
    int ValidCount() const { return maxValidIndex_ - static_cast<int>(freeIndices_.size()); }
    int Capacity() const { return capacity_; }

    // Calls action(value) for each live slot in index order, at most as many times
    // as there were entries at the start. Adding or removing from inside action is
    // safe: a slot emptied earlier in the pass is skipped, the value is copied out
    // before the call so a growth of the array cannot pull it away.
    template <class Fn>
    void ProcessAll(Fn&& action) {
        if (maxValidIndex_ < 1) return;
        int remaining = ValidCount();
        for (int i = 0; i < maxValidIndex_ && remaining > 0; ++i) {
            if (!occupied_[static_cast<std::size_t>(i)]) continue;
            T value = datas_[static_cast<std::size_t>(i)];
            if (!value) continue;
            action(value);
            --remaining;
        }
    }

    // The growth step of AddOne: doubles the slot array when curMaxValidIndex reached it.
    void checkIsNeedExpandSpace(int curMaxValidIndex) {
        if (curMaxValidIndex < capacity_) return;
        capacity_ *= 2;
        datas_.resize(static_cast<std::size_t>(capacity_));
        occupied_.resize(static_cast<std::size_t>(capacity_), 0);
    }

private:
    void Put(int index, T t) {
        datas_[static_cast<std::size_t>(index)] = std::move(t);
        occupied_[static_cast<std::size_t>(index)] = 1;
    }

    std::vector<int> freeIndices_;     // stack, last freed on top
    int maxValidIndex_ = 0;            // one past the highest index ever handed out
    int capacity_;                     // length of datas_
    std::vector<T> datas_;
    std::vector<uint8_t> occupied_;    // 1 while handed out
};

}  // namespace Corvina
