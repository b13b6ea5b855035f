#include "platform/lua/modules/JsonDecoder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <lua.hpp>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "platform/lua/modules/JsonValues.h"

namespace lua::modules::json {

namespace {

// Iterative parsing keeps deep input off the C stack. Numbers come as text and are
// converted here, correctly rounded so every double comes back bit for bit: RapidJSON's
// own full-precision conversion fails an assertion on some numbers past the largest
// double ("8999987275e301").
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

// Whether a number from_chars found out of range lies above the doubles (else it is
// below the smallest one and reads as zero): the decimal exponent of its first
// significant digit.
bool AboveTheDoubles(std::string_view t) {
    size_t e = t.find_first_of("eE");
    std::string_view mantissa = t.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view x = t.substr(e + 1);
        bool negative = !x.empty() && x[0] == '-';
        if (!x.empty() && (x[0] == '-' || x[0] == '+')) x.remove_prefix(1);
        for (char c : x) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1000000);
        if (negative) exponent = -exponent;
    }
    long long position = 0;  // digits before the point, counted from the first significant one
    bool seenPoint = false, significant = false;
    for (char c : mantissa) {
        if (c == '.') seenPoint = true;
        else if (c >= '1' && c <= '9') significant = true;
        if (c < '0' || c > '9') continue;
        if (!seenPoint && significant) ++position;
        if (seenPoint && !significant) --position;
    }
    return position + exponent > 0;
}

// Receives the parser's events and builds the tables on the Lua stack: each open
// container's table sits on the stack, with an object's pending key above it.
class Builder {
public:
    Builder(lua_State* L, int objectMeta, int arrayMeta) : L_(L), objectMeta_(objectMeta), arrayMeta_(arrayMeta) {
        frames_.reserve(32);
    }

    bool tooDeep = false;
    bool tooBig = false;

    bool Null() {
        PushNull(L_);
        return Attach();
    }
    bool Bool(bool b) {
        lua_pushboolean(L_, b);
        return Attach();
    }
    bool Int(int i) { return Number(i); }
    bool Uint(unsigned u) { return Number(u); }
    bool Int64(int64_t i) { return Number(static_cast<double>(i)); }
    bool Uint64(uint64_t u) { return Number(static_cast<double>(u)); }
    bool Double(double d) { return Number(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        std::string_view t(s, n);
        if (t.find_first_of(".eE") == std::string_view::npos) {
            int64_t i = 0;
            auto r = std::from_chars(s, s + n, i);
            if (r.ec == std::errc() && r.ptr == s + n) return Number(static_cast<double>(i));
        }
        double d = 0;
        auto r = std::from_chars(s, s + n, d);
        if (r.ec == std::errc::result_out_of_range) {
            if (AboveTheDoubles(t)) {
                tooBig = true;
                return false;
            }
            d = t[0] == '-' ? -0.0 : 0.0;
        } else if (r.ec != std::errc() || r.ptr != s + n) {
            return false;
        }
        return Number(d);
    }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        lua_pushlstring(L_, s, n);
        return Attach();
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        lua_pushlstring(L_, s, n);
        return true;
    }
    bool StartObject() { return Open(false); }
    bool EndObject(rapidjson::SizeType members) { return Close(members); }
    bool StartArray() { return Open(true); }
    bool EndArray(rapidjson::SizeType elements) { return Close(elements); }

private:
    struct Frame {
        bool array;
        int count;
    };
    // Tables are created at the size the previous container at the same depth
    // ended with: sibling records in an array are usually alike, and this saves
    // the rehashes of growing each table from empty.
    static constexpr size_t kGuessDepths = 64;

    bool Number(double d) {
        lua_pushnumber(L_, d);
        return Attach();
    }

    bool Attach() {
        if (frames_.empty()) return true;
        Frame& f = frames_.back();
        if (f.array) lua_rawseti(L_, -2, ++f.count);
        else lua_rawset(L_, -3);
        return true;
    }

    bool Open(bool array) {
        size_t depth = frames_.size();
        if (depth >= static_cast<size_t>(kMaxDepth) || !lua_checkstack(L_, 4)) {
            tooDeep = true;
            return false;
        }
        int guess = depth < kGuessDepths ? (array ? arrayGuess_[depth] : objectGuess_[depth]) : 0;
        if (array) lua_createtable(L_, guess, 0);
        else lua_createtable(L_, 0, guess);
        lua_pushvalue(L_, array ? arrayMeta_ : objectMeta_);
        lua_setmetatable(L_, -2);
        frames_.push_back(Frame{array, 0});
        return true;
    }

    bool Close(rapidjson::SizeType size) {
        size_t depth = frames_.size() - 1;
        if (depth < kGuessDepths) {
            int guess = size > 4096 ? 4096 : static_cast<int>(size);
            (frames_.back().array ? arrayGuess_ : objectGuess_)[depth] = guess;
        }
        frames_.pop_back();
        return Attach();
    }

    lua_State* L_;
    int objectMeta_;
    int arrayMeta_;
    std::vector<Frame> frames_;
    int arrayGuess_[kGuessDepths] = {};
    int objectGuess_[kGuessDepths] = {};
};

int PushFailure(lua_State* L, const char* what, size_t offset) {
    lua_pushnil(L);
    lua_pushfstring(L, "%s (offset %d)", what, static_cast<int>(offset));
    return 2;
}

} // namespace

template <unsigned Flags, typename Stream>
int JsonDecoder::Run(Stream& stream, const char* text, size_t length) {
    // Look for a NUL before an in-place parse overwrites the text.
    const char* nul = static_cast<const char*>(std::memchr(text, '\0', length));
    int top = lua_gettop(L_);
    Builder builder(L_, objectMeta_, arrayMeta_);
    rapidjson::Reader reader;
    rapidjson::ParseResult result = reader.Parse<Flags>(stream, builder);
    if (!result) {
        lua_settop(L_, top);
        if (builder.tooBig) return PushFailure(L_, rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig), result.Offset());
        if (builder.tooDeep) {
            lua_pushnil(L_);
            lua_pushfstring(L_, "nesting deeper than %d levels (offset %d)", kMaxDepth, static_cast<int>(result.Offset()));
            return 2;
        }
        return PushFailure(L_, rapidjson::GetParseError_En(result.Code()), result.Offset());
    }
    // The parser stops at a NUL byte; JSON text has none outside strings.
    if (nul) {
        lua_settop(L_, top);
        return PushFailure(L_, rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular),
                           static_cast<size_t>(nul - text));
    }
    return 1;
}

int JsonDecoder::Decode(const char* text, size_t length) {
    rapidjson::StringStream stream(text);
    return Run<kParseFlags>(stream, text, length);
}

int JsonDecoder::DecodeInPlace(char* text, size_t length) {
    rapidjson::InsituStringStream stream(text);
    return Run<kParseFlags | rapidjson::kParseInsituFlag>(stream, text, length);
}

} // namespace lua::modules::json
