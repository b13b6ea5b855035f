/*
 * Turns a Lua value on the stack into JSON text appended to a ByteBuffer. Encode starts a
 * recursion in which Value picks the writer by Lua type, Table guards and classifies a table, and
 * Array, Object or SortedObject hand each child back to Value one level deeper. All table reads
 * are raw, so metamethods never run. Faults surface as EncodeError from any depth; a throw skips
 * the remaining pops and leaves the text written so far, so stack and buffer are then for the
 * caller to reset.
 */
#include "platform/lua/modules/JsonEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <emmintrin.h>
#include <lua.hpp>
#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>

#include "platform/lua/modules/JsonValues.h"

namespace lua::modules::json {

namespace {

// 0: copy as is; 'u': \u00XX; any other: the letter after the backslash.
struct EscapeTable {
    // Bytes left at 0 need no escape. That includes 0x80 and above, so UTF-8 sequences pass
    // through unchanged.
    char code[256];
    constexpr EscapeTable() : code() {
        for (int c = 0; c < 0x20; ++c) code[c] = 'u';
        // These must follow the loop: five of them replace the 'u' it stored with the shorter
        // two-character escape.
        code['\b'] = 'b';
        code['\f'] = 'f';
        code['\n'] = 'n';
        code['\r'] = 'r';
        code['\t'] = 't';
        code['"'] = '"';
        code['\\'] = '\\';
    }
};
constexpr EscapeTable kEscape;

// Names a value for an error message. It reads the number with lua_tonumber, because lua_tolstring
// would turn the key itself into a string on the stack.
std::string Describe(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
    case LUA_TNUMBER: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "number %.17g", lua_tonumber(L, idx));
        return buf;
    }
    case LUA_TBOOLEAN: return lua_toboolean(L, idx) ? "boolean true" : "boolean false";
    default: return luaL_typename(L, idx);
    }
}

} // namespace

JsonEncoder::JsonEncoder(lua_State* L, int objectMeta, int arrayMeta, const EncodeOptions& options, ByteBuffer& out)
    : L_(L), objectMeta_(objectMeta), arrayMeta_(arrayMeta), options_(options), out_(out) {}

void JsonEncoder::Encode(int idx) {
    path_.clear();
    // Nested calls push values, which would shift a relative index, so it is made absolute first:
    // with 5 values on the stack, -1 becomes 5. Pseudo-indices (LUA_REGISTRYINDEX and below) do
    // not move and pass through.
    Value(idx > 0 || idx <= LUA_REGISTRYINDEX ? idx : lua_gettop(L_) + idx + 1, 0);
}

// Writes one value and leaves the stack as it was. idx must be absolute. Functions, threads, full
// userdata and any lightuserdata other than the null sentinel end in the throw.
void JsonEncoder::Value(int idx, int depth) {
    switch (lua_type(L_, idx)) {
    case LUA_TNIL: out_.Append("null", 4); return;
    case LUA_TBOOLEAN:
        if (lua_toboolean(L_, idx)) out_.Append("true", 4);
        else out_.Append("false", 5);
        return;
    case LUA_TNUMBER: Number(lua_tonumber(L_, idx)); return;
    case LUA_TSTRING: {
        size_t n;
        const char* s = lua_tolstring(L_, idx, &n);
        String(s, n);
        return;
    }
    case LUA_TTABLE: Table(idx, depth); return;
    case LUA_TLIGHTUSERDATA:
        if (IsNull(L_, idx)) {
            out_.Append("null", 4);
            return;
        }
        break;
    default: break;
    }
    throw EncodeError(std::string("unsupported value type: ") + luaL_typename(L_, idx));
}

void JsonEncoder::Table(int idx, int depth) {
    // The outermost table has depth 0, so 1000 nested tables pass and the next one throws. This
    // also bounds the C++ recursion.
    if (depth >= kMaxDepth) throw EncodeError("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    const void* self = lua_topointer(L_, idx);
    // path_ holds just the tables that enclose this one, so the same table may appear twice as a
    // sibling; only a table inside itself is refused.
    if (std::find(path_.begin(), path_.end(), self) != path_.end())
        throw EncodeError("a table contains itself (cycle)");
    // Room for what this level pushes, such as a key and its value during a traversal. Each nested
    // table makes its own check.
    if (!lua_checkstack(L_, 4)) throw EncodeError("out of Lua stack space");
    path_.push_back(self);
    size_t length = 0;
    if (Classify(idx, length) == Shape::Array) Array(idx, length, depth);
    else if (options_.sortKeys) SortedObject(idx, depth);
    else Object(idx, depth);
    path_.pop_back();
}

// Decides between [] and {}, with a marker taking precedence over the keys. length is set for
// non-empty arrays and otherwise stays at the 0 given by Table.
JsonEncoder::Shape JsonEncoder::Classify(int idx, size_t& length) {
    if (lua_getmetatable(L_, idx)) {
        if (lua_rawequal(L_, -1, objectMeta_)) {
            lua_pop(L_, 1);
            return Shape::Object;
        }
        if (lua_rawequal(L_, -1, arrayMeta_)) {
            lua_pop(L_, 1);
            // A marked array is written from its length alone: other keys are left out, and a nil
            // within the length becomes null.
            length = lua_objlen(L_, idx);
            return Shape::Array;
        }
        lua_pushliteral(L_, "__jsontype");
        lua_rawget(L_, -2);
        size_t n = 0;
        const char* kind = lua_type(L_, -1) == LUA_TSTRING ? lua_tolstring(L_, -1, &n) : nullptr;
        std::string_view k = kind ? std::string_view(kind, n) : std::string_view();
        lua_pop(L_, 2);
        if (k == "object") return Shape::Object;
        if (k == "array") {
            length = lua_objlen(L_, idx);
            return Shape::Array;
        }
    }
    // Unmarked: an array exactly when the keys are 1..n.
    size_t count = 0;
    // Keys are distinct, so when all are positive integers, a largest key equal to their count
    // means there are no gaps. Keys 1, 2, 3 give count 3 and max 3, an array; keys 1, 2, 4 give
    // count 3 and max 4, an object, which then fails on its number keys.
    double max = 0;
    lua_pushnil(L_);
    while (lua_next(L_, idx)) {
        lua_pop(L_, 1);
        if (lua_type(L_, -1) == LUA_TNUMBER) {
            double k = lua_tonumber(L_, -1);
            if (k >= 1 && k == std::floor(k)) {
                ++count;
                if (k > max) max = k;
                continue;
            }
        }
        lua_pop(L_, 1);
        return Shape::Object;
    }
    if (count == 0) return options_.emptyTableAsArray ? Shape::Array : Shape::Object;
    if (max == static_cast<double>(count)) {
        length = count;
        return Shape::Array;
    }
    return Shape::Object;
}

void JsonEncoder::Array(int idx, size_t length, int depth) {
    out_.Put('[');
    for (size_t i = 1; i <= length; ++i) {
        if (i > 1) out_.Put(',');
        Newline(depth + 1);
        lua_rawgeti(L_, idx, static_cast<int>(i));
        Value(lua_gettop(L_), depth + 1);
        lua_pop(L_, 1);
    }
    if (length) Newline(depth);
    out_.Put(']');
}

void JsonEncoder::Object(int idx, int depth) {
    out_.Put('{');
    bool first = true;
    lua_pushnil(L_);
    while (lua_next(L_, idx)) {
        // The type test has to come before lua_tolstring, which would convert a number key in
        // place and confuse the next lua_next.
        if (lua_type(L_, -2) != LUA_TSTRING) BadKey(-2);
        size_t n;
        const char* key = lua_tolstring(L_, -2, &n);
        Member(key, n, lua_gettop(L_), first, depth);
        first = false;
        lua_pop(L_, 1);
    }
    if (!first) Newline(depth);
    out_.Put('}');
}

void JsonEncoder::SortedObject(int idx, int depth) {
    // The keys stay alive as keys of the table, which nothing changes meanwhile.
    std::vector<std::string_view> keys;
    lua_pushnil(L_);
    while (lua_next(L_, idx)) {
        lua_pop(L_, 1);
        if (lua_type(L_, -1) != LUA_TSTRING) BadKey(-1);
        size_t n;
        const char* key = lua_tolstring(L_, -1, &n);
        keys.emplace_back(key, n);
    }
    // string_view compares bytes as unsigned, so "Z" sorts before "a" and non-ASCII keys come
    // last.
    std::sort(keys.begin(), keys.end());
    out_.Put('{');
    bool first = true;
    for (std::string_view key : keys) {
        lua_pushlstring(L_, key.data(), key.size());
        lua_rawget(L_, idx);
        Member(key.data(), key.size(), lua_gettop(L_), first, depth);
        first = false;
        lua_pop(L_, 1);
    }
    if (!first) Newline(depth);
    out_.Put('}');
}

void JsonEncoder::Member(const char* key, size_t keyLength, int valueIdx, bool first, int depth) {
    if (!first) out_.Put(',');
    Newline(depth + 1);
    String(key, keyLength);
    out_.Put(':');
    if (options_.pretty) out_.Put(' ');
    Value(valueIdx, depth + 1);
}

void JsonEncoder::BadKey(int keyIdx) {
    std::string what = Describe(L_, keyIdx);
    throw EncodeError("table key " + what +
                      " is not a string and the table is not an array with keys 1..n");
}

void JsonEncoder::Number(double d) {
    // The range test below precedes the cast because converting an out-of-range double to int64_t
    // is undefined. The upper bound is strict, since 2^63 itself does not fit.
    if (!std::isfinite(d)) throw EncodeError("NaN or infinity has no JSON form");
    char* p = out_.Reserve(32);
    // Integers print without a fraction; -0 keeps its sign as a double.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && d == static_cast<double>(static_cast<int64_t>(d)) &&
        !(d == 0 && std::signbit(d))) {
        p = rapidjson::internal::i64toa(static_cast<int64_t>(d), p);
    } else {
        p = rapidjson::internal::dtoa(d, p);
    }
    out_.Commit(p);
}

void JsonEncoder::String(const char* s, size_t n) {
    static const char kHex[] = "0123456789abcdef";
    char* p = out_.Reserve(n * 6 + 2);
    *p++ = '"';
    const char* end = s + n;
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // SSE2 has no unsigned less-than, so a byte is a control character when max(byte, 0x1f) is
    // still 0x1f. A signed compare would also catch bytes from 0x80 up.
    const __m128i control = _mm_set1_epi8(0x1f);
    while (s < end) {
        // Copy 16 plain bytes at a time.
        while (end - s >= 16) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)),
                                           _mm_cmpeq_epi8(_mm_max_epu8(x, control), control));
            int mask = _mm_movemask_epi8(special);
            // The whole block is stored even if it holds a special byte; p then advances past the
            // plain prefix only, and later output overwrites the rest.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
            if (mask == 0) {
                s += 16;
                p += 16;
                continue;
            }
            // The lowest set bit is the first special byte: a mask of 0b1000 means 3 plain bytes.
            // That byte is escaped below, then the block loop resumes.
            int plain = __builtin_ctz(static_cast<unsigned>(mask));
            s += plain;
            p += plain;
            break;
        }
        if (s >= end) break;
        unsigned char c = static_cast<unsigned char>(*s++);
        char code = kEscape.code[c];
        if (!code) {
            *p++ = static_cast<char>(c);
        } else if (code == 'u') {
            p[0] = '\\';
            p[1] = 'u';
            p[2] = '0';
            p[3] = '0';
            p[4] = kHex[c >> 4];
            p[5] = kHex[c & 15];
            p += 6;
        } else {
            p[0] = '\\';
            p[1] = code;
            p += 2;
        }
    }
    *p++ = '"';
    out_.Commit(p);
}

// Does nothing unless pretty is set; otherwise depth 2 gives a line break and 8 spaces.
void JsonEncoder::Newline(int depth) {
    if (!options_.pretty) return;
    size_t n = static_cast<size_t>(depth) * 4;
    char* p = out_.Reserve(n + 1);
    *p++ = '\n';
    std::memset(p, ' ', n);
    out_.Commit(p + n);
}

} // namespace lua::modules::json
