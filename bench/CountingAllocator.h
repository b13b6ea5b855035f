#pragma once
// Counts every heap allocation of the program that includes it: the global
// operator new is replaced here, so include it from exactly one source file of a
// benchmark program, and read benchalloc::Count() around the work measured.
#include <atomic>

#include "tests/support/ReplacedAllocator.h"

namespace benchalloc {
inline std::atomic<long> g_allocs{0};
// Allocations so far.
inline long Count() { return g_allocs.load(std::memory_order_relaxed); }
}  // namespace benchalloc

void AllocationSeen(std::size_t) { benchalloc::g_allocs.fetch_add(1, std::memory_order_relaxed); }
