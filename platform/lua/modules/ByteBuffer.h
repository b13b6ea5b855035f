#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace lua::modules {

// A growable byte buffer for the encoders: reserve room, write through the
// returned pointer, then commit the new end.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer() { std::free(data_); }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Ensures n free bytes and returns where the next byte goes.
    char* Reserve(size_t n) {
        if (capacity_ - size_ < n) Grow(n);
        return data_ + size_;
    }
    // Marks everything up to end (a pointer from Reserve) as written.
    void Commit(char* end) { size_ = static_cast<size_t>(end - data_); }

    void Put(char c) {
        if (size_ == capacity_) Grow(1);
        data_[size_++] = c;
    }
    void Append(const char* s, size_t n) {
        std::memcpy(Reserve(n), s, n);
        size_ += n;
    }

    char* Data() { return data_; }
    const char* Data() const { return data_; }
    size_t Size() const { return size_; }
    void Clear() { size_ = 0; }
    // Drops bytes past n (n <= Size()).
    void Truncate(size_t n) { size_ = n; }

private:
    void Grow(size_t n) {
        size_t want = capacity_ * 2;
        if (want < size_ + n) want = size_ + n;
        if (want < 256) want = 256;
        void* p = std::realloc(data_, want);
        if (!p) throw std::bad_alloc();
        data_ = static_cast<char*>(p);
        capacity_ = want;
    }

    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace lua::modules
