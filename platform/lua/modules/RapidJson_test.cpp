/*
 * Runs the "rapidjson" module inside a real Lua state and checks what scripts would see: decoded
 * values, encoded text, error messages and files on disk. Most checks are Lua chunks passed to
 * LuaTestState::Run, where an empty result means that the chunk's assertions held. Where exact
 * bytes or stack results matter, the tests call decode through the C API instead. Those paths
 * reuse one state for many cases, so each case has to leave the stack empty for the next.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "platform/lua/modules/LuaTestState.h"

namespace lua::modules {
namespace {

using testing::LuaTestState;

// Decodes text and encodes the result back (sorted keys) in one state.
std::string RoundTrip(LuaTestState& lua, const std::string& text) {
    lua_State* L = lua.L;
    lua.Run("json = require 'rapidjson'");
    lua_getglobal(L, "json");
    lua_getfield(L, -1, "decode");
    lua_pushlstring(L, text.data(), text.size());
    // Asks for two results, so the value or nil is at -2 and the reason, if there is one, at -1. A
    // decoded JSON null is json.null, not nil, so the nil test below catches refusals only.
    lua_call(L, 1, 2);
    if (lua_isnil(L, -2)) {
        std::string err = "decode failed: " + std::string(lua_tostring(L, -1));
        lua_settop(L, 0);
        return err;
    }
    lua_pop(L, 1);
    lua_getfield(L, 1, "encode");
    // Moves encode below the decoded value, giving the order lua_call expects: function, value,
    // then the options table built next.
    lua_insert(L, -2);
    lua_newtable(L);
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "sort_keys");
    lua_call(L, 2, 1);
    size_t n;
    const char* s = lua_tolstring(L, -1, &n);
    // Copies the text while it is still on the stack, since Lua may free the string once
    // lua_settop drops it.
    std::string out(s, n);
    lua_settop(L, 0);
    return out;
}

TEST(RapidJson, RoundTripsDocuments) {
    struct Case {
        std::string in, out;
    };
    // Some outputs differ from their inputs because numbers are doubles: 9007199254740993 is 2^53
    // + 1 and comes back as 9007199254740992, and 18446744073709551615 rounds to 2^64, written as
    // 18446744073709553000.0. Integral values lose their exponent, so 1E2 becomes 100, while -0.0
    // keeps its sign.
    const std::vector<Case> cases = {
        {"{}", "{}"},
        {"[]", "[]"},
        {R"({"a":[],"b":{}})", R"({"a":[],"b":{}})"},
        {R"([null,1,null])", R"([null,1,null])"},
        {R"({"z":1,"a":{"y":[true,false,null],"b":"x"}})", R"({"a":{"b":"x","y":[true,false,null]},"z":1})"},
        {R"("\u00e9\u4e2d\ud83d\ude00")", "\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\""},
        {"\"\xc3\xa9 raw \xe4\xb8\xad\"", "\"\xc3\xa9 raw \xe4\xb8\xad\""},
        {R"("q\"b\\s\/\b\f\n\r\t\u0001\u001f\u007f")", R"("q\"b\\s/\b\f\n\r\t\u0001\u001f)" "\x7f\""},
        {R"("a\u0000b")", R"("a\u0000b")"},
        {R"([0,-1,123456789012,-9223372036854775808,9007199254740993])",
         R"([0,-1,123456789012,-9223372036854775808,9007199254740992])"},
        {R"([1.5,-0.25,0.1,1e300,5e-324,-0.0,1.7976931348623157e308])",
         R"([1.5,-0.25,0.1,1e300,5e-324,-0.0,1.7976931348623157e308])"},
        {R"([1E2,2.50,1e-7,18446744073709551615])", R"([100,2.5,1e-7,18446744073709553000.0])"},
        {R"( { "k" : [ 1 , [ [ ] ] ] } )", R"({"k":[1,[[]]]})"},
        {R"("a long string that spans more than sixteen bytes with a \" quote near its end")",
         R"("a long string that spans more than sixteen bytes with a \" quote near its end")"},
        {"12", "12"},
        {"null", "null"},
    };
    LuaTestState lua;
    for (const Case& c : cases) EXPECT_EQ(RoundTrip(lua, c.in), c.out) << c.in;
}

TEST(RapidJson, DecodedValuesHaveLuaShapes) {
    LuaTestState lua;
    EXPECT_EQ(lua.Run(R"(
        local json = require 'rapidjson'
        local v = json.decode('{"list":[null,2,null],"obj":{},"arr":[],"s":"x\\u0000y","n":-12.5}')
        assert(json.isobject(v) and not json.isarray(v))
        assert(json.isarray(v.list) and not json.isobject(v.list))
        eq(#v.list, 3, "length with nulls")
        eq(v.list[1], json.null, "null element")
        eq(v.list[2], 2)
        assert(json.isobject(v.obj) and json.isarray(v.arr))
        eq(next(v.obj), nil)
        eq(#v.s, 3, "string with NUL")
        eq(v.n, -12.5)
        eq(type(json.null), "userdata")
        assert(json.null ~= nil and json.decode("null") == json.null)
        eq(json.encode(v.obj), "{}")
        eq(json.encode(v.arr), "[]")
        eq(json._NAME, "rapidjson")
        eq(type(json._VERSION), "string")
        -- doubles come back bit for bit
        for _, x in ipairs({math.pi, 1/3, 2^-1074, 2^53 + 2, -1e-310, 123456.789e10, 0.1 + 0.2}) do
            eq(json.decode(json.encode(x)), x, "double " .. string.format("%.17g", x))
            eq(json.decode(json.encode({x}))[1], x)
        end
    )"), "");
}

// A number past the largest double once failed an assertion inside the parser and
// ended the process (found by fuzzing).
TEST(RapidJson, NumbersBeyondTheDoublesAreRefusedOrReadAsZero) {
    LuaTestState lua;
    // The refused texts include exponents that look harmless alone: 8999987275e301 is about 9e310,
    // past the largest double of about 1.8e308. Values too small to store become zero with their
    // sign kept; since -0 equals 0 in Lua, the sign is checked by dividing 1 by it, which gives
    // -math.huge.
    EXPECT_EQ(lua.Run(R"(
        local json = require 'rapidjson'
        for _, text in ipairs({'[0,8999987275e301]', '8999987275e301', '1e309', '-1.8e308', '123456789e301'}) do
            local v, err = json.decode(text)
            eq(v, nil, text)
            assert(err:find('Number too big to be stored in double', 1, true), text .. ': ' .. tostring(err))
        end
        eq(json.decode('1e-400'), 0)
        eq(1 / json.decode('-1e-400'), -math.huge, "negative zero")
        eq(json.decode('0.000001e-330'), 0)
        eq(json.decode('1.7976931348623157e308'), 1.7976931348623157e308)
        eq(json.decode('-0'), 0)
        eq(json.decode('4.9406564584124654e-324'), 2^-1074)
    )"), "");
}

TEST(RapidJson, MalformedTextReturnsNilAndOffset) {
    struct Case {
        std::string text;
        int offset;
    };
    // Offsets count bytes from zero. Text that ends early reports its length, so "[1,2" gives 4;
    // the stray brace in {"a":1,} is at 7; a bad escape reports its backslash, at 1. The case
    // holding a NUL passes its length explicitly, because the string would otherwise stop before
    // that byte.
    const std::vector<Case> cases = {
        {"", 0},           {"[1,2", 4},        {R"({"a":1,})", 7}, {R"("abc)", 4},
        {"tru", 3},        {R"({"a" 1})", 5},  {"1 2", 2},         {R"("\ud800")", 1},
        {R"("\q")", 1},    {"[1]x", 3},        {std::string("[1]\0", 4), 3},
        {"{\"a\":\x01}", 5},
    };
    LuaTestState lua;
    lua_State* L = lua.L;
    lua.Run("json = require 'rapidjson'");
    for (const Case& c : cases) {
        lua_getglobal(L, "json");
        lua_getfield(L, -1, "decode");
        lua_pushlstring(L, c.text.data(), c.text.size());
        // Malformed text must come back as ordinary results, so a raised Lua error fails the test
        // here.
        ASSERT_EQ(lua_pcall(L, 1, 2, 0), 0) << c.text;
        EXPECT_TRUE(lua_isnil(L, -2)) << c.text;
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        // The closing parenthesis is part of the search, so an expected offset of 4 cannot match a
        // reported 40.
        EXPECT_NE(message.find("(offset " + std::to_string(c.offset) + ")"), std::string::npos)
            << c.text << " -> " << message;
        lua_settop(L, 0);
    }
}

TEST(RapidJson, NestingLimitHoldsBothWays) {
    LuaTestState lua;
    // 1000 levels pass in both directions and 1001 are refused. The loop nests 5000 tables inside
    // deep, well past the limit. The two sides fail differently: decode returns nil and a reason,
    // while encode raises and needs pcall.
    EXPECT_EQ(lua.Run(R"(
        local json = require 'rapidjson'
        local ok = string.rep("[", 1000) .. string.rep("]", 1000)
        assert(json.decode(ok), "1000 levels decode")
        eq(json.encode(json.decode(ok)), ok)
        local v, err = json.decode(string.rep("[", 1001) .. string.rep("]", 1001))
        eq(v, nil)
        assert(err:find("nesting"), err)
        -- far deeper input is refused too, without exhausting any stack
        v, err = json.decode(string.rep('{"a":', 200000) .. "1" .. string.rep("}", 200000))
        eq(v, nil)
        local deep = {}
        local t = deep
        for i = 1, 5000 do t[1] = {}; t = t[1] end
        local okEncode, e = pcall(json.encode, deep)
        assert(not okEncode and e:find("nesting deeper"), e)
    )"), "");
}

TEST(RapidJson, UnencodableValuesRaiseClearErrors) {
    struct Case {
        const char* value;
        const char* message;
    };
    // In the second case the cycle runs through an inner table, so checking a table against its
    // direct parent would miss it. Keys 1 and 3 leave a gap, so that table is no array and its
    // number keys are refused. json.object forces the object form, so even the lone key 1 fails
    // there.
    const std::vector<Case> cases = {
        {"(function() local t = {}; t.self = t; return t end)()", "cycle"},
        {"(function() local t = {1}; t[2] = {t}; return t end)()", "cycle"},
        {"{[true] = 1}", "table key boolean true"},
        {"{[1] = 'a', [3] = 'c'}", "table key number"},
        {"json.object({[1] = 'a'})", "table key number 1"},
        {"{0/0}", "NaN or infinity"},
        {"{x = math.huge}", "NaN or infinity"},
        {"-math.huge", "NaN or infinity"},
        {"{f = print}", "unsupported value type: function"},
        {"coroutine.create(print)", "unsupported value type: thread"},
    };
    LuaTestState lua;
    // Sets json as a global, since each Run below is a separate chunk and would not see a local.
    lua.Run("json = require 'rapidjson'");
    for (const Case& c : cases) {
        // Pastes the case's value in as a Lua expression and its message inside single quotes, so
        // a message must not contain a quote. Both searches are plain text, and the first expects
        // the prefix that the module's Encode adds.
        std::string code = std::string("local ok, err = pcall(json.encode, ") + c.value +
                           ")\n assert(not ok, 'no error')\n assert(err:find('rapidjson.encode: ', 1, true), err)\n"
                           " assert(err:find('" + c.message + "', 1, true), err)";
        EXPECT_EQ(lua.Run(code), "") << c.value;
    }
    // A mixed table is refused rather than losing its string keys or its items.
    EXPECT_EQ(lua.Run("local ok, err = pcall(json.encode, {1, 2, x = 3}); assert(not ok and err:find('table key number'), err)"), "");
}

TEST(RapidJson, EncodeOptionsAndMarkers) {
    LuaTestState lua;
    // An unmarked empty table is "{}" unless empty_table_as_array is set, but a marker wins over
    // that option. Bytes that are not valid UTF-8 pass through unchanged. -2^63 fits a signed
    // 64-bit integer and is written as one; 2^63 is one past the largest, so it is written as a
    // double ending in ".0".
    EXPECT_EQ(lua.Run(R"(
        local json = require 'rapidjson'
        eq(json.encode({}), "{}")
        eq(json.encode({}, {empty_table_as_array = true}), "[]")
        eq(json.encode(json.object(), {empty_table_as_array = true}), "{}")
        eq(json.encode(json.array()), "[]")
        eq(json.encode(json.array({1, 2})), "[1,2]")
        local t = {}
        assert(json.object(t) == t and json.isobject(t))
        assert(json.isarray(json.array()) and not json.isobject(json.array()))
        assert(not json.isobject({}) and not json.isarray({}) and not json.isarray(1))
        -- a script's own metatable may carry the marker
        local custom = setmetatable({}, {__jsontype = "array"})
        eq(json.encode(custom), "[]")
        assert(json.isarray(custom))
        eq(json.encode(setmetatable({}, {__index = {}})), "{}")
        eq(json.encode({c = 1, a = {z = 0, b = 2}, b = {}}, {sort_keys = true}), '{"a":{"b":2,"z":0},"b":{},"c":1}')
        eq(json.encode({a = {1, 2}, b = {}, c = json.array()}, {pretty = true, sort_keys = true}),
           '{\n    "a": [\n        1,\n        2\n    ],\n    "b": {},\n    "c": []\n}')
        eq(json.encode({json.null, json.null, 3}), "[null,null,3]")
        eq(json.encode(nil), "null")
        eq(json.encode("\255\254"), '"\255\254"')
        eq(json.encode(1e15), "1000000000000000")
        eq(json.encode(-2^63), "-9223372036854775808")
        eq(json.encode(2^63), "9223372036854776000.0")
    )"), "");
}

TEST(RapidJson, DumpAndLoadFiles) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(CORVINA_BINARY_DIR) / "rapidjson_files_test";
    // Files left by an earlier run would break the exact listing checked at the end.
    fs::remove_all(dir);
    fs::create_directories(dir);
    LuaTestState lua;
    lua_pushstring(lua.L, dir.c_str());
    lua_setglobal(lua.L, "dir");
    // The second dump must replace the whole first document, so the file read back holds only b.
    // The text {"a": is five bytes long and ends too soon, hence offset 5. A missing folder makes
    // dump return false, while NaN raises before anything is written.
    EXPECT_EQ(lua.Run(R"(
        local json = require 'rapidjson'
        local path = dir .. "/doc.json"
        eq(json.dump({a = {1, 2, json.null}, s = "\u{e9}"}, path), true, "dump")
        eq(json.dump({b = true}, path, {pretty = true}), true, "dump over existing file")
        local f = io.open(path, "rb"); local text = f:read("*a"); f:close()
        eq(text, '{\n    "b": true\n}')
        local v = json.load(path)
        assert(json.isobject(v) and v.b == true)
        local none, err = json.load(dir .. "/missing.json")
        eq(none, nil)
        assert(err:find("missing.json", 1, true), err)
        local ok, werr = json.dump({}, dir .. "/no/such/folder/x.json")
        eq(ok, false)
        assert(type(werr) == "string", "dump failure message")
        f = io.open(dir .. "/bad.json", "wb"); f:write('{"a":'); f:close()
        none, err = json.load(dir .. "/bad.json")
        assert(none == nil and err:find("offset 5", 1, true), err)
        local okEnc, eerr = pcall(json.dump, {0/0}, path)
        assert(not okEnc and eerr:find("NaN"), eerr)
    )"), "");
    // Only the final files remain: no temporary files are left behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    // missing.json and x.json are absent from the expected list because neither a failed load nor
    // a failed dump may create its file.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bad.json", "doc.json"}));
}

} // namespace
} // namespace lua::modules
