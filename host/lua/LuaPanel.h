#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/lua/Stack.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Sprite.h"

// Named values set on a UI object in the editor, read by name by the Lua code behind it.
// Holders are shared records: Lua reaches the panel's own holder, so its changes stick.
struct LuaPanelInt { std::string name; int32_t value = 0; };
struct LuaPanelLong { std::string name; int64_t value = 0; };
struct LuaPanelBool { std::string name; bool value = false; };
struct LuaPanelDouble { std::string name; double value = 0; };
struct LuaPanelString { std::string name; std::string value; };
struct LuaPanelVector3 { std::string name; engine::Vector3 value; };
struct LuaPanelColor { std::string name; engine::Color value; };
struct LuaPanelSprite { std::string name; engine::Handle<engine::Sprite> value; };
struct LuaPanelCurve { std::string name; std::shared_ptr<engine::AnimationCurve> value = std::make_shared<engine::AnimationCurve>(); };
struct LuaPanelTestData { std::string funcName; lua::Function func; };

template <class H>
using LuaPanelList = std::vector<std::shared_ptr<H>>;

class LuaPanel : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::GameObject>> gameObjects;
    LuaPanelList<LuaPanelInt> ints;
    LuaPanelList<LuaPanelLong> longs;
    LuaPanelList<LuaPanelBool> bools;
    LuaPanelList<LuaPanelDouble> doubles;
    LuaPanelList<LuaPanelString> strings;
    LuaPanelList<LuaPanelVector3> vector3s;
    LuaPanelList<LuaPanelColor> colors;
    LuaPanelList<LuaPanelSprite> sprites;
    LuaPanelList<LuaPanelCurve> curves;
    std::shared_ptr<LuaPanelList<LuaPanelTestData>> testFuncList;  // created on first use; null until then
    std::string luaFilePath;         // set in the editor
    std::string luaFilePathRuntime;  // set by SetRuntimeLuaPath

    // luaFilePathRuntime = "Assets/LuaScript/" + relativeLuaPath + ".lua".
    void SetRuntimeLuaPath(const std::string& relativeLuaPath);
    // Lists func under name for manual testing; the host never calls it.
    void MakeTestFunc(const std::string& name, lua::Function func);
    // Empties the ten value arrays; the test list and the paths stay.
    void OnDestroy() override;
};
