#pragma once

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace engine {

// True when the CPU has F16C and AVX and the OS saves the AVX registers. Read through
// cpuid directly so every compiler agrees on the answer.
inline bool CpuHasF16cAndAvx() {
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool f16c = (c >> 29) & 1, avx = (c >> 28) & 1, osxsave = (c >> 27) & 1;
    if (!(f16c && avx && osxsave)) return false;
    unsigned lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (lo & 6) == 6;  // XMM and YMM state enabled
#else
    return false;
#endif
}

}  // namespace engine
