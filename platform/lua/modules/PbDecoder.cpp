#include "platform/lua/modules/PbDecoder.h"

#include <lua.hpp>

#include "platform/lua/modules/PbWire.h"

namespace lua::modules::pb {

namespace {

// As deep as libprotobuf's default recursion limit.
constexpr int kMaxDepth = 100;

bool WireAccepted(const PbField& f, uint32_t wire) {
    return wire == f.wireType || (f.packable && wire == kLengthDelimited);
}

} // namespace

bool PbDecoder::Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    return false;
}

bool PbDecoder::Decode(const PbType& type, const uint8_t* data, size_t size, int table) {
    error_.clear();
    int top = lua_gettop(L_);
    bool ok = Message(type, data, data + size, table, 0);
    lua_settop(L_, top);
    return ok;
}

bool PbDecoder::ReadLength(const uint8_t*& p, const uint8_t* end, size_t& length) {
    uint64_t n;
    if (!wire::ReadVarint(p, end, n)) return Fail("truncated length");
    if (n > static_cast<uint64_t>(end - p)) return Fail("length-delimited field runs past the end");
    length = static_cast<size_t>(n);
    return true;
}

bool PbDecoder::Message(const PbType& type, const uint8_t* p, const uint8_t* end, int table, int depth) {
    if (depth > kMaxDepth) return Fail("message nesting too deep");
    if (!lua_checkstack(L_, 8)) return Fail("out of Lua stack space");
    const int base = lua_gettop(L_);
    // The array of the repeated field seen last sits at base + 1, so a run of
    // elements does not look the array up again for each one.
    const PbField* cached = nullptr;
    int count = 0;
    while (p < end) {
        uint64_t tag;
        if (!wire::ReadVarint(p, end, tag)) return Fail("truncated tag");
        uint32_t wireType = static_cast<uint32_t>(tag & 7);
        uint64_t number = tag >> 3;
        if (number == 0 || number > 536870911) return Fail("invalid field number");
        const PbField* f = type.Find(static_cast<uint32_t>(number));
        if (!f || !WireAccepted(*f, wireType) || (f->type == FieldType::Message && !f->message) ||
            f->type == FieldType::Group) {
            if (!Skip(wireType, static_cast<uint32_t>(number), p, end, depth)) return false;
            continue;
        }
        if (f->repeated) {
            if (f != cached) {
                lua_settop(L_, base);
                lua_rawgeti(L_, names_, f->nameIndex);
                lua_rawget(L_, table);
                if (lua_type(L_, -1) != LUA_TTABLE) {
                    lua_pop(L_, 1);
                    lua_newtable(L_);
                    lua_rawgeti(L_, names_, f->nameIndex);
                    lua_pushvalue(L_, -2);
                    lua_rawset(L_, table);
                }
                cached = f;
                count = f->map ? 0 : static_cast<int>(lua_objlen(L_, base + 1));
            }
            if (f->map) {
                if (!MapEntry(*f, p, end, base + 1, depth)) return false;
            } else if (wireType == kLengthDelimited && f->packable) {
                if (!Packed(*f, p, end, base + 1, count)) return false;
            } else {
                if (!PushValue(*f, p, end, depth)) return false;
                lua_rawseti(L_, base + 1, ++count);
            }
            continue;
        }
        if (f->type == FieldType::Message) {
            if (!MergeMessage(*f, p, end, table, depth)) return false;
        } else {
            lua_rawgeti(L_, names_, f->nameIndex);
            if (!PushValue(*f, p, end, depth)) return false;
            lua_rawset(L_, table);
        }
        if (f->oneof >= 0) {
            // The last member of a oneof on the wire wins; drop the others.
            for (int m : type.oneofs[static_cast<size_t>(f->oneof)].members) {
                const PbField& other = type.fields[static_cast<size_t>(m)];
                if (&other == f) continue;
                lua_rawgeti(L_, names_, other.nameIndex);
                lua_pushnil(L_);
                lua_rawset(L_, table);
            }
        }
    }
    lua_settop(L_, base);
    if (options_.FillsDefaults(type)) FillDefaults(type, table);
    return true;
}

bool PbDecoder::MergeMessage(const PbField& f, const uint8_t*& p, const uint8_t* end, int table, int depth) {
    size_t length;
    if (!ReadLength(p, end, length)) return false;
    // A repeated occurrence of a singular message merges into the first.
    lua_rawgeti(L_, names_, f.nameIndex);
    lua_pushvalue(L_, -1);
    lua_rawget(L_, table);
    bool fresh = lua_type(L_, -1) != LUA_TTABLE;
    if (fresh) {
        lua_pop(L_, 1);
        lua_createtable(L_, 0, static_cast<int>(f.message->fields.size() < 32 ? f.message->fields.size() : 32));
    }
    if (!Message(*f.message, p, p + length, lua_gettop(L_), depth + 1)) return false;
    p += length;
    if (fresh) lua_rawset(L_, table);
    else lua_pop(L_, 2);
    return true;
}

bool PbDecoder::PushValue(const PbField& f, const uint8_t*& p, const uint8_t* end, int depth) {
    uint64_t v = 0;
    switch (f.type) {
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Uint32:
    case FieldType::Uint64:
    case FieldType::Sint32:
    case FieldType::Sint64:
    case FieldType::Bool:
    case FieldType::Enum:
        if (!wire::ReadVarint(p, end, v)) return Fail("truncated varint");
        break;
    case FieldType::Fixed32:
    case FieldType::Sfixed32:
    case FieldType::Float:
        if (end - p < 4) return Fail("truncated fixed32");
        v = wire::Fixed32(p);
        p += 4;
        break;
    case FieldType::Fixed64:
    case FieldType::Sfixed64:
    case FieldType::Double:
        if (end - p < 8) return Fail("truncated fixed64");
        v = wire::Fixed64(p);
        p += 8;
        break;
    default: break;
    }
    switch (f.type) {
    case FieldType::Int32: lua_pushnumber(L_, static_cast<int32_t>(v)); return true;
    case FieldType::Uint32:
    case FieldType::Fixed32: lua_pushnumber(L_, static_cast<uint32_t>(v)); return true;
    case FieldType::Sint32: lua_pushnumber(L_, wire::ZigZagDecode32(static_cast<uint32_t>(v))); return true;
    case FieldType::Sfixed32: lua_pushnumber(L_, static_cast<int32_t>(static_cast<uint32_t>(v))); return true;
    case FieldType::Int64:
    case FieldType::Sfixed64: PushInt64(L_, static_cast<int64_t>(v), options_.int64); return true;
    case FieldType::Uint64:
    case FieldType::Fixed64: PushUint64(L_, v, options_.int64); return true;
    case FieldType::Sint64: PushInt64(L_, wire::ZigZagDecode64(v), options_.int64); return true;
    case FieldType::Bool: lua_pushboolean(L_, v != 0); return true;
    case FieldType::Enum: PushEnum(f.enumType, static_cast<int32_t>(v)); return true;
    case FieldType::Float: {
        float x;
        uint32_t bits = static_cast<uint32_t>(v);
        std::memcpy(&x, &bits, 4);
        lua_pushnumber(L_, x);
        return true;
    }
    case FieldType::Double: {
        double x;
        std::memcpy(&x, &v, 8);
        lua_pushnumber(L_, x);
        return true;
    }
    case FieldType::String:
    case FieldType::Bytes: {
        size_t length;
        if (!ReadLength(p, end, length)) return false;
        lua_pushlstring(L_, reinterpret_cast<const char*>(p), length);
        p += length;
        return true;
    }
    case FieldType::Message: {
        size_t length;
        if (!ReadLength(p, end, length)) return false;
        lua_createtable(L_, 0, static_cast<int>(f.message->fields.size() < 32 ? f.message->fields.size() : 32));
        if (!Message(*f.message, p, p + length, lua_gettop(L_), depth + 1)) return false;
        p += length;
        return true;
    }
    case FieldType::Group: break;
    }
    return Fail("unsupported field type");
}

bool PbDecoder::Packed(const PbField& f, const uint8_t*& p, const uint8_t* end, int array, int& count) {
    size_t length;
    if (!ReadLength(p, end, length)) return false;
    const uint8_t* stop = p + length;
    while (p < stop) {
        if (!PushValue(f, p, stop, 0)) return false;
        lua_rawseti(L_, array, ++count);
    }
    return true;
}

bool PbDecoder::MapEntry(const PbField& f, const uint8_t*& p, const uint8_t* end, int map, int depth) {
    size_t length;
    if (!ReadLength(p, end, length)) return false;
    const uint8_t* q = p;
    const uint8_t* stop = p + length;
    p = stop;
    const PbType& entry = *f.message;
    const PbField* keyField = entry.Find(1);
    const PbField* valueField = entry.Find(2);
    if (!keyField || !valueField) return Fail("malformed map entry type");
    lua_pushnil(L_);
    lua_pushnil(L_);
    const int key = lua_gettop(L_) - 1;
    const int value = key + 1;
    while (q < stop) {
        uint64_t tag;
        if (!wire::ReadVarint(q, stop, tag)) return Fail("truncated tag");
        uint32_t wireType = static_cast<uint32_t>(tag & 7);
        uint64_t number = tag >> 3;
        const PbField* g = number == 1 ? keyField : number == 2 ? valueField : nullptr;
        if (!g || !WireAccepted(*g, wireType) || g->type == FieldType::Group ||
            (g->type == FieldType::Message && !g->message)) {
            if (!Skip(wireType, static_cast<uint32_t>(number), q, stop, depth)) return false;
            continue;
        }
        if (g->type == FieldType::Message) {
            size_t n;
            if (!ReadLength(q, stop, n)) return false;
            if (lua_type(L_, value) != LUA_TTABLE) {
                lua_newtable(L_);
                lua_replace(L_, value);
            }
            if (!Message(*g->message, q, q + n, value, depth + 1)) return false;
            q += n;
            continue;
        }
        if (!PushValue(*g, q, stop, depth)) return false;
        lua_replace(L_, g == keyField ? key : value);
    }
    if (lua_isnil(L_, key)) {
        PushDefault(*keyField);
        lua_replace(L_, key);
    }
    if (lua_isnil(L_, value)) {
        if (valueField->type == FieldType::Message) lua_newtable(L_);
        else PushDefault(*valueField);
        lua_replace(L_, value);
    }
    lua_rawset(L_, map);
    return true;
}

bool PbDecoder::Skip(uint32_t wireType, uint32_t number, const uint8_t*& p, const uint8_t* end, int depth) {
    switch (wireType) {
    case kVarint: {
        uint64_t v;
        if (!wire::ReadVarint(p, end, v)) return Fail("truncated varint");
        return true;
    }
    case kFixed64:
        if (end - p < 8) return Fail("truncated fixed64");
        p += 8;
        return true;
    case kFixed32:
        if (end - p < 4) return Fail("truncated fixed32");
        p += 4;
        return true;
    case kLengthDelimited: {
        size_t length;
        if (!ReadLength(p, end, length)) return false;
        p += length;
        return true;
    }
    case kStartGroup: {
        if (depth > kMaxDepth) return Fail("message nesting too deep");
        while (p < end) {
            uint64_t tag;
            if (!wire::ReadVarint(p, end, tag)) return Fail("truncated tag");
            uint32_t w = static_cast<uint32_t>(tag & 7);
            if (w == kEndGroup) {
                if ((tag >> 3) != number) return Fail("mismatched end of group");
                return true;
            }
            if (!Skip(w, static_cast<uint32_t>(tag >> 3), p, end, depth + 1)) return false;
        }
        return Fail("unterminated group");
    }
    case kEndGroup: return Fail("unexpected end of group");
    default: return Fail("invalid wire type " + std::to_string(wireType));
    }
}

void PbDecoder::PushEnum(const PbEnum* e, int32_t v) {
    if (options_.enumAsName && e) {
        if (const PbEnumValue* value = e->FindByNumber(v)) {
            lua_rawgeti(L_, names_, value->nameIndex);
            return;
        }
    }
    lua_pushnumber(L_, v);
}

void PbDecoder::PushDefault(const PbField& f) {
    switch (f.type) {
    case FieldType::Double:
    case FieldType::Float: lua_pushnumber(L_, f.defaultDouble); return;
    case FieldType::Int32:
    case FieldType::Sint32:
    case FieldType::Sfixed32: lua_pushnumber(L_, static_cast<double>(f.defaultInt)); return;
    case FieldType::Int64:
    case FieldType::Sint64:
    case FieldType::Sfixed64: PushInt64(L_, f.defaultInt, options_.int64); return;
    case FieldType::Uint32:
    case FieldType::Fixed32: lua_pushnumber(L_, static_cast<double>(f.defaultUint)); return;
    case FieldType::Uint64:
    case FieldType::Fixed64: PushUint64(L_, f.defaultUint, options_.int64); return;
    case FieldType::Bool: lua_pushboolean(L_, f.defaultBool); return;
    case FieldType::String:
    case FieldType::Bytes: lua_pushlstring(L_, f.defaultString.data(), f.defaultString.size()); return;
    case FieldType::Enum: PushEnum(f.enumType, f.defaultEnum); return;
    default: lua_pushnil(L_); return;
    }
}

void PbDecoder::FillDefaults(const PbType& type, int table) {
    for (int i : type.defaultFields) {
        const PbField& f = type.fields[static_cast<size_t>(i)];
        lua_rawgeti(L_, names_, f.nameIndex);
        lua_rawget(L_, table);
        bool absent = lua_isnil(L_, -1);
        lua_pop(L_, 1);
        if (!absent) continue;
        lua_rawgeti(L_, names_, f.nameIndex);
        PushDefault(f);
        lua_rawset(L_, table);
    }
}

} // namespace lua::modules::pb
