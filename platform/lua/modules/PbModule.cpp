// The "pb" Lua module: the functions scripts call, over PbState, the Lua encoder chunk and PbDecoder.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <lua.hpp>

#include "platform/lua/modules/ModuleFiles.h"
#include "platform/lua/modules/NativeModules.h"
#include "platform/lua/modules/PbDecoder.h"
#include "platform/lua/modules/PbEncoderLua.h"
#include "platform/lua/modules/PbState.h"

namespace lua::modules {

namespace {

using pb::PbState;

// One state per Lua state, shared by every opening of the module.
constexpr const char* kStateKey = "lua.modules.pb.state";

// Works only inside a closure whose first upvalue is the state userdata, which is how OpenPb and
// PushCodec create the functions that call it.
PbState& State(lua_State* L) { return *static_cast<PbState*>(lua_touserdata(L, lua_upvalueindex(1))); }

// The view points into Lua's own string, so it is valid only while that value stays reachable,
// here as an argument on the stack. A number argument is converted to a string in place.
std::string_view CheckView(lua_State* L, int idx) {
    size_t n;
    const char* s = luaL_checklstring(L, idx, &n);
    return std::string_view(s, n);
}

// Returns a reference into the loaded schema, not a copy; fn is used only to name the calling
// function in the error.
const pb::PbType& CheckType(lua_State* L, const char* fn, int idx) {
    std::string_view name = CheckView(L, idx);
    const pb::PbType* type = State(L).FindType(name);
    // luaL_error does not return, so the dereference below never sees null.
    if (!type) luaL_error(L, "pb.%s: type '%s' does not exist", fn, lua_tostring(L, idx));
    return *type;
}

// Success gives the single value true; failure gives false and the message, so a script can wrap
// the call in assert.
int PushLoadResult(lua_State* L, bool ok, const std::string& error) {
    lua_pushboolean(L, ok);
    if (ok) return 1;
    lua_pushlstring(L, error.data(), error.size());
    return 2;
}

// The argument is the binary descriptor data itself, with its length taken from Lua, so zero bytes
// in it are kept.
int Load(lua_State* L) {
    size_t n;
    const char* data = luaL_checklstring(L, 1, &n);
    // Created after the argument check, because a Lua argument error can leave the function by a
    // long jump that skips C++ destructors.
    std::string error;
    bool ok = State(L).Load(L, data, n, error);
    return PushLoadResult(L, ok, error);
}

int LoadFile(lua_State* L) {
    std::string path = luaL_checkstring(L, 1);
    std::string bytes;
    std::string error;
    // The && stops at a failed read, so Load never gets partial bytes and error keeps the reader's
    // message.
    bool ok = ReadWholeFile(path, bytes, error) && State(L).Load(L, bytes.data(), bytes.size(), error);
    return PushLoadResult(L, ok, error);
}

// findPlan(name) for the Lua encoder: the type's plan, or an error.
int FindPlan(lua_State* L) {
    std::string_view name = CheckView(L, 1);
    // A successful PushPlan has left the plan on top of the stack, which is the one value
    // returned.
    if (!State(L).PushPlan(L, name)) return luaL_error(L, "pb.encode: type '%s' does not exist", lua_tostring(L, 1));
    return 1;
}

// parseInteger(text) for the Lua encoder: "[#][-]digits" or "[#][-]0xhex" as
// the halves of its 64-bit two's complement, or nothing when malformed.
int ParseInteger(lua_State* L) {
    size_t n;
    const char* s = luaL_checklstring(L, 1, &n);
    size_t i = 0;
    if (i < n && s[i] == '#') ++i;
    bool negative = false;
    // A plus sign is accepted too; the index moves past the sign either way, and only '-' sets
    // negative.
    if (i < n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    unsigned base = 10;
    // The test of i + 1 keeps a lone "0" decimal, while "0x" passes and then fails the check for
    // missing digits.
    if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A prefix or sign without digits, such as "#-", is malformed, as is empty text.
    if (i == n) return 0;
    uint64_t v = 0;
    for (; i < n; ++i) {
        char c = s[i];
        // 99 is above both bases, so any other character fails the d >= base test below.
        unsigned d = c >= '0' && c <= '9'                ? static_cast<unsigned>(c - '0')
                     : base == 16 && c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                     : base == 16 && c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                                          : 99;
        // Tests for overflow before multiplying. With v = 1844674407370955161 in base 10, a next
        // digit 5 is accepted and gives 2^64 - 1, while 6 lowers the limit to 1844674407370955160
        // and is rejected.
        if (d >= base || v > (UINT64_MAX - d) / base) return 0;
        v = v * base + d;
    }
    // Unsigned subtraction wraps, which is the two's complement: "-1" gives 4294967295 for both
    // halves.
    if (negative) v = 0 - v;
    // Each half is below 2^32 and so exact as a Lua number, which the whole value might not be.
    // The high half goes first, as the encoder expects.
    lua_pushnumber(L, static_cast<double>(v >> 32));
    lua_pushnumber(L, static_cast<double>(v & 0xffffffffu));
    return 2;
}

// Runs the encoder chunk with ffi, findPlan and the extra helpers already on the
// stack; leaves the function it returns.
void PushCodec(lua_State* L, const char* source, const char* name, int state, int extra) {
    // On failure the compile message is already on top of the stack, and lua_error raises it.
    if (luaL_loadbuffer(L, source, std::strlen(source), name) != 0) lua_error(L);
    // The chunk must sit below its arguments for lua_call, so it moves under the extra helpers.
    // Each later argument is inserted the same way, which with one extra ends as chunk, ffi,
    // findPlan, parseInteger.
    lua_insert(L, -1 - extra);
    lua_pushcfunction(L, OpenFfi);
    lua_call(L, 0, 1);
    lua_insert(L, -1 - extra);
    // FindPlan reads the state from its first upvalue. The index given in state must be absolute,
    // since the stack has grown since the caller computed it.
    lua_pushvalue(L, state);
    lua_pushcclosure(L, FindPlan, 1);
    lua_insert(L, -1 - extra);
    lua_call(L, 2 + extra, 1);
}

// Returns the filled table, or nil and a message when the data can't be decoded; an unknown type
// name raises an error instead.
int Decode(lua_State* L) {
    const pb::PbType& type = CheckType(L, "decode", 1);
    size_t n = 0;
    // Absent or nil data counts as an empty message.
    const char* data = luaL_optlstring(L, 2, "", &n);
    // Both branches leave the target table at index 3: the caller's own table if one was passed,
    // else a new one. Extra arguments are cut off so that the names pushed below land at index 4,
    // the index the decoder is given.
    if (lua_type(L, 3) == LUA_TTABLE) lua_settop(L, 3);
    else {
        lua_settop(L, 2);
        lua_newtable(L);
    }
    // Holds a share of the schema until the function returns, so this schema object stays alive
    // even if the state lets go of it during the decode.
    std::shared_ptr<const pb::PbSchema> keep = State(L).Schema();
    State(L).PushNames(L);
    pb::PbDecoder decoder(L, 4, State(L).options);
    if (decoder.Decode(type, reinterpret_cast<const uint8_t*>(data), n, 3)) {
        // Drops the names and anything above them, leaving the target table on top as the result.
        lua_settop(L, 3);
        return 1;
    }
    lua_pushnil(L);
    lua_pushfstring(L, "pb.decode: %s", decoder.Error().c_str());
    return 2;
}

int Clear(lua_State* L) {
    // Without a name, or with nil, the whole state is cleared; otherwise just the named type.
    if (lua_isnoneornil(L, 1)) State(L).Clear(L);
    else State(L).ClearType(CheckView(L, 1));
    return 0;
}

// Iterates over rows: each row is an array of values with its count in field n.
int NextRow(lua_State* L) {
    // The position lives in the closure's second upvalue and is written back at once, so the
    // iterator needs none of the control values a generic for passes in.
    int i = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2))) + 1;
    lua_pushinteger(L, i);
    lua_replace(L, lua_upvalueindex(2));
    lua_rawgeti(L, lua_upvalueindex(1), i);
    // Past the last row, returning no values gives the loop nil and ends it.
    if (lua_isnil(L, -1)) return 0;
    int row = lua_gettop(L);
    // The stored count is used rather than the table length because a row may have a hole: a field
    // without a declared default has nil as its fourth value.
    lua_getfield(L, row, "n");
    int n = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    for (int j = 1; j <= n; ++j) lua_rawgeti(L, row, j);
    return n;
}

// Pops the rows table and pushes an iterator over it.
int PushRowIterator(lua_State* L) {
    // The rows table below and this zero become upvalues 1 and 2 of NextRow, and the first call
    // steps to row 1.
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, NextRow, 2);
    return 1;
}

// Expects the row table on top of the stack and leaves it there.
void SetRowCount(lua_State* L, int n) {
    lua_pushinteger(L, n);
    lua_setfield(L, -2, "n");
}

const char* KindOf(const pb::PbType& t) { return t.mapEntry ? "map" : "message"; }

// Pushes full name, short name and kind in that order and returns their count, so Type can return
// the result directly while Types stores the values in a row.
int PushTypeInfo(lua_State* L, const std::string& fullName, const std::string& name, const char* kind) {
    lua_pushlstring(L, fullName.data(), fullName.size());
    lua_pushlstring(L, name.data(), name.size());
    lua_pushstring(L, kind);
    return 3;
}

// Takes a snapshot into a Lua table before the script sees the iterator, so the loop does not walk
// the schema. With no schema loaded the iterator ends at once.
int Types(lua_State* L) {
    PbState& state = State(L);
    struct Row {
        const std::string* fullName;
        const std::string* name;
        const char* kind;
    };
    std::vector<Row> rows;
    if (auto schema = state.Schema()) {
        for (const pb::PbType& t : schema->Types())
            if (!state.Hidden(t.fullName)) rows.push_back({&t.fullName, &t.name, KindOf(t)});
        for (const pb::PbEnum& e : schema->Enums())
            if (!state.Hidden(e.fullName)) rows.push_back({&e.fullName, &e.name, "enum"});
    }
    // Messages and enums were collected separately; sorting by full name merges them into one
    // order that does not depend on how they were loaded.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return *a.fullName < *b.fullName; });
    lua_createtable(L, static_cast<int>(rows.size()), 0);
    int i = 0;
    for (const Row& r : rows) {
        lua_createtable(L, 3, 1);
        PushTypeInfo(L, *r.fullName, *r.name, r.kind);
        // The values come off the stack last first, so kind goes to slot 3, and the row's relative
        // index moves from -4 to -2 as they are popped.
        lua_rawseti(L, -4, 3);
        lua_rawseti(L, -3, 2);
        lua_rawseti(L, -2, 1);
        SetRowCount(L, 3);
        lua_rawseti(L, -2, ++i);
    }
    return PushRowIterator(L);
}

// Message types are looked up before enums; a name that is neither gives no values and no error.
int Type(lua_State* L) {
    PbState& state = State(L);
    std::string_view name = CheckView(L, 1);
    if (const pb::PbType* t = state.FindType(name)) return PushTypeInfo(L, t->fullName, t->name, KindOf(*t));
    if (const pb::PbEnum* e = state.FindEnum(name)) return PushTypeInfo(L, e->fullName, e->name, "enum");
    return 0;
}

// Each row is name, number, type name, declared default or nil, label, and the oneof's name if the
// field is in one.
int Fields(lua_State* L) {
    const pb::PbType& type = CheckType(L, "fields", 1);
    lua_createtable(L, static_cast<int>(type.fields.size()), 0);
    int i = 0;
    for (const pb::PbField& f : type.fields) {
        lua_createtable(L, 6, 1);
        lua_pushlstring(L, f.name.data(), f.name.size());
        lua_rawseti(L, -2, 1);
        lua_pushinteger(L, f.number);
        lua_rawseti(L, -2, 2);
        lua_pushlstring(L, f.typeName.data(), f.typeName.size());
        lua_rawseti(L, -2, 3);
        if (f.hasDeclaredDefault) {
            lua_pushlstring(L, f.declaredDefault.data(), f.declaredDefault.size());
            lua_rawseti(L, -2, 4);
        }
        // The order of the tests matters: packed is the more specific label and must win over
        // repeated.
        lua_pushstring(L, f.packed ? "packed" : f.repeated ? "repeated" : f.required ? "required" : "optional");
        lua_rawseti(L, -2, 5);
        // Five even when the default is missing, so the label keeps its place; a oneof name makes
        // it six.
        int n = 5;
        if (f.oneof >= 0) {
            const std::string& oneof = type.oneofs[static_cast<size_t>(f.oneof)].name;
            lua_pushlstring(L, oneof.data(), oneof.size());
            lua_rawseti(L, -2, ++n);
        }
        SetRowCount(L, n);
        lua_rawseti(L, -2, ++i);
    }
    return PushRowIterator(L);
}

// Looks up in the direction given by the second argument's Lua type: a number gives the name,
// anything else is taken as a name and gives the number. An unknown enum or value gives no result.
// The string "1" is treated as a name.
int Enum(lua_State* L) {
    const pb::PbEnum* e = State(L).FindEnum(CheckView(L, 1));
    if (!e) return 0;
    if (lua_type(L, 2) == LUA_TNUMBER) {
        const pb::PbEnumValue* v = e->FindByNumber(static_cast<int32_t>(lua_tointeger(L, 2)));
        // The conversion to int32_t can drop a fraction or wrap, so the found number is compared
        // with the original: 1.5 finds 1 and is then rejected.
        if (!v || v->number != lua_tonumber(L, 2)) return 0;
        lua_pushlstring(L, v->name.data(), v->name.size());
        return 1;
    }
    const pb::PbEnumValue* v = e->FindByName(CheckView(L, 2));
    if (!v) return 0;
    lua_pushinteger(L, v->number);
    return 1;
}

// Turns Lua's 1-based, possibly negative, inclusive range into [begin, end).
void Range(lua_State* L, int idx, size_t length, size_t& begin, size_t& end) {
    // Only converts positions counted from the end; with length 5, -1 becomes 5 and -2 becomes 4.
    // The limits are applied afterwards.
    auto clamp = [&](lua_Integer i) -> lua_Integer {
        if (i < 0) i += static_cast<lua_Integer>(length) + 1;
        return i;
    };
    lua_Integer i = clamp(luaL_optinteger(L, idx, 1));
    lua_Integer j = clamp(luaL_optinteger(L, idx + 1, -1));
    if (i < 1) i = 1;
    if (j > static_cast<lua_Integer>(length)) j = static_cast<lua_Integer>(length);
    begin = static_cast<size_t>(i - 1);
    // An inverted range, or a start past the end, becomes empty by making end equal begin. In that
    // case begin may lie beyond the text, so callers must test i < end before reading.
    end = j >= i ? static_cast<size_t>(j) : begin;
}

// Gives uppercase pairs separated by single spaces, so the bytes 10 and 255 become "0A FF".
int ToHex(lua_State* L) {
    size_t n;
    // Read as unsigned so that a byte from 128 up shifts to a digit index of 8 to 15 instead of a
    // negative one.
    const unsigned char* s = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 1, &n));
    size_t begin, end;
    Range(L, 2, n, begin, end);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve((end - begin) * 3);
    for (size_t i = begin; i < end; ++i) {
        if (i > begin) out.push_back(' ');
        out.push_back(kDigits[s[i] >> 4]);
        out.push_back(kDigits[s[i] & 15]);
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// The range counts characters of the hex text, not decoded bytes.
int FromHex(lua_State* L) {
    size_t n;
    const char* s = luaL_checklstring(L, 1, &n);
    size_t begin, end;
    Range(L, 2, n, begin, end);
    std::string out;
    // The first digit of a pair waits here, with -1 for none. It survives skipped characters, so
    // "4 1" still gives the byte 0x41; a digit left without a partner adds nothing.
    int high = -1;
    for (size_t i = begin; i < end; ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) continue; // separators
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<char>(high << 4 | d));
            high = -1;
        }
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// Changes the options in the shared state, so the setting affects later calls through every
// opening of the module in this Lua state. Each name sets one option and leaves the others alone.
int Option(lua_State* L) {
    pb::PbOptions& o = State(L).options;
    std::string_view name = CheckView(L, 1);
    if (name == "enum_as_name") o.enumAsName = true;
    else if (name == "enum_as_value") o.enumAsName = false;
    else if (name == "int64_as_number") o.int64 = pb::PbOptions::Int64::Number;
    else if (name == "int64_as_string") o.int64 = pb::PbOptions::Int64::String;
    else if (name == "use_default_values") o.defaults = pb::PbOptions::Defaults::Use;
    else if (name == "no_default_values") o.defaults = pb::PbOptions::Defaults::None;
    else if (name == "auto_default_values") o.defaults = pb::PbOptions::Defaults::Auto;
    else return luaL_error(L, "pb.option: unknown option '%s'", lua_tostring(L, 1));
    return 0;
}

// Lua owns the userdata's memory, so only the destructor runs here; delete would free a block that
// new did not allocate.
int CollectState(lua_State* L) {
    static_cast<PbState*>(lua_touserdata(L, 1))->~PbState();
    return 0;
}

// Leaves the state userdata on top of the stack, whether found in the registry or created now.
void PushState(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kStateKey);
    if (lua_type(L, -1) == LUA_TUSERDATA) return;
    lua_pop(L, 1);
    // The object is constructed before the metatable with __gc is attached, so the collector can't
    // run the destructor on raw memory.
    new (lua_newuserdata(L, sizeof(PbState))) PbState();
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, CollectState);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    // One copy goes to the registry, which keeps the state alive, and the other stays for the
    // caller.
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kStateKey);
}

} // namespace

// Builds a new module table on each call, but all of them work on the one state that PushState
// provides.
int OpenPb(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"load", Load},       {"loadfile", LoadFile}, {"decode", Decode},
        {"clear", Clear},     {"types", Types},       {"type", Type},     {"fields", Fields},
        {"enum", Enum},       {"tohex", ToHex},       {"fromhex", FromHex}, {"option", Option},
    };
    lua_createtable(L, 0, 14);
    int module = lua_gettop(L);
    PushState(L);
    for (const luaL_Reg& f : kFunctions) {
        // Every function gets the state as its first upvalue, where State() looks for it.
        lua_pushvalue(L, module + 1);
        lua_pushcclosure(L, f.func, 1);
        lua_setfield(L, module, f.name);
    }
    const int state = module + 1;
    // Needs no upvalue because it never touches the state. It is pushed first, as the one extra
    // argument PushCodec expects on top of the stack.
    lua_pushcfunction(L, ParseInteger);
    PushCodec(L, pb::PbEncoderSource(), "=pb.encode", state, 1);
    lua_setfield(L, module, "encode");
    // Drops the state from the stack; the closures and the registry still refer to it.
    lua_settop(L, module);
    return 1;
}

} // namespace lua::modules
