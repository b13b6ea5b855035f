#include "platform/math/Float16.h"

namespace engine::float16 {

static bool DetectHardware() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    // VEX-encoded instructions also need the OS to save AVX state, which "avx" checks.
    return __builtin_cpu_supports("f16c") && __builtin_cpu_supports("avx");
#else
    return false;
#endif
}

const bool kHardware = DetectHardware();

}  // namespace engine::float16
