#include "platform/lua/modules/JsonDecoder.h"

#include <cstdio>
#include <cstring>

#include <lua.hpp>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "platform/lua/modules/JsonValues.h"

namespace lua::modules::json {

namespace {

// Iterative parsing keeps deep input off the C stack; full precision makes
// every double come back bit for bit.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag;

using Document = rapidjson::Document;
using Value = rapidjson::Value;

// Walks the parsed document; the tables are created at their final size.
class Builder {
public:
    Builder(lua_State* L, int objectMeta, int arrayMeta) : L_(L), objectMeta_(objectMeta), arrayMeta_(arrayMeta) {}

    bool Push(const Value& v, int depth) {
        switch (v.GetType()) {
        case rapidjson::kNullType: PushNull(L_); return true;
        case rapidjson::kFalseType: lua_pushboolean(L_, 0); return true;
        case rapidjson::kTrueType: lua_pushboolean(L_, 1); return true;
        case rapidjson::kNumberType: lua_pushnumber(L_, v.GetDouble()); return true;
        case rapidjson::kStringType: lua_pushlstring(L_, v.GetString(), v.GetStringLength()); return true;
        case rapidjson::kArrayType: {
            if (depth >= kMaxDepth || !lua_checkstack(L_, 3)) return false;
            lua_createtable(L_, static_cast<int>(v.Size()), 0);
            lua_pushvalue(L_, arrayMeta_);
            lua_setmetatable(L_, -2);
            int i = 0;
            for (const Value& e : v.GetArray()) {
                if (!Push(e, depth + 1)) return false;
                lua_rawseti(L_, -2, ++i);
            }
            return true;
        }
        case rapidjson::kObjectType: {
            if (depth >= kMaxDepth || !lua_checkstack(L_, 4)) return false;
            lua_createtable(L_, 0, static_cast<int>(v.MemberCount()));
            lua_pushvalue(L_, objectMeta_);
            lua_setmetatable(L_, -2);
            for (const auto& m : v.GetObject()) {
                lua_pushlstring(L_, m.name.GetString(), m.name.GetStringLength());
                if (!Push(m.value, depth + 1)) return false;
                lua_rawset(L_, -3);
            }
            return true;
        }
        }
        return false;
    }

private:
    lua_State* L_;
    int objectMeta_;
    int arrayMeta_;
};

int PushFailure(lua_State* L, const char* what, size_t offset) {
    lua_pushnil(L);
    lua_pushfstring(L, "%s (offset %d)", what, static_cast<int>(offset));
    return 2;
}

} // namespace

int JsonDecoder::Finish(const rapidjson::Document& doc, const char* text, const char* nul) {
    if (doc.HasParseError())
        return PushFailure(L_, rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
    // The parser stops at a NUL byte; JSON text has none outside strings.
    if (nul)
        return PushFailure(L_, rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular),
                           static_cast<size_t>(nul - text));
    int top = lua_gettop(L_);
    Builder builder(L_, objectMeta_, arrayMeta_);
    if (!builder.Push(doc, 0)) {
        lua_settop(L_, top);
        lua_pushnil(L_);
        lua_pushfstring(L_, "nesting deeper than %d levels", kMaxDepth);
        return 2;
    }
    return 1;
}

int JsonDecoder::Decode(const char* text, size_t length) {
    const char* nul = static_cast<const char*>(std::memchr(text, '\0', length));
    Document doc;
    doc.Parse<kParseFlags>(text);
    return Finish(doc, text, nul);
}

int JsonDecoder::DecodeInPlace(char* text, size_t length) {
    // Look for a NUL before the parser overwrites the text.
    const char* nul = static_cast<const char*>(std::memchr(text, '\0', length));
    Document doc;
    doc.ParseInsitu<kParseFlags>(text);
    return Finish(doc, text, nul);
}

} // namespace lua::modules::json
