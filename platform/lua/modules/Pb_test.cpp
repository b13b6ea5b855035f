/*
 * Checks the Lua pb module against the C++ protobuf library. The fixture gives each test a fresh
 * Lua state with the test descriptor loaded, and message bytes cross between the two sides as Lua
 * globals through SetBytes and GetBytes. Scripts go through lua.Run, whose result is empty on
 * success and otherwise the error text, so comparing it with an empty string also shows what went
 * wrong. The tests cover encoding, decoding, defaults, options, damaged input, error messages,
 * schema queries and failed loads.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include "pb_kinds2.pb.h"
#include "pb_kinds3.pb.h"
#include "platform/lua/modules/LuaTestState.h"

namespace lua::modules {
namespace {

using testing::LuaTestState;

// Hex digits for readable failures; long strings keep their two ends.
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    // unsigned char keeps the shift from going negative, so both halves of the byte are valid
    // indexes into kDigits.
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    // 400 digits are 200 bytes. A string of 300 bytes has 600 digits and is shown as its first and
    // last 100 bytes with the size.
    if (out.size() <= 400) return out;
    return out.substr(0, 200) + "..." + out.substr(out.size() - 200) + " (" + std::to_string(bytes.size()) + " bytes)";
}

// A table with every kind of field set, each map with a single entry so that
// the serialization is deterministic.
constexpr const char* kFullTable = R"(
full = {
    f_double = 3.25, f_float = -1.5, f_int32 = -42, f_int64 = -5000000000, f_uint32 = 4000000000,
    f_uint64 = "#18446744073709551615", f_sint32 = -7, f_sint64 = "#-9223372036854775808",
    f_fixed32 = 4294967295, f_fixed64 = "#18446744073709551615", f_sfixed32 = -2147483648,
    f_sfixed64 = -1234567890123, f_bool = true, f_string = "h\195\169llo", f_bytes = "\0\1\255",
    f_enum = "BLUE", f_message = {id = 7, label = "in", deltas = {-1, 0, 1}}, f_optional = 0,
    r_double = {1.5, -2.25}, r_float = {0.5}, r_int32 = {1, -1, 300}, r_int64 = {"#9223372036854775807", -1},
    r_uint32 = {0, 4294967295}, r_uint64 = {1, "#18446744073709551615"}, r_sint32 = {-1, 1},
    r_sint64 = {-2, 2}, r_fixed32 = {5}, r_fixed64 = {6}, r_sfixed32 = {-7}, r_sfixed64 = {-8},
    r_bool = {true, false, true}, r_enum = {"RED", "GREEN", 2}, r_string = {"a", "", "c"},
    r_bytes = {"\0"}, r_message = {{id = 1}, {label = "two"}},
    m_string_int32 = {only = 5}, m_int64_string = {[-3] = "neg"}, m_int32_inner = {[9] = {id = 9}},
    m_bool_color = {[true] = "GREEN"}, m_uint32_bytes = {[4] = "\1\2"},
    o_inner = {id = 11},
    nested = {deep = {level = 3, back = {f_string = "loop"}}},
    far_field = 77,
}
)";

class PbTest : public ::testing::Test {
protected:
    // The path goes in as a global, so it needs no quoting in the script. If the load fails, the
    // fatal assertion keeps the test body from running.
    void SetUp() override {
        lua_pushstring(lua.L, PB_KINDS_DESCRIPTOR);
        lua_setglobal(lua.L, "DESCRIPTOR");
        ASSERT_EQ(lua.Run("pb = require 'pb'\n assert(pb.loadfile(DESCRIPTOR))"), "");
    }

    // Passing the length keeps zero bytes inside the value, which message bytes may contain.
    void SetBytes(const char* name, const std::string& bytes) {
        lua_pushlstring(lua.L, bytes.data(), bytes.size());
        lua_setglobal(lua.L, name);
    }

    // Lua owns the buffer, so the bytes are copied out before the pop. A global that is missing or
    // has no string form gives an empty string.
    std::string GetBytes(const char* name) {
        lua_getglobal(lua.L, name);
        size_t n = 0;
        const char* s = lua_tolstring(lua.L, -1, &n);
        std::string out = s ? std::string(s, n) : std::string();
        lua_pop(lua.L, 1);
        return out;
    }

    // Made anew for each test, so options set or types cleared by one test do not reach the next.
    LuaTestState lua;
};

// Parsing alone would let a wrong but well-formed encoding through, so the values are checked
// field by field, mostly at the limits of their types, before the bytes are compared.
TEST_F(PbTest, LuaEncodingParsesInCppAndMatchesItsBytes) {
    ASSERT_EQ(lua.Run(std::string(kFullTable) + "bytes = pb.encode('kinds.All', full)"), "");
    std::string bytes = GetBytes("bytes");
    kinds::All m;
    ASSERT_TRUE(m.ParseFromString(bytes));
    EXPECT_EQ(m.f_double(), 3.25);
    EXPECT_EQ(m.f_float(), -1.5f);
    EXPECT_EQ(m.f_int32(), -42);
    EXPECT_EQ(m.f_int64(), -5000000000LL);
    EXPECT_EQ(m.f_uint32(), 4000000000u);
    EXPECT_EQ(m.f_uint64(), UINT64_MAX);
    EXPECT_EQ(m.f_sint32(), -7);
    EXPECT_EQ(m.f_sint64(), INT64_MIN);
    EXPECT_EQ(m.f_fixed32(), UINT32_MAX);
    EXPECT_EQ(m.f_fixed64(), UINT64_MAX);
    EXPECT_EQ(m.f_sfixed32(), INT32_MIN);
    EXPECT_EQ(m.f_sfixed64(), -1234567890123LL);
    EXPECT_TRUE(m.f_bool());
    EXPECT_EQ(m.f_string(), "h\xc3\xa9llo");
    // The explicit length is needed, as the value starts with a zero byte.
    EXPECT_EQ(m.f_bytes(), std::string("\0\1\xff", 3));
    EXPECT_EQ(m.f_enum(), kinds::BLUE);
    EXPECT_EQ(m.f_message().id(), 7);
    EXPECT_EQ(m.f_message().deltas_size(), 3);
    // An optional field keeps its presence although the value is zero; a plain proto3 scalar would
    // not be written.
    EXPECT_TRUE(m.has_f_optional());
    EXPECT_EQ(m.f_optional(), 0);
    EXPECT_EQ(m.r_int64(0), INT64_MAX);
    EXPECT_EQ(m.r_uint64(1), UINT64_MAX);
    ASSERT_EQ(m.r_enum_size(), 3);
    // The table gives this element as the number 2, so names and numbers can be mixed in one list.
    EXPECT_EQ(m.r_enum(2), kinds::GREEN);
    EXPECT_EQ(m.r_string(1), "");
    EXPECT_EQ(m.r_message(1).label(), "two");
    EXPECT_EQ(m.m_string_int32().at("only"), 5);
    EXPECT_EQ(m.m_int64_string().at(-3), "neg");
    EXPECT_EQ(m.m_int32_inner().at(9).id(), 9);
    EXPECT_EQ(m.m_bool_color().at(true), kinds::GREEN);
    EXPECT_EQ(m.m_uint32_bytes().at(4), "\1\2");
    EXPECT_EQ(m.choice_case(), kinds::All::kOInner);
    EXPECT_EQ(m.nested().deep().back().f_string(), "loop");
    EXPECT_EQ(m.far_field(), 77);
    // Equal bytes need the encoder to write the fields in number order and to pack the same lists
    // as C++ does.
    EXPECT_EQ(m.SerializeAsString(), bytes);
}

TEST_F(PbTest, CppBytesDecodeInLuaAndEncodeBackIdentically) {
    kinds::All m;
    // Negative zero compares equal to zero, so the script tells them apart by dividing 1 by the
    // value.
    m.set_f_double(-0.0);
    m.set_f_float(3.5f);
    m.set_f_int32(-1);
    m.set_f_int64(INT64_MIN);
    m.set_f_uint64(9007199254740993ULL); // 2^53 + 1: not a double
    m.set_f_sint64(-9007199254740992LL); // -2^53: a double
    m.set_f_fixed64(1ULL << 60);         // exactly a double
    m.set_f_string(std::string("nul\0inside", 10));
    m.set_f_enum(kinds::RED);
    m.mutable_f_message()->set_label("x");
    // Fifty negative values take ten bytes each, zero takes one, 16 values take two and 133 take
    // three. That makes 932 bytes, so the length prefix needs two bytes.
    for (int i = 0; i < 200; ++i) m.add_r_int32(i * 1000 - 50000); // a packed run longer than 127 bytes
    m.add_r_enum(kinds::BLUE);
    m.add_r_enum(static_cast<kinds::Color>(99)); // unknown to the schema
    m.add_r_message()->set_id(5);
    // An element without fields is still written, with length zero, and must come back as a table.
    m.add_r_message();
    (*m.mutable_m_string_int32())["k"] = 0;
    // A oneof member has presence, so its zero goes on the wire. The script therefore expects 0
    // for o_number but nil for o_name, which was not set.
    m.set_o_number(0);
    m.mutable_nested()->mutable_deep()->mutable_back()->set_far_field(-5);
    std::string bytes = m.SerializeAsString();
    SetBytes("bytes", bytes);
    ASSERT_EQ(lua.Run(R"(
        local t = assert(pb.decode("kinds.All", bytes))
        eq(1 / t.f_double, -math.huge, "negative zero")
        eq(t.f_float, 3.5)
        eq(t.f_int32, -1)
        eq(t.f_int64, -2^63, "-2^63 is a double")
        eq(t.f_uint64, "#9007199254740993")
        eq(t.f_sint64, -9007199254740992)
        eq(t.f_fixed64, 2^60)
        eq(t.f_string, "nul\0inside")
        eq(t.f_enum, "RED")
        eq(t.f_message.label, "x")
        eq(#t.r_int32, 200)
        eq(t.r_int32[200], 199 * 1000 - 50000)
        eq(t.r_enum[1], "BLUE")
        eq(t.r_enum[2], 99, "unknown enum value stays a number")
        eq(t.r_message[1].id, 5)
        eq(type(t.r_message[2]), "table")
        eq(t.m_string_int32.k, 0)
        eq(t.o_number, 0)
        eq(t.o_name, nil)
        eq(t.nested.deep.back.far_field, -5)
        -- proto3 fields get their zero values
        eq(t.f_bool, false)
        eq(t.f_uint32, 0)
        eq(t.f_bytes, "")
        eq(t.nested.deep.level, 0)
        eq(t.f_optional, nil, "explicit presence keeps no default")
        eq(t.f_int32 + 0, -1)
        again = pb.encode("kinds.All", t)
    )"), "");
    // t also holds zero values that the decoder filled in, such as f_bool = false. The bytes match
    // only if the encoder leaves those out again.
    EXPECT_EQ(GetBytes("again"), bytes);
}

// Single fields encoded in Lua against the same values set in C++.
TEST_F(PbTest, ScalarEdgesMatchCppBytes) {
    struct Case {
        const char* table;
        std::function<void(kinds::All&)> set;
    };
    // The table text is pasted into a pb.encode call, and set makes the same message in C++.
    // Integers outside the field's range wrap: 3000000000 becomes -1294967296 in an int32, and -1
    // becomes 4294967295 in a uint32. 1e-50 is zero as a float, so whether a value is zero has to
    // be decided after narrowing.
    const std::vector<Case> cases = {
        {"{f_int32 = -1}", [](kinds::All& m) { m.set_f_int32(-1); }},
        {"{f_int32 = -2147483648}", [](kinds::All& m) { m.set_f_int32(INT32_MIN); }},
        {"{f_int32 = 3000000000}", [](kinds::All& m) { m.set_f_int32(static_cast<int32_t>(3000000000u)); }},
        {"{f_uint32 = -1}", [](kinds::All& m) { m.set_f_uint32(UINT32_MAX); }},
        {"{f_int64 = -2^60}", [](kinds::All& m) { m.set_f_int64(-(1LL << 60)); }},
        {"{f_int64 = 2^53 + 2}", [](kinds::All& m) { m.set_f_int64((1LL << 53) + 2); }},
        {"{f_int64 = '#-1'}", [](kinds::All& m) { m.set_f_int64(-1); }},
        {"{f_uint64 = 2^63}", [](kinds::All& m) { m.set_f_uint64(1ULL << 63); }},
        {"{f_sint32 = -2147483648}", [](kinds::All& m) { m.set_f_sint32(INT32_MIN); }},
        {"{f_sint32 = 1073741824}", [](kinds::All& m) { m.set_f_sint32(1 << 30); }},
        {"{f_sint64 = -2^60}", [](kinds::All& m) { m.set_f_sint64(-(1LL << 60)); }},
        {"{f_sint64 = '#9223372036854775807'}", [](kinds::All& m) { m.set_f_sint64(INT64_MAX); }},
        {"{f_sint64 = -1}", [](kinds::All& m) { m.set_f_sint64(-1); }},
        {"{f_fixed64 = 2^60 + 2^12}", [](kinds::All& m) { m.set_f_fixed64((1ULL << 60) + 4096); }},
        {"{f_sfixed64 = -3}", [](kinds::All& m) { m.set_f_sfixed64(-3); }},
        {"{f_sfixed32 = -3}", [](kinds::All& m) { m.set_f_sfixed32(-3); }},
        {"{f_fixed32 = 0xdeadbeef}", [](kinds::All& m) { m.set_f_fixed32(0xdeadbeefu); }},
        {"{f_float = 0, f_double = 0, f_int32 = 0, f_string = '', f_bool = false, f_enum = 'COLOR_UNSPECIFIED'}",
         [](kinds::All&) {}},
        {"{f_double = -0.0}", [](kinds::All& m) { m.set_f_double(-0.0); }},
        {"{f_float = 1e-50}", [](kinds::All& m) { m.set_f_float(static_cast<float>(1e-50)); }},
        // x86 makes 0/0 a NaN with the sign bit set
        {"{f_float = 0/0}",
         [](kinds::All& m) { m.set_f_float(std::copysign(std::numeric_limits<float>::quiet_NaN(), -1.0f)); }},
        {"{f_double = math.huge}", [](kinds::All& m) { m.set_f_double(HUGE_VAL); }},
        {"{f_double = '2.5'}", [](kinds::All& m) { m.set_f_double(2.5); }},
        {"{f_string = 12}", [](kinds::All& m) { m.set_f_string("12"); }},
        {"{f_enum = -3}", [](kinds::All& m) { m.set_f_enum(kinds::BLUE); }},
        {"{f_enum = 7}", [](kinds::All& m) { m.set_f_enum(static_cast<kinds::Color>(7)); }},
        {"{f_optional = 0}", [](kinds::All& m) { m.set_f_optional(0); }},
        {"{o_number = 0}", [](kinds::All& m) { m.set_o_number(0); }},
        {"{f_message = {}}", [](kinds::All& m) { m.mutable_f_message(); }},
        {"{far_field = -9}", [](kinds::All& m) { m.set_far_field(-9); }},
        {"{r_sint64 = {-1, 1, '#-9223372036854775808'}}",
         [](kinds::All& m) {
             // Zigzag turns -1, 1 and INT64_MIN into 1, 2 and 2^64 - 1, so the run holds two
             // one-byte varints and one of ten bytes.
             m.add_r_sint64(-1);
             m.add_r_sint64(1);
             m.add_r_sint64(INT64_MIN);
         }},
        {"{r_string = {string.rep('s', 20000), ''}}",
         [](kinds::All& m) {
             // 20000 is above 16383, so the length prefix takes three bytes. The empty string
             // after it still needs its own tag and a zero length.
             m.add_r_string(std::string(20000, 's'));
             m.add_r_string("");
         }},
        {"{nested = {deep = {back = {f_bytes = string.rep('b', 300000)}}}}",
         [](kinds::All& m) { m.mutable_nested()->mutable_deep()->mutable_back()->set_f_bytes(std::string(300000, 'b')); }},
    };
    for (const Case& c : cases) {
        // Starts empty, so only what set touches can appear in the expected bytes; the table of
        // zero values thus expects none.
        kinds::All expected;
        c.set(expected);
        // A script error ends the test, while a byte mismatch on the next line lets the remaining
        // cases run.
        ASSERT_EQ(lua.Run(std::string("bytes = pb.encode('kinds.All', ") + c.table + ")"), "") << c.table;
        EXPECT_EQ(Hex(GetBytes("bytes")), Hex(expected.SerializeAsString())) << c.table;
    }
}

// Every cut and many corruptions of a valid message decode or fail cleanly.
TEST_F(PbTest, DamagedBytesNeverRaise) {
    ASSERT_EQ(lua.Run(std::string(kFullTable) + "bytes = pb.encode('kinds.All', full)"), "");
    std::string bytes = GetBytes("bytes");
    std::vector<std::string> inputs;
    // Starts with the empty prefix. A cut that falls between two fields leaves a valid message, so
    // some of these inputs decode and others fail.
    for (size_t n = 0; n < bytes.size(); ++n) inputs.push_back(bytes.substr(0, n));
    uint32_t seed = 1;
    // The seed is fixed and unsigned arithmetic wraps, so each run tests the same 2000 strings.
    // The position comes from the bits above the lowest eight and the new byte from the top eight;
    // a position may be hit twice.
    for (int i = 0; i < 2000; ++i) {
        std::string damaged = bytes;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1664525u + 1013904223u;
            damaged[(seed >> 8) % damaged.size()] = static_cast<char>(seed >> 24);
        }
        inputs.push_back(damaged);
    }
    lua_State* L = lua.L;
    int failures = 0;
    for (const std::string& in : inputs) {
        // Calls through the C API, so the raw bytes need no quoting as Lua source. The pb table
        // stays below the function until lua_settop clears the stack.
        lua_getglobal(L, "pb");
        lua_getfield(L, -1, "decode");
        lua_pushliteral(L, "kinds.All");
        lua_pushlstring(L, in.data(), in.size());
        // Asking for two results pads with nil, so the decoded value is at -2 and the message at
        // -1 in both outcomes. A nonzero status means that decode raised an error, which damaged
        // bytes must not cause.
        ASSERT_EQ(lua_pcall(L, 2, 2, 0), 0) << lua_tostring(L, -1);
        if (lua_isnil(L, -2)) {
            ++failures;
            ASSERT_TRUE(lua_isstring(L, -1));
        } else {
            ASSERT_TRUE(lua_istable(L, -2));
        }
        lua_settop(L, 0);
    }
    // Without this the test would also pass if no input had been refused, for instance because the
    // damage did not reach the decoder.
    EXPECT_GT(failures, 0);
}

TEST_F(PbTest, MapsRoundTripThroughBothSides) {
    kinds::All m;
    // The entries include zero, negative and wide numbers: key10 maps to 0, the inner keys run
    // from 0 down to -19, and the int64 keys from 0 to 19000000133, which needs more than 32 bits.
    for (int i = 0; i < 20; ++i) {
        (*m.mutable_m_string_int32())["key" + std::to_string(i)] = i - 10;
        (*m.mutable_m_int64_string())[i * 1000000007LL] = std::string(static_cast<size_t>(i), 'x');
        (*m.mutable_m_int32_inner())[-i].set_label("v" + std::to_string(i));
        (*m.mutable_m_uint32_bytes())[static_cast<uint32_t>(i)] = "";
    }
    (*m.mutable_m_bool_color())[false] = kinds::BLUE;
    (*m.mutable_m_bool_color())[true] = kinds::COLOR_UNSPECIFIED;
    SetBytes("bytes", m.SerializeAsString());
    ASSERT_EQ(lua.Run(R"(
        local t = assert(pb.decode("kinds.All", bytes))
        eq(t.m_string_int32.key3, -7)
        eq(t.m_int64_string[19 * 1000000007], string.rep("x", 19))
        eq(t.m_int32_inner[-4].label, "v4")
        eq(t.m_bool_color[false], "BLUE")
        eq(t.m_bool_color[true], "COLOR_UNSPECIFIED")
        eq(t.m_uint32_bytes[7], "")
        again = pb.encode("kinds.All", t)
    )"), "");
    kinds::All back;
    ASSERT_TRUE(back.ParseFromString(GetBytes("again")));
    // Map entries have no fixed order on the wire, so the messages are compared by content and not
    // by bytes.
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(m, back)) << back.DebugString();
}

TEST_F(PbTest, Proto2DefaultsPresenceAndUnpackedRepeats) {
    kinds2::Legacy m;
    m.set_id(3);
    m.set_zero(0);
    // plain goes out with a tag for each element and packed_ints as one run, so the byte
    // comparison at the end also checks that the encoder keeps the two apart.
    m.add_plain(1);
    m.add_plain(-2);
    m.add_packed_ints(3);
    m.add_packed_ints(4);
    m.mutable_child()->set_id(4);
    std::string bytes = m.SerializeAsString();
    SetBytes("bytes", bytes);
    // again is encoded while t holds only what m set; use_default_values comes later. Each option
    // stays in force until another replaces it: enum_as_value turns MID into 5, and
    // no_default_values stops even the proto3 zeros, which auto_default_values brings back.
    ASSERT_EQ(lua.Run(R"(
        local t = assert(pb.decode(".kinds2.Legacy", bytes))
        eq(t.id, 3)
        eq(t.zero, 0, "explicitly set zero is present")
        eq(t.name, nil, "proto2 gets no defaults unless asked")
        eq(#t.plain, 2)
        eq(#t.packed_ints, 2)
        again = pb.encode("kinds2.Legacy", t)
        pb.option "use_default_values"
        t = pb.decode("kinds2.Legacy", bytes)
        eq(t.name, "anon"); eq(t.count, 7); eq(t.level, "MID"); eq(t.flag, true); eq(t.ratio, 1.5)
        eq(t.big, -9000000000)
        eq(t.child.name, "anon", "nested messages get defaults too")
        pb.option "enum_as_value"
        eq(pb.decode("kinds2.Legacy", bytes).level, 5)
        pb.option "enum_as_name"
        pb.option "no_default_values"
        local p3 = pb.decode("kinds.All", "")
        eq(next(p3), nil, "no defaults even for proto3")
        pb.option "auto_default_values"
        eq(pb.decode("kinds.All", "").f_enum, "COLOR_UNSPECIFIED")
    )"), "");
    EXPECT_EQ(GetBytes("again"), bytes);
}

// rt sends a value through encode and decode. Doubles just past 2^53 are two apart, so -2^53 - 2
// stays a number while 2^53 + 1 comes back as a string with a leading #. Under int64_as_string,
// 2^32 - 1 is still a number but 2^32 is not. An f_uint64 of -1 wraps to 2^64 - 1, which no double
// holds, so it is a string even under int64_as_number.
TEST_F(PbTest, SixtyFourBitOptions) {
    EXPECT_EQ(lua.Run(R"(
        local function rt(v) return pb.decode("kinds.All", pb.encode("kinds.All", {f_int64 = v})).f_int64 end
        eq(rt(2^53), 2^53)
        eq(rt(-2^53 - 2), -2^53 - 2, "an even value past 2^53 is still exact")
        eq(rt("#9007199254740993"), "#9007199254740993")
        eq(rt("9007199254740993"), "#9007199254740993", "plain digits are accepted")
        eq(rt("#-0x10"), -16)
        eq(rt(-1), -1)
        pb.option "int64_as_string"
        eq(rt(4294967295), 4294967295, "fits 32 bits: a number")
        eq(rt(4294967296), "#4294967296")
        eq(rt(-2147483649), "#-2147483649")
        pb.option "int64_as_number"
        eq(pb.decode("kinds.All", pb.encode("kinds.All", {f_uint64 = -1})).f_uint64, "#18446744073709551615")
    )"), "");
}

TEST_F(PbTest, OneofKeepsTheLastMemberOnTheWire) {
    kinds::All a, b;
    a.set_o_name("first");
    b.mutable_o_inner()->set_id(2);
    // Joined serializations parse as one merged message. The wire thus holds o_name and then
    // o_inner, and the later member must clear the earlier one.
    SetBytes("bytes", a.SerializeAsString() + b.SerializeAsString());
    // The second decode starts from a table with content: o_name goes because o_inner arrives,
    // extra is no field of the message and stays, and f_int32 keeps its 5 instead of getting the
    // proto3 zero.
    EXPECT_EQ(lua.Run(R"(
        local t = pb.decode("kinds.All", bytes)
        eq(t.o_name, nil)
        eq(t.o_inner.id, 2)
        -- decoding into an existing table merges into it
        local into = {o_name = "old", f_int32 = 5, extra = true}
        assert(pb.decode("kinds.All", bytes, into) == into)
        eq(into.o_name, nil); eq(into.extra, true); eq(into.f_int32, 5)
    )"), "");
}

TEST_F(PbTest, WrongFieldTypesRaiseErrorsNamingTheField) {
    struct Case {
        const char* table;
        const char* message;
    };
    // message is the part of the error that must appear. Errors further down name the message type
    // that declares the field, not the path to it: a bad id inside m_int32_inner is reported as
    // kinds.Inner.id. 2^64 is one past the largest uint64. The last table contains itself, so only
    // the depth limit ends the walk.
    const std::vector<Case> cases = {
        {"{f_int32 = 'x'}", "field 'kinds.All.f_int32': integer expected, got string 'x'"},
        {"{f_int32 = 1.5}", "field 'kinds.All.f_int32': number has no integer representation"},
        {"{f_bool = 1}", "field 'kinds.All.f_bool': boolean expected, got number"},
        {"{f_double = {}}", "field 'kinds.All.f_double': number expected, got table"},
        {"{f_string = true}", "field 'kinds.All.f_string': string expected, got boolean"},
        {"{f_message = 5}", "field 'kinds.All.f_message': table expected, got number"},
        {"{f_enum = 'PURPLE'}", "field 'kinds.All.f_enum': unknown value 'PURPLE' of enum kinds.Color"},
        {"{r_int32 = 5}", "field 'kinds.All.r_int32': table expected, got number"},
        {"{r_string = {'a', print}}", "field 'kinds.All.r_string': string expected, got function"},
        {"{m_string_int32 = {k = 'v'}}", "field 'kinds.All.m_string_int32': map value: integer expected, got string 'v'"},
        {"{m_int32_inner = {[1] = {id = 'x'}}}", "pb.encode: field 'kinds.Inner.id': integer expected"},
        {"{m_int32_inner = {x = {}}}", "field 'kinds.All.m_int32_inner': map key: integer expected, got string 'x'"},
        {"{nested = {deep = {back = {f_uint32 = false}}}}", "field 'kinds.All.f_uint32'"},
        {"{f_uint64 = 2^64}", "number out of the 64-bit range"},
        {"(function() local t = {}; t.nested = {deep = {back = t}}; return t end)()", "nesting deeper than 100"},
    };
    for (const Case& c : cases) {
        // The long brackets let the expected text contain quotes, and the final true given to find
        // turns patterns off, so dots and parentheses match literally. pcall keeps the error as a
        // value that the script can inspect.
        std::string code = std::string("local ok, err = pcall(pb.encode, 'kinds.All', ") + c.table +
                           ")\n assert(not ok, 'no error')\n assert(err:find('pb.encode: ', 1, true), err)\n"
                           " assert(err:find([[" + c.message + "]], 1, true), err)";
        EXPECT_EQ(lua.Run(code), "") << c.table;
    }
    // An unknown type name raises in both directions, whereas malformed bytes make decode return
    // nil and a message.
    EXPECT_EQ(lua.Run(R"(
        local ok, err = pcall(pb.encode, "kinds.Nope", {})
        assert(not ok and err:find("type 'kinds.Nope' does not exist", 1, true), err)
        ok, err = pcall(pb.decode, "kinds.Nope", "")
        assert(not ok and err:find("does not exist", 1, true), err)
    )"), "");
}

TEST_F(PbTest, MalformedBytesReturnNilAndMessage) {
    struct Case {
        std::string bytes;
        const char* message;
    };
    // The leading bytes are tags. 0x72 is 14 * 8 + 2, field 14 with a length, and the 5 after it
    // exceeds the two bytes left. 0x0f has wire type 7, 0x0c ends a group that was not opened, and
    // 0xfb 0x01 is 251 = 31 * 8 + 3, which opens one. The literal before ab is split because a and
    // b would otherwise be read as hex digits of the escape, and the one with a zero byte needs an
    // explicit length.
    const std::vector<Case> cases = {
        {"\x08", "truncated varint"},
        {"\x08\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", "truncated varint"},
        {"\x72\x05" "ab", "runs past the end"},
        {"\x0f", "invalid wire type"},
        {std::string("\x00\x01", 2), "invalid field number"},
        {"\x0c", "unexpected end of group"},
        {"\xfb\x01", "unterminated group"},
        {"\x8a\x01\x02\x08\x80", "truncated varint"}, // inside a nested message
        {"\x09\x01\x02", "truncated fixed64"},
        {"\xea\x01\x03\x01\x02\x03", "truncated fixed32"}, // inside a packed run
        {std::string(300, '\x8a'), "truncated"},
    };
    lua_State* L = lua.L;
    for (const Case& c : cases) {
        lua_getglobal(L, "pb");
        lua_getfield(L, -1, "decode");
        lua_pushliteral(L, "kinds.All");
        lua_pushlstring(L, c.bytes.data(), c.bytes.size());
        // The call itself must succeed, since bad input is reported through the results and not as
        // a Lua error.
        ASSERT_EQ(lua_pcall(L, 2, 2, 0), 0) << lua_tostring(L, -1);
        EXPECT_TRUE(lua_isnil(L, -2));
        // lua_tostring gives null for a value that is neither string nor number, and a std::string
        // must not be built from null.
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // rfind with position 0 can only match at the start, so this checks the prefix.
        EXPECT_EQ(message.rfind("pb.decode: ", 0), 0u) << message;
        lua_settop(L, 0);
    }
    // Deep nesting on the wire is refused, not recursed into without end.
    kinds::All nest;
    auto* cur = &nest;
    // Each round adds three levels, nested, deep and back, so 120 rounds put 360 messages inside
    // one another.
    for (int i = 0; i < 120; ++i) cur = cur->mutable_nested()->mutable_deep()->mutable_back();
    SetBytes("bytes", nest.SerializeAsString());
    EXPECT_EQ(lua.Run(R"(
        local t, err = pb.decode("kinds.All", bytes)
        eq(t, nil)
        assert(err:find("nesting too deep"), err)
    )"), "");
}

TEST_F(PbTest, SchemaQueries) {
    // An unknown type gives no results at all, which select('#') can tell from a nil. Inner with
    // id 300 encodes as 0x08 0xAC 0x02, in decimal 8, 172 and 2. Clearing kinds.Inner only takes
    // its name away, so kinds.All still encodes a field of that type. Loading the descriptor again
    // restores the name, and pb.clear() without an argument drops everything.
    EXPECT_EQ(lua.Run(R"(
        eq(select("#", pb.type("kinds.Nope")), 0)
        local name, base, kind = pb.type("kinds.All")
        eq(name, ".kinds.All"); eq(base, "All"); eq(kind, "message")
        eq(select(3, pb.type(".kinds.Color")), "enum")
        eq(select(3, pb.type("kinds.All.MStringInt32Entry")), "map")
        eq(pb.type("kinds.All.Nested.Deep"), ".kinds.All.Nested.Deep")
        local seen = {}
        for n, b, k in pb.types() do seen[n] = k end
        eq(seen[".kinds.Inner"], "message"); eq(seen[".kinds2.Level"], "enum"); eq(seen[".kinds.All.Nested"], "message")
        local fields = {}
        for n, num, t, def, label, oneof in pb.fields("kinds.All") do fields[n] = {num, t, def, label, oneof} end
        eq(fields.f_sint64[1], 8); eq(fields.f_sint64[2], "sint64"); eq(fields.f_sint64[4], "optional")
        eq(fields.f_enum[2], ".kinds.Color")
        eq(fields.r_int32[4], "packed"); eq(fields.r_string[4], "repeated")
        eq(fields.o_inner[5], "choice")
        eq(fields.m_int32_inner[2], ".kinds.All.MInt32InnerEntry")
        local legacy = {}
        for n, num, t, def, label in pb.fields(".kinds2.Legacy") do legacy[n] = {def, label} end
        eq(legacy.id[2], "required"); eq(legacy.name[1], "anon"); eq(legacy.level[1], "MID"); eq(legacy.plain[2], "repeated")
        eq(pb.enum("kinds.Color", "BLUE"), -3)
        eq(pb.enum("kinds.Color", -3), "BLUE")
        eq(pb.enum("kinds.Color", 42), nil)
        eq(pb.enum("kinds.Color", "NOPE"), nil)
        eq(pb.tohex("\1\171\255"), "01 AB FF")
        eq(pb.tohex("\1\171\255", 2), "AB FF")
        eq(pb.tohex(""), "")
        eq(pb.fromhex("01 ab FF"), "\1\171\255")
        eq(pb.fromhex(pb.tohex(pb.encode("kinds.Inner", {id = 300}))), "\8\172\2")
        local ok, err = pcall(pb.option, "bogus")
        assert(not ok and err:find("unknown option 'bogus'", 1, true), err)
        pb.clear("kinds.Inner")
        eq(pb.type("kinds.Inner"), nil)
        assert(pcall(pb.encode, "kinds.All", {f_message = {id = 1}}), "types that use a cleared type still work")
        assert(pb.loadfile(DESCRIPTOR))
        eq(pb.type("kinds.Inner"), ".kinds.Inner", "loading again brings it back")
        pb.clear()
        eq(pb.type("kinds.All"), nil)
        eq(pb.types()(), nil)
    )"), "");
}

TEST_F(PbTest, LoadRejectsBadSetsAndKeepsWhatWasLoaded) {
    google::protobuf::FileDescriptorSet set;
    auto* file = set.add_file();
    file->set_name("broken.proto");
    file->set_package("broken");
    auto* msg = file->add_message_type();
    msg->set_name("Twice");
    // Both fields get number 1, which the descriptor pool refuses, so the set parses and the
    // failure comes from the schema build.
    for (const char* name : {"a", "b"}) {
        auto* f = msg->add_field();
        f->set_name(name);
        f->set_number(1);
        f->set_type(google::protobuf::FieldDescriptorProto::TYPE_INT32);
        f->set_label(google::protobuf::FieldDescriptorProto::LABEL_OPTIONAL);
    }
    SetBytes("broken", set.SerializeAsString());
    // The three loads fail at different stages: building the schema, parsing the set and reading
    // the file. The last two checks make sure that the earlier types are still there and that
    // nothing of the refused set was added.
    EXPECT_EQ(lua.Run(R"(
        local ok, err = pb.load(broken)
        eq(ok, false)
        assert(err:find("broken.proto", 1, true), err)
        ok, err = pb.load("\255\255 not a set")
        eq(ok, false)
        assert(type(err) == "string")
        ok, err = pb.loadfile("/nonexistent/file.pb")
        eq(ok, false)
        assert(err:find("/nonexistent/file.pb", 1, true), err)
        eq(pb.type("kinds.All"), ".kinds.All", "earlier loads survive failures")
        eq(pb.type("broken.Twice"), nil)
    )"), "");
}

} // namespace
} // namespace lua::modules
