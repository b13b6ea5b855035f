/*
 * Implements the panel's script path, test function list and cleanup.
 */
#include "host/lua/LuaPanel.h"

void LuaPanel::SetRuntimeLuaPath(const std::string& relativeLuaPath) {
    luaFilePathRuntime = "Assets/LuaScript/" + relativeLuaPath + ".lua";
}

void LuaPanel::MakeTestFunc(const std::string& name, lua::Function func) {
    if (!testFuncList) testFuncList = std::make_shared<LuaPanelList<LuaPanelTestData>>();
    // Names are not checked for duplicates; adding one twice lists both.
    testFuncList->push_back(std::make_shared<LuaPanelTestData>(LuaPanelTestData{name, std::move(func)}));
}

void LuaPanel::OnDestroy() {
    gameObjects.clear();
    // Only the panel's shares are dropped; a holder also held elsewhere lives on.
    ints.clear();
    longs.clear();
    bools.clear();
    doubles.clear();
    strings.clear();
    vector3s.clear();
    colors.clear();
    sprites.clear();
    curves.clear();
}
