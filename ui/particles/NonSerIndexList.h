#pragma once
#include <span>
#include <vector>

namespace Corvina {

// A slot list handing out integer indices into one backing array that is used
// (uploaded) as a whole: a freed index is reused before a new one, the most
// recently freed first; the array doubles when full and never shrinks; a freed
// slot keeps its last value. Usage:
//   NonSerIndexList<Matrix4x4> list(100); int i = list.AddOne(m); list.RemoveAtIndex(i);
// Main thread only.
template <class T>
class NonSerIndexList {
public:
    NonSerIndexList() : NonSerIndexList(4) {}
    // capacity below 1 gives 1.
    explicit NonSerIndexList(int capacity) : capacity(capacity > 1 ? capacity : 1), datas(static_cast<size_t>(this->capacity)) {}

    // Stores value in the most recently freed slot, else in a new one (growing the
    // array when full); returns its index.
    int AddOne(const T& value) {
        if (!freeIndices.empty()) {
            const int index = freeIndices.back();
            freeIndices.pop_back();
            isFree_[static_cast<size_t>(index)] = false;
            datas[static_cast<size_t>(index)] = value;
            return index;
        }
        checkIsNeedExpandSpace(maxValidIndex);
        datas[static_cast<size_t>(maxValidIndex)] = value;
        isFree_.push_back(false);
        return maxValidIndex++;
    }
    // Frees index: false (and nothing changes) outside 0..MaxValidIndex-1 or when it is already free.
    bool RemoveAtIndex(int index) {
        if (index < 0 || index >= maxValidIndex || isFree_[static_cast<size_t>(index)]) return false;
        isFree_[static_cast<size_t>(index)] = true;
        freeIndices.push_back(index);
        return true;
    }
    // Stores value at index (freed or not); ignored outside 0..MaxValidIndex-1.
    void SetValueAtIndex(int index, const T& value) {
        if (index >= 0 && index < maxValidIndex) datas[static_cast<size_t>(index)] = value;
    }
    // The value at index, or T{} outside 0..MaxValidIndex-1.
    T operator[](int index) const { return index >= 0 && index < maxValidIndex ? datas[static_cast<size_t>(index)] : T{}; }

    // One past the highest index ever handed out.
    int MaxValidIndex() const { return maxValidIndex; }
    int ValidCount() const { return maxValidIndex - static_cast<int>(freeIndices.size()); }
    int Capacity() const { return capacity; }
    // The whole backing array (Capacity values, free and unused slots included);
    // valid until the next AddOne that grows it.
    std::span<const T> GetAllDatas() const { return datas; }

    // Doubles the array when curMaxValidIndex has reached its end.
    void checkIsNeedExpandSpace(int curMaxValidIndex) {
        if (curMaxValidIndex < capacity) return;
        capacity *= 2;
        datas.resize(static_cast<size_t>(capacity));
    }

private:
    std::vector<int> freeIndices;  // stack of freed indices, last freed on top
    int maxValidIndex = 0;
    int capacity;
    std::vector<T> datas;
    std::vector<bool> isFree_;  // per handed-out index: whether it is in freeIndices
};

}  // namespace Corvina
