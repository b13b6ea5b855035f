/*
 * Exposes LuaPanel and its named value holders to Lua. The value holders go through one template
 * since they share the name and value members; the test record has other member names and is bound
 * by hand. The panel's lists are bound as fields, so scripts can reach them directly, while
 * OnDestroy is not bound.
 */
#include "host/lua/LuaPanel.h"
#include "host/lua/RegisterLua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

namespace {
// H must have members called name and value; a type without them fails to compile here.
template <class H>
void Holder(lua::Registry& r, const char* name) {
    r.Class<H>(name).Field("name", &H::name).Field("value", &H::value);
}
}  // namespace

void ExposeLuaPanel(lua::Registry& r) {
    Holder<LuaPanelInt>(r, "LuaPanelInt");
    Holder<LuaPanelLong>(r, "LuaPanelLong");
    Holder<LuaPanelBool>(r, "LuaPanelBool");
    Holder<LuaPanelDouble>(r, "LuaPanelDouble");
    Holder<LuaPanelString>(r, "LuaPanelString");
    Holder<LuaPanelVector3>(r, "LuaPanelVector3");
    Holder<LuaPanelColor>(r, "LuaPanelColor");
    Holder<LuaPanelSprite>(r, "LuaPanelSprite");
    Holder<LuaPanelCurve>(r, "LuaPanelCurve");
    r.Class<LuaPanelTestData>("LuaPanelTestData").Field("funcName", &LuaPanelTestData::funcName).Field("func", &LuaPanelTestData::func);
    // A member added to LuaPanel stays unknown to Lua until it gets a line here.
    r.Class<LuaPanel, engine::Behaviour>("LuaPanel")
        .Field("gameObjects", &LuaPanel::gameObjects)
        .Field("ints", &LuaPanel::ints)
        .Field("longs", &LuaPanel::longs)
        .Field("bools", &LuaPanel::bools)
        .Field("doubles", &LuaPanel::doubles)
        .Field("strings", &LuaPanel::strings)
        .Field("vector3s", &LuaPanel::vector3s)
        .Field("colors", &LuaPanel::colors)
        .Field("sprites", &LuaPanel::sprites)
        .Field("curves", &LuaPanel::curves)
        .Field("testFuncList", &LuaPanel::testFuncList)
        .Field("luaFilePath", &LuaPanel::luaFilePath)
        .Field("luaFilePathRuntime", &LuaPanel::luaFilePathRuntime)
        .Method("SetRuntimeLuaPath", &LuaPanel::SetRuntimeLuaPath)
        .Method("MakeTestFunc", &LuaPanel::MakeTestFunc);
}

}  // namespace Corvina
