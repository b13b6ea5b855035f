/*
 * Converts the loaded schema into the Lua tables that drive the encoder: one plan per message
 * type, keyed by type name, with an array of field tables. Empty plans and enum tables are built
 * first and the fields are filled in second, so that a field can link straight to the plan of its
 * own type or of a later one. A last pass rewrites the error prefixes of map entries. The staging
 * array holds the tables by slot number while the links are made, and is dropped at the end.
 */
#include "platform/lua/modules/PbPlans.h"

#include <string>
#include <unordered_map>

#include <lua.hpp>

#include "platform/lua/modules/PbSchema.h"

namespace lua::modules::pb {

namespace {

// Sets the tag fields: up to two bytes as numbers, longer tags as a string.
void SetTag(lua_State* L, const uint8_t* tag, uint8_t length, const char* one, const char* two, const char* text) {
    // Two bytes are enough for field numbers up to 2047; field 16 as a varint has the tag 128, 1.
    // A one-byte tag leaves the second key unset, which the encoder tests for.
    if (length <= 2) {
        lua_pushinteger(L, tag[0]);
        lua_setfield(L, -2, one);
        if (length == 2) {
            lua_pushinteger(L, tag[1]);
            lua_setfield(L, -2, two);
        }
        return;
    }
    lua_pushlstring(L, reinterpret_cast<const char*>(tag), length);
    lua_setfield(L, -2, text);
}

void SetFlag(lua_State* L, bool on, const char* name) {
    // A flag that is off is left out, since a missing key reads as nil and so as false in Lua.
    if (!on) return;
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, name);
}

void SetErrorPrefix(lua_State* L, const std::string& prefix) {
    lua_pushlstring(L, prefix.data(), prefix.size());
    lua_setfield(L, -2, "err");
}

std::string FieldPrefix(const PbType& type, const PbField& f) {
    // Drops the first character of fullName, as the plan keys do, so errors show the name scripts
    // use. The name must not be empty, or substr throws.
    return "pb.encode: field '" + type.fullName.substr(1) + "." + f.name + "': ";
}

void PushField(lua_State* L, const PbType& t, const PbField& f) {
    lua_createtable(L, 0, 12);
    lua_pushlstring(L, f.name.data(), f.name.size());
    lua_setfield(L, -2, "name");
    lua_pushinteger(L, static_cast<int>(f.type));
    lua_setfield(L, -2, "kind");
    SetTag(L, f.tag, f.tagLength, "t1", "t2", "tx");
    // A packed field has a separate tag because its elements are written together in one
    // length-prefixed block.
    if (f.packed) SetTag(L, f.packedTag, f.packedTagLength, "pt1", "pt2", "ptx");
    // A map field is also repeated in the schema, but the encoder must treat it as a map, so only
    // one of the two flags is set.
    SetFlag(L, f.repeated && !f.map, "rep");
    SetFlag(L, f.packed, "packed");
    SetFlag(L, f.map, "map");
    SetFlag(L, f.implicitPresence, "implicit");
    SetErrorPrefix(L, FieldPrefix(t, f));
}

} // namespace

// Leaves the table of plans on top of the stack.
void PushPlans(lua_State* L, const PbSchema& schema) {
    lua_createtable(L, 0, static_cast<int>(schema.Types().size()));
    const int plans = lua_gettop(L);
    // Pass one: a plan per type and the enums' tables, kept in a staging array.
    std::unordered_map<const PbType*, int> planSlot;
    std::unordered_map<const PbEnum*, int> enumSlot; // name -> number
    lua_newtable(L);
    const int staging = lua_gettop(L);
    // Types and enums share this counter, so their slots in the staging array never collide.
    int slot = 0;
    for (const PbType& t : schema.Types()) {
        lua_createtable(L, 0, 1);
        // The same table is stored under its name and in its slot, so fields added through the
        // slot later show up in the named plan.
        lua_pushvalue(L, -1);
        lua_setfield(L, plans, t.fullName.c_str() + 1);
        lua_rawseti(L, staging, ++slot);
        planSlot.emplace(&t, slot);
    }
    for (const PbEnum& e : schema.Enums()) {
        lua_createtable(L, 0, static_cast<int>(e.values.size()));
        for (const PbEnumValue& v : e.values) {
            lua_pushinteger(L, v.number);
            lua_setfield(L, -2, v.name.c_str());
        }
        lua_rawseti(L, staging, ++slot);
        enumSlot.emplace(&e, slot);
    }
    // Pass two: the fields.
    for (const PbType& t : schema.Types()) {
        lua_rawgeti(L, staging, planSlot.at(&t));
        lua_createtable(L, static_cast<int>(t.fields.size()), 0);
        int i = 0;
        for (const PbField& f : t.fields) {
            PushField(L, t, f);
            // Without a message type the key stays unset, and the encoder raises an error if a
            // value needs it.
            if (f.message) {
                lua_rawgeti(L, staging, planSlot.at(f.message));
                lua_setfield(L, -2, "sub");
            }
            if (f.enumType) {
                lua_rawgeti(L, staging, enumSlot.at(f.enumType));
                lua_setfield(L, -2, "enum");
                lua_pushstring(L, f.enumType->fullName.c_str() + 1);
                lua_setfield(L, -2, "etype");
            }
            lua_rawseti(L, -2, ++i);
        }
        lua_setfield(L, -2, "fields");
        lua_settop(L, staging);
    }
    // A map entry's key and value are reported as parts of the map field.
    for (const PbType& t : schema.Types()) {
        for (const PbField& f : t.fields) {
            // Must come after the fields exist, since it replaces the prefix PushField gave them.
            // For a map field tags in pkg.M the key's prefix becomes "pb.encode: field
            // 'pkg.M.tags': map key: ".
            if (!f.map || !f.message) continue;
            lua_rawgeti(L, staging, planSlot.at(f.message));
            lua_getfield(L, -1, "fields");
            for (int k = 1; k <= 2; ++k) {
                lua_rawgeti(L, -1, k);
                // Skips the key or value if the entry type has no field at that position.
                if (lua_istable(L, -1)) SetErrorPrefix(L, FieldPrefix(t, f) + (k == 1 ? "map key: " : "map value: "));
                lua_pop(L, 1);
            }
            lua_settop(L, staging);
        }
    }
    // The plans refer to each other and to the enum tables directly, so they outlive the staging
    // array.
    lua_settop(L, plans);
}

} // namespace lua::modules::pb
