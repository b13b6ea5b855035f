#pragma once
// Counts every heap allocation of the program that includes it: the global
// operator new is replaced here, so include it from exactly one source file of a
// benchmark program, and read benchalloc::Count() around the work measured.
#include <atomic>
#include <cstdlib>
#include <new>

namespace benchalloc {
inline std::atomic<long> g_allocs{0};
// Allocations so far.
inline long Count() { return g_allocs.load(std::memory_order_relaxed); }
}  // namespace benchalloc

void* operator new(std::size_t n) {
    benchalloc::g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
