/*
 * Binds four MathUtil functions to Lua by address; the templates Compare, Min, Max and Clamp are
 * not registered.
 */
#include "host/util/CoreUtils_lua.h"
#include "host/util/MathUtil.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeMathUtil(lua::Registry& r) {
    r.Class<MathUtil>("Corvina.MathUtil")
        .Static("Round", &MathUtil::Round)
        .Static("BitCount", &MathUtil::BitCount)
        .Static("Digits_IfChain", &MathUtil::Digits_IfChain)
        .Static("IsVectorCross", &MathUtil::IsVectorCross);
}

}  // namespace Corvina
