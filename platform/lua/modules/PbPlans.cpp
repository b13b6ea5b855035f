#include "platform/lua/modules/PbPlans.h"

#include <string>
#include <unordered_map>

#include <lua.hpp>

#include "platform/lua/modules/PbInt64.h"
#include "platform/lua/modules/PbSchema.h"

namespace lua::modules::pb {

namespace {

// Sets the tag fields: up to two bytes as numbers, longer tags as a string.
void SetTag(lua_State* L, const uint8_t* tag, uint8_t length, const char* one, const char* two, const char* text) {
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
    if (!on) return;
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, name);
}

void SetErrorPrefix(lua_State* L, const std::string& prefix) {
    lua_pushlstring(L, prefix.data(), prefix.size());
    lua_setfield(L, -2, "err");
}

std::string FieldPrefix(const PbType& type, const PbField& f) {
    return "pb.encode: field '" + type.fullName.substr(1) + "." + f.name + "': ";
}

// Pushes f's default value in the given 64-bit mode, enums by name.
void PushDefault(lua_State* L, const PbField& f, Int64Mode mode) {
    switch (f.type) {
    case FieldType::Double:
    case FieldType::Float: lua_pushnumber(L, f.defaultDouble); return;
    case FieldType::Int32:
    case FieldType::Sint32:
    case FieldType::Sfixed32: lua_pushnumber(L, static_cast<double>(f.defaultInt)); return;
    case FieldType::Int64:
    case FieldType::Sint64:
    case FieldType::Sfixed64: PushInt64(L, f.defaultInt, mode); return;
    case FieldType::Uint32:
    case FieldType::Fixed32: lua_pushnumber(L, static_cast<double>(f.defaultUint)); return;
    case FieldType::Uint64:
    case FieldType::Fixed64: PushUint64(L, f.defaultUint, mode); return;
    case FieldType::Bool: lua_pushboolean(L, f.defaultBool); return;
    case FieldType::String:
    case FieldType::Bytes: lua_pushlstring(L, f.defaultString.data(), f.defaultString.size()); return;
    case FieldType::Enum:
        if (f.enumType)
            if (const PbEnumValue* v = f.enumType->FindByNumber(f.defaultEnum)) {
                lua_pushlstring(L, v->name.data(), v->name.size());
                return;
            }
        lua_pushnumber(L, f.defaultEnum);
        return;
    default: lua_pushnil(L); return;
    }
}

void SetDefaults(lua_State* L, const PbField& f) {
    PushDefault(L, f, Int64Mode::Number);
    lua_setfield(L, -2, "dv");
    if (f.type == FieldType::Enum) {
        lua_pushnumber(L, f.defaultEnum);
        lua_setfield(L, -2, "dvn");
    }
    PushDefault(L, f, Int64Mode::String);
    lua_setfield(L, -2, "dvs");
}

void PushField(lua_State* L, const PbType& t, const PbField& f) {
    lua_createtable(L, 0, 16);
    lua_pushlstring(L, f.name.data(), f.name.size());
    lua_setfield(L, -2, "name");
    lua_pushinteger(L, f.number);
    lua_setfield(L, -2, "number");
    lua_pushinteger(L, static_cast<int>(f.type));
    lua_setfield(L, -2, "kind");
    lua_pushinteger(L, f.wireType);
    lua_setfield(L, -2, "wt");
    SetTag(L, f.tag, f.tagLength, "t1", "t2", "tx");
    if (f.packed) SetTag(L, f.packedTag, f.packedTagLength, "pt1", "pt2", "ptx");
    SetFlag(L, f.repeated && !f.map, "rep");
    SetFlag(L, f.packed, "packed");
    SetFlag(L, f.packable, "packable");
    SetFlag(L, f.map, "map");
    SetFlag(L, f.implicitPresence, "implicit");
    SetFlag(L, f.type == FieldType::Group || (f.type == FieldType::Message && !f.message), "skip");
    SetErrorPrefix(L, FieldPrefix(t, f));
    SetDefaults(L, f);
}

} // namespace

void PushPlans(lua_State* L, const PbSchema& schema) {
    lua_createtable(L, 0, static_cast<int>(schema.Types().size()));
    const int plans = lua_gettop(L);
    // Pass one: a plan per type and the enums' tables, kept in a staging array.
    std::unordered_map<const PbType*, int> planSlot;
    std::unordered_map<const PbEnum*, int> enumSlot; // name -> number; the next slot: number -> name
    lua_newtable(L);
    const int staging = lua_gettop(L);
    int slot = 0;
    for (const PbType& t : schema.Types()) {
        lua_createtable(L, 0, 6);
        lua_pushvalue(L, -1);
        lua_setfield(L, plans, t.fullName.c_str() + 1);
        lua_rawseti(L, staging, ++slot);
        planSlot.emplace(&t, slot);
    }
    for (const PbEnum& e : schema.Enums()) {
        lua_createtable(L, 0, static_cast<int>(e.values.size()));
        lua_createtable(L, 0, static_cast<int>(e.values.size()));
        for (const PbEnumValue& v : e.values) {
            lua_pushinteger(L, v.number);
            lua_setfield(L, -3, v.name.c_str());
            if (e.FindByNumber(v.number) == &v) { // aliases decode to the first name
                lua_pushlstring(L, v.name.data(), v.name.size());
                lua_rawseti(L, -2, v.number);
            }
        }
        lua_rawseti(L, staging, slot + 2);
        lua_rawseti(L, staging, slot + 1);
        enumSlot.emplace(&e, slot + 1);
        slot += 2;
    }
    // Pass two: the fields.
    for (const PbType& t : schema.Types()) {
        lua_rawgeti(L, staging, planSlot.at(&t));
        const int plan = lua_gettop(L);
        lua_createtable(L, static_cast<int>(t.fields.size()), 0);
        const int fields = plan + 1;
        lua_newtable(L);
        const int byNumber = plan + 2;
        lua_newtable(L);
        const int defaults = plan + 3;
        int i = 0, d = 0;
        for (const PbField& f : t.fields) {
            PushField(L, t, f);
            if (f.message) {
                lua_rawgeti(L, staging, planSlot.at(f.message));
                lua_setfield(L, -2, "sub");
            }
            if (f.enumType) {
                int e = enumSlot.at(f.enumType);
                lua_rawgeti(L, staging, e);
                lua_setfield(L, -2, "enum");
                lua_rawgeti(L, staging, e + 1);
                lua_setfield(L, -2, "names");
                lua_pushstring(L, f.enumType->fullName.c_str() + 1);
                lua_setfield(L, -2, "etype");
            }
            if (f.oneof >= 0) {
                lua_newtable(L);
                int n = 0;
                for (int m : t.oneofs[static_cast<size_t>(f.oneof)].members) {
                    const PbField& other = t.fields[static_cast<size_t>(m)];
                    if (&other == &f) continue;
                    lua_pushlstring(L, other.name.data(), other.name.size());
                    lua_rawseti(L, -2, ++n);
                }
                lua_setfield(L, -2, "others");
            }
            lua_pushvalue(L, -1);
            lua_rawseti(L, byNumber, f.number);
            if (f.fillsDefault) {
                lua_pushvalue(L, -1);
                lua_rawseti(L, defaults, ++d);
            }
            lua_rawseti(L, fields, ++i);
        }
        lua_setfield(L, plan, "defaults");
        lua_setfield(L, plan, "num");
        lua_setfield(L, plan, "fields");
        lua_pushinteger(L, static_cast<lua_Integer>(t.fields.size() < 32 ? t.fields.size() : 32));
        lua_setfield(L, plan, "nrec");
        SetFlag(L, t.proto3, "proto3");
        lua_settop(L, staging);
    }
    // A map entry's key and value are reported as parts of the map field.
    for (const PbType& t : schema.Types()) {
        for (const PbField& f : t.fields) {
            if (!f.map || !f.message) continue;
            lua_rawgeti(L, staging, planSlot.at(f.message));
            lua_getfield(L, -1, "fields");
            for (int k = 1; k <= 2; ++k) {
                lua_rawgeti(L, -1, k);
                if (lua_istable(L, -1)) SetErrorPrefix(L, FieldPrefix(t, f) + (k == 1 ? "map key: " : "map value: "));
                lua_pop(L, 1);
            }
            lua_settop(L, staging);
        }
    }
    lua_settop(L, plans);
}

} // namespace lua::modules::pb
