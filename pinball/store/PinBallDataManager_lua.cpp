/*
 * Binds the move store to Lua and converts the arguments that need it. Rewards arrive as a table
 * and become a map; a prebuilt run arrives as serialized bytes and is parsed into a message. Bad
 * input throws before the store is touched, so a refused call leaves it unchanged.
 */
#include <map>
#include <optional>
#include <stdexcept>

#include "pinball/store/PinBallDataManager.h"
#include "pinball/store/PinBallResult_lua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

namespace {

// {obstacle index = hit count}: integer keys and values only.
std::map<int, int> HitCounts(const lua::Table& t) {
    std::map<int, int> out;
    // An absent table counts as no rewards.
    if (!t) return out;
    lua_State* L = t.state();
    t.Push(L);
    // lua_next starts from a nil key and swaps it for the next key and its value, so both lie
    // above the table in the loop.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // lua_type refuses a numeric string such as "5", which lua_isnumber would let through.
        if (lua_type(L, -2) != LUA_TNUMBER || lua_type(L, -1) != LUA_TNUMBER) {
            // Drops value, key and table, so the throw leaves the stack as it was found.
            lua_pop(L, 3);
            throw std::invalid_argument("WriteToProto: rewards must map obstacle indices to hit counts");
        }
        out[static_cast<int>(lua_tointeger(L, -2))] = static_cast<int>(lua_tointeger(L, -1));
        // Drops the value and keeps the key, which lua_next needs to go on.
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}

}  // namespace

void ExposePinBallDataManager(lua::Registry& r) {
    r.Class<PinBallDataManager>("PinBallDataManager")
        .Static("Me", &PinBallDataManager::Me)
        .StaticProperty("FakeMe", &PinBallDataManager::FakeMe)
        .ReadOnlyStaticField("TargetPath", &PinBallDataManager::TargetPath)
        .Constant("ListMax", PinBallDataManager::ListMax)
        .Constant("totalEntry", PinBallDataManager::totalEntry)
        .Property("fullEntry", &PinBallDataManager::fullEntry)
        .Property("moveIndex", &PinBallDataManager::moveIndex)
        .Property("written", &PinBallDataManager::written)
        .Method("GetPath", &PinBallDataManager::GetPath)
        .Method("WriteToProto",
                [](PinBallDataManager& self, const PinBallResult& result, lua::Table rewards, const std::string& key) {
                    self.WriteToProto(result, HitCounts(rewards), key);
                })
        // pb: the wire bytes of one Pinball_moves (as pb.encode("Pinball_moves", t) makes them).
        .Method("AddToDict", [](PinBallDataManager& self, const std::string& pb, const std::string& key) {
            Pinball_moves run;
            if (!run.ParseFromString(pb)) throw std::invalid_argument("AddToDict: not a Pinball_moves message");
            self.AddToDict(std::move(run), key);
        })
        .Method("BindLua", [](PinBallDataManager& self, std::optional<lua::Table>) { self.BindLua(); });
}

}  // namespace Corvina
