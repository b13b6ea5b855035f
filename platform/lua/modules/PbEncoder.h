#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/lua/modules/ByteBuffer.h"
#include "platform/lua/modules/PbSchema.h"

struct lua_State;

namespace lua::modules::pb {

// A Lua value that does not fit its field; the message names the field.
class PbEncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes Lua tables as protobuf wire bytes, fields in number order as
// libprotobuf does, so the output matches its serialization byte for byte
// (except for the order of map entries).
class PbEncoder {
public:
    // names: stack index of the Lua table mirroring PbSchema::Names().
    PbEncoder(lua_State* L, int names, ByteBuffer& out) : L_(L), names_(names), out_(out) {}
    PbEncoder(const PbEncoder&) = delete;
    PbEncoder& operator=(const PbEncoder&) = delete;

    // Appends the table at the absolute index table as a message of type; throws PbEncodeError.
    void Encode(const PbType& type, int table);

private:
    void Message(const PbType& type, int table, int depth);
    // value: stack index; t: its Lua type.
    void Repeated(const PbType& type, const PbField& f, int array, int t, int depth);
    void Map(const PbType& type, const PbField& f, int map, int t, int depth);
    // Writes one value of f (with its tag when withTag); returns false when
    // skipIfZero is set and the value is its type's zero.
    bool Value(const PbType& type, const PbField& f, int value, int t, int depth, bool withTag, bool skipIfZero);
    void Nested(const PbType& type, const PbField& f, int value, int t, int depth);
    size_t OpenLength();
    void CloseLength(size_t mark);
    void Tag(const PbField& f) { out_.Append(reinterpret_cast<const char*>(f.tag), f.tagLength); }
    void Varint(uint64_t v);
    void Fixed32(uint32_t v);
    void Fixed64(uint64_t v);

    int64_t ToInt64(const PbType& type, const PbField& f, int value, int t);
    double ToDouble(const PbType& type, const PbField& f, int value, int t);
    int32_t ToEnum(const PbType& type, const PbField& f, int value, int t);
    [[noreturn]] void Bad(const PbType& type, const PbField& f, const std::string& what);
    [[noreturn]] void Expected(const PbType& type, const PbField& f, const char* expected, int value);

    lua_State* L_;
    int names_;
    ByteBuffer& out_;
};

} // namespace lua::modules::pb
