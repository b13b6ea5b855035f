#include "platform/math/CpuFeatures.h"
#include "platform/math/Float16.h"

namespace engine::float16 {

static bool DetectHardware() {
#if defined(__x86_64__) && defined(__GNUC__)
    // VEX-encoded instructions also need the OS to save AVX state (OSXSAVE + AVX).
    return engine::CpuHasF16cAndAvx();
#else
    return false;
#endif
}

const bool kHardware = DetectHardware();

}  // namespace engine::float16
