// Fuzzer bytes through the "pb" module. Byte 0 even: the rest as a FileDescriptorSet
// for pb.load in a fresh state, then every loaded type is listed. Odd: byte 1 picks a
// type of the test schema (loaded once) and the rest is decoded as that message;
// whatever decodes encodes again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/lua/modules/LuaTestState.h"

namespace {
constexpr const char* kScript = R"(
    local pb = require("pb")
    function load(bytes)
        local ok = pb.load(bytes)
        if ok then
            for name, _, kind in pb.types() do
                if kind == "message" then
                    for field in pb.fields(name) do end
                end
            end
        end
    end
    local names
    function decode(pick, bytes)
        if not names then
            names = {}
            for name, _, kind in pb.types() do
                if kind == "message" then names[#names + 1] = name end
            end
            table.sort(names)
        end
        local name = names[pick % #names + 1]
        local ok, msg = pcall(pb.decode, name, bytes)
        if ok and msg then assert(pb.encode(name, msg)) end
    end)";

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Call(lua_State* L, int args) {
    bool ok = lua_pcall(L, args, 0, 0) == 0;
    if (!ok) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_settop(L, 0);
    return ok;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using lua::modules::testing::LuaTestState;
    // An object, not a leaked pointer: Lua's heap is not scanned for leaks, so the
    // state must close at exit.
    static LuaTestState schemaState;
    static LuaTestState* schema = [] {
        LuaTestState* s = &schemaState;
        if (std::string e = s->Run(kScript); !e.empty()) std::fprintf(stderr, "%s\n", e.c_str()), std::abort();
        std::string desc = ReadFile(PB_KINDS_DESCRIPTOR);
        lua_getglobal(s->L, "load");
        lua_pushlstring(s->L, desc.data(), desc.size());
        if (!Call(s->L, 1) || desc.empty()) std::abort();
        return s;
    }();
    if (size < 2) return 0;
    const char* rest = reinterpret_cast<const char*>(data + 2);
    if (data[0] % 2 == 0) {
        LuaTestState fresh;
        if (!fresh.Run(kScript).empty()) std::abort();
        lua_getglobal(fresh.L, "load");
        lua_pushlstring(fresh.L, reinterpret_cast<const char*>(data + 1), size - 1);
        Call(fresh.L, 1);
        return 0;
    }
    lua_getglobal(schema->L, "decode");
    lua_pushinteger(schema->L, data[1]);
    lua_pushlstring(schema->L, rest, size - 2);
    if (!Call(schema->L, 2)) std::abort();
    return 0;
}
