#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/lua/modules/PbOptions.h"
#include "platform/lua/modules/PbSchema.h"

struct lua_State;

namespace lua::modules::pb {

// Reads protobuf wire bytes into Lua tables: fields by name, repeated fields as
// arrays, maps as key -> value tables, enums by name or number.
class PbDecoder {
public:
    // names: stack index of the Lua table mirroring PbSchema::Names().
    PbDecoder(lua_State* L, int names, const PbOptions& options) : L_(L), names_(names), options_(options) {}
    PbDecoder(const PbDecoder&) = delete;
    PbDecoder& operator=(const PbDecoder&) = delete;

    // Decodes the bytes as type into the table at the absolute index table.
    // Malformed input returns false and Error() says what is wrong.
    bool Decode(const PbType& type, const uint8_t* data, size_t size, int table);
    const std::string& Error() const { return error_; }

private:
    // fresh: the table was made by this decode, so fields not yet seen are absent from it.
    bool Message(const PbType& type, const uint8_t* p, const uint8_t* end, int table, bool fresh, int depth);
    bool PushValue(const PbField& f, const uint8_t*& p, const uint8_t* end, int depth);
    bool MergeMessage(const PbField& f, const uint8_t*& p, const uint8_t* end, int table, bool absent, int depth);
    bool MapEntry(const PbField& f, const uint8_t*& p, const uint8_t* end, int map, int depth);
    bool Packed(const PbField& f, const uint8_t*& p, const uint8_t* end, int array, int& count);
    bool Skip(uint32_t wire, uint32_t number, const uint8_t*& p, const uint8_t* end, int depth);
    // How many elements of f the rest of the message holds, to size its array.
    size_t CountAhead(const PbField& f, uint32_t wireType, const uint8_t* p, const uint8_t* end);
    static bool SkipQuietly(uint32_t wireType, const uint8_t*& p, const uint8_t* end);
    bool ReadLength(const uint8_t*& p, const uint8_t* end, size_t& length);
    void PushEnum(const PbEnum* e, int32_t v);
    void PushDefault(const PbField& f);
    // seen: the first 64 fields met on the wire, trusted when fresh.
    void FillDefaults(const PbType& type, int table, uint64_t seen, bool fresh);
    bool Fail(const std::string& what);

    lua_State* L_;
    int names_;
    const PbOptions& options_;
    std::string error_;
};

} // namespace lua::modules::pb
