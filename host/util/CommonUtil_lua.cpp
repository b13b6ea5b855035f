/*
 * Binds the engine helpers to Lua. Most entries go through typed wrappers that forward to the C++
 * class, while the object test works on the raw Lua stack because it must answer for a value of
 * any type.
 */
#include "host/util/CommonUtil.h"
#include "host/util/CoreUtils_lua.h"
#include "platform/canvas/RectTransform.h"
#include "platform/lua/Registry.h"
#include "platform/render/Camera.h"

namespace Corvina {

namespace {
// Any Lua value: true for an engine object's box, live or destroyed.
int IsEngineObjectLua(lua_State* L, int first) {
    const lua::Box* b = lua::ToBox(L, first);
    // The null check comes first because plain Lua values such as tables have no box. The class
    // test also accepts boxes of another kind whose class derives from the engine object.
    const bool yes = b && (b->kind == lua::BoxKind::Object || b->cls->IsA(&lua::ClassOf<engine::Object>()));
    lua_pushboolean(L, yes);
    // One result, the boolean just pushed, goes back to Lua.
    return 1;
}
}  // namespace

void ExposeCommonUtil(lua::Registry& r) {
    using C = CommonUtil;
    r.Class<CommonUtil>("Corvina.CommonUtil")
        .StaticField("ASPECT_RATIO_THRESHOLD", &C::ASPECT_RATIO_THRESHOLD)
        .StaticField("IphoneXTopOffset", &C::IphoneXTopOffset)
        .Static("IsEngineObjectNull", [](engine::Object* o) { return C::IsEngineObjectNull(o); })
        .RawStatic("IsEngineObject", &IsEngineObjectLua)
        .Static("GC", &C::GC)
        .Static("GetExtraPadding", &C::GetExtraPadding)
        .Static("SelectTransValueByDirection",
                [](UI::AdjustDirection d, engine::RectTransform* t) { return C::SelectTransValueByDirection(d, t); })
        .Static("TakeScreenShot", [](std::string path, engine::Camera* cam) { C::TakeScreenShot(path, cam); });
}

}  // namespace Corvina
