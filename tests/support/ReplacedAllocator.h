#pragma once
// Replaces the global allocation functions with malloc and free, telling
// AllocationSeen (defined by the including file) the size of every allocation.
// Every plain, array and no-throw form is replaced, so that memory from any of them
// is released by the matching replacement (sanitizers check the pairing). Include it
// from exactly one source file of a program.
#include <cstddef>
#include <cstdlib>
#include <new>

void AllocationSeen(std::size_t n);

void* operator new(std::size_t n) {
    AllocationSeen(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    AllocationSeen(n);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
