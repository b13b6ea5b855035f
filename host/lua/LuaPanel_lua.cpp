#include "host/lua/LuaPanel.h"
#include "host/lua/RegisterLua.h"
#include "platform/lua/Registry.h"

namespace lua {
template <> struct Convert<LuaPanelInt> : ValueConvert<LuaPanelInt> {};
template <> struct Convert<LuaPanelLong> : ValueConvert<LuaPanelLong> {};
template <> struct Convert<LuaPanelBool> : ValueConvert<LuaPanelBool> {};
template <> struct Convert<LuaPanelDouble> : ValueConvert<LuaPanelDouble> {};
template <> struct Convert<LuaPanelString> : ValueConvert<LuaPanelString> {};
template <> struct Convert<LuaPanelVector3> : ValueConvert<LuaPanelVector3> {};
template <> struct Convert<LuaPanelColor> : ValueConvert<LuaPanelColor> {};
template <> struct Convert<LuaPanelTestData> : ValueConvert<LuaPanelTestData> {};
}  // namespace lua

namespace Corvina {

namespace {
template <class H>
void Holder(lua::Registry& r, const char* name) {
    r.Value<H>(name).Field("name", &H::name).Field("value", &H::value);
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
    r.Value<LuaPanelTestData>("LuaPanelTestData").Field("funcName", &LuaPanelTestData::funcName).Field("func", &LuaPanelTestData::func);
    r.Class<LuaPanel, engine::Behaviour>("LuaPanel")
        .Field("gameObjects", &LuaPanel::gameObjects)
        .Field("ints", &LuaPanel::ints)
        .Field("longs", &LuaPanel::longs)
        .Field("bools", &LuaPanel::bools)
        .Field("doubles", &LuaPanel::doubles)
        .Field("strings", &LuaPanel::strings)
        .Field("vector3s", &LuaPanel::vector3s)
        .Field("colors", &LuaPanel::colors)
        .Property("testFuncList", [](LuaPanel& p) { return p.testFuncList.value_or(std::vector<LuaPanelTestData>{}); })
        .Field("luaFilePath", &LuaPanel::luaFilePath)
        .Field("luaFilePathRuntime", &LuaPanel::luaFilePathRuntime)
        .Method("SetRuntimeLuaPath", &LuaPanel::SetRuntimeLuaPath)
        .Method("MakeTestFunc", &LuaPanel::MakeTestFunc);
}

}  // namespace Corvina
