#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "platform/lua/modules/ByteBuffer.h"

struct lua_State;

namespace lua::modules::json {

struct EncodeOptions {
    bool pretty = false;            // newlines and four-space indentation
    bool sortKeys = false;          // object members in byte order of their keys
    bool emptyTableAsArray = false; // an unmarked empty table becomes [] instead of {}
};

// A Lua value that has no JSON form (cycle, bad key, NaN, function...).
class EncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes Lua values as JSON text. Tables marked by the module's metatables (or
// any metatable whose __jsontype is "object"/"array") keep their shape; other
// tables are arrays when their keys are exactly 1..n, objects otherwise.
class JsonEncoder {
public:
    // objectMeta / arrayMeta: absolute stack indices of the marker metatables.
    JsonEncoder(lua_State* L, int objectMeta, int arrayMeta, const EncodeOptions& options, ByteBuffer& out);
    JsonEncoder(const JsonEncoder&) = delete;
    JsonEncoder& operator=(const JsonEncoder&) = delete;

    // Appends the JSON text of the value at idx; throws EncodeError.
    void Encode(int idx);

private:
    enum class Shape { Object, Array };

    void Value(int idx, int depth);
    void Table(int idx, int depth);
    Shape Classify(int idx, size_t& length);
    void Array(int idx, size_t length, int depth);
    void Object(int idx, int depth);
    void SortedObject(int idx, int depth);
    void Member(const char* key, size_t keyLength, int valueIdx, bool first, int depth);
    void Number(double d);
    void String(const char* s, size_t n);
    void Newline(int depth);
    [[noreturn]] void BadKey(int keyIdx);

    lua_State* L_;
    int objectMeta_;
    int arrayMeta_;
    EncodeOptions options_;
    ByteBuffer& out_;
    std::vector<const void*> path_; // tables being written, to catch cycles
};

} // namespace lua::modules::json
