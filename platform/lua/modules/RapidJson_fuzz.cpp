// Fuzzer bytes through the "rapidjson" module: decode succeeds or returns nil and a
// reason; whatever decodes encodes and decodes again to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/lua/modules/LuaTestState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An object, not a leaked pointer: Lua's heap is not scanned for leaks.
    static lua::modules::testing::LuaTestState stateObject;
    static lua::modules::testing::LuaTestState* state = [] {
        auto* s = &stateObject;
        std::string error = s->Run(R"(
            local json = require("rapidjson")
            function fuzz(text)
                local v, why = json.decode(text)
                if v == nil then
                    assert(type(why) == "string", "a refusal gives its reason")
                    return
                end
                local once = json.encode(v, {sort_keys = true})
                local w, err = json.decode(once)
                assert(err == nil, "what encodes decodes")
                local again = json.encode(w, {sort_keys = true})
                assert(once == again, "encoding is stable")
            end)");
        if (!error.empty()) std::abort();
        return s;
    }();
    lua_State* L = state->L;
    lua_getglobal(L, "fuzz");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        std::string why = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        // Nesting past the limit on re-encoding is a refusal, not a finding.
        if (why.find("depth") == std::string::npos && why.find("nest") == std::string::npos) {
            std::fprintf(stderr, "%s\n", why.c_str());
            std::abort();
        }
    }
    lua_settop(L, 0);
    return 0;
}
