/*
 * Decodes protobuf wire data into Lua tables, guided by PbType descriptors. Decode runs Message,
 * which reads tag after tag, looks the field up and passes its payload to PushValue, Packed,
 * MapEntry or MergeMessage; nested messages come back to Message one level deeper, and fields it
 * cannot use go to Skip. The cursor p is shared by reference and moves past what each helper
 * consumes. On success helpers leave the stack balanced apart from the value they are meant to
 * push; on failure they return false at once, and Decode restores the stack.
 */
#include "platform/lua/modules/PbDecoder.h"

#include <algorithm>

#include <lua.hpp>

#include "platform/lua/modules/PbWire.h"

namespace lua::modules::pb {

namespace {

// As deep as libprotobuf's default recursion limit.
constexpr int kMaxDepth = 100;

// A packable field is accepted both as single elements and as one length-delimited run, whichever
// way it was declared. Any other mismatch makes the caller skip the field as if it were unknown.
bool WireAccepted(const PbField& f, uint32_t wire) {
    return wire == f.wireType || (f.packable && wire == kLengthDelimited);
}

} // namespace

// Keeps the first message only, so the innermost cause survives, and returns false so that callers
// can write "return Fail(...)".
bool PbDecoder::Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    return false;
}

// table must be an absolute index, since it is used after other values are pushed. It may already
// hold fields: it is passed as not fresh, so the data merges into it. After a failure it can hold
// the fields decoded up to that point.
bool PbDecoder::Decode(const PbType& type, const uint8_t* data, size_t size, int table) {
    error_.clear();
    int top = lua_gettop(L_);
    bool ok = Message(type, data, data + size, table, false, 0);
    lua_settop(L_, top);
    return ok;
}

bool PbDecoder::ReadLength(const uint8_t*& p, const uint8_t* end, size_t& length) {
    uint64_t n;
    if (!wire::ReadVarint(p, end, n)) return Fail("truncated length");
    // Compares with the bytes left instead of computing p + n, which could overflow for a huge n.
    // With 3 bytes left, a length of 5 fails here.
    if (n > static_cast<uint64_t>(end - p)) return Fail("length-delimited field runs past the end");
    length = static_cast<size_t>(n);
    return true;
}

// Estimates how many elements a new array or map will get, so its table can be sized once. p is a
// copy, so the caller's cursor stays put. Bad input just ends the count; the real parse reports
// it.
size_t PbDecoder::CountAhead(const PbField& f, uint32_t wireType, const uint8_t* p, const uint8_t* end) {
    if (f.packable && wireType == kLengthDelimited) {
        uint64_t n;
        if (!wire::ReadVarint(p, end, n) || n > static_cast<uint64_t>(end - p)) return 0;
        if (f.wireType == kFixed32) return static_cast<size_t>(n / 4);
        if (f.wireType == kFixed64) return static_cast<size_t>(n / 8);
        size_t count = 0;
        // Each varint ends with the one byte whose high bit is clear, so counting those counts
        // values: 01 96 01 holds two, 1 and 150.
        for (const uint8_t* q = p; q < p + n; ++q) count += *q < 0x80;
        return count;
    }
    // Count the field's tags in the rest of this message, skipping over values.
    size_t count = 1;
    uint64_t tag = 0;
    for (;;) {
        if (!SkipQuietly(wireType, p, end) || p >= end) return count;
        if (!wire::ReadVarint(p, end, tag)) return count;
        wireType = static_cast<uint32_t>(tag & 7);
        if ((tag >> 3) == static_cast<uint64_t>(f.number)) ++count;
    }
}

// The look-ahead's counterpart of Skip: it records no error, and it returns false for groups,
// which simply ends the count early.
bool PbDecoder::SkipQuietly(uint32_t wireType, const uint8_t*& p, const uint8_t* end) {
    uint64_t v;
    switch (wireType) {
    case kVarint: return wire::ReadVarint(p, end, v);
    case kFixed64:
        if (end - p < 8) return false;
        p += 8;
        return true;
    case kFixed32:
        if (end - p < 4) return false;
        p += 4;
        return true;
    case kLengthDelimited:
        if (!wire::ReadVarint(p, end, v) || v > static_cast<uint64_t>(end - p)) return false;
        p += v;
        return true;
    default: return false;
    }
}

// Reads fields from p to end into the table at the absolute index table. fresh says the table was
// just created and is empty, which allows the seen bits to replace table lookups.
bool PbDecoder::Message(const PbType& type, const uint8_t* p, const uint8_t* end, int table, bool fresh, int depth) {
    if (depth > kMaxDepth) return Fail("message nesting too deep");
    // A level needs a few slots; make room for the next eight at once.
    if ((depth & 7) == 0 && !lua_checkstack(L_, 64)) return Fail("out of Lua stack space");
    // Every field leaves the stack as it found it; the top is only read once a
    // repeated field needs a slot above it.
    int base = -1;
    // The array of the repeated field seen last sits at base + 1, so a run of
    // elements does not look the array up again for each one.
    const PbField* cached = nullptr;
    int count = 0;
    // Fields met so far (first 64): in a table made here, an unseen field is absent.
    uint64_t seen = 0;
    while (p < end) {
        uint64_t tag;
        if (!wire::ReadVarint(p, end, tag)) return Fail("truncated tag");
        uint32_t wireType = static_cast<uint32_t>(tag & 7);
        uint64_t number = tag >> 3;
        // 536870911 is 2^29 - 1, the largest field number protobuf allows.
        if (number == 0 || number > 536870911) return Fail("invalid field number");
        const PbField* f = type.Find(static_cast<uint32_t>(number));
        // Unknown fields, unexpected wire types, messages without a resolved type and groups are
        // stepped over, not treated as errors.
        if (!f || !WireAccepted(*f, wireType) || (f->type == FieldType::Message && !f->message) ||
            f->type == FieldType::Group) {
            if (!Skip(wireType, static_cast<uint32_t>(number), p, end, depth)) return false;
            continue;
        }
        size_t index = static_cast<size_t>(f - type.fields.data());
        // A field at index 3 gets bit 8. From index 64 on the bit is 0, so absent stays false and
        // the table itself is asked.
        uint64_t bit = index < 64 ? uint64_t{1} << index : 0;
        bool absent = fresh && bit && !(seen & bit);
        seen |= bit;
        if (f->repeated) {
            if (f != cached) {
                // The first repeated field fixes base; a later switch to another one drops the
                // previous array, so the current one is again at base + 1.
                if (base < 0) base = lua_gettop(L_);
                else lua_settop(L_, base);
                if (!absent) {
                    // lua_rawget replaces the name with the value stored under it, which lands
                    // exactly in slot base + 1.
                    lua_rawgeti(L_, names_, f->nameIndex);
                    lua_rawget(L_, table);
                }
                if (absent || lua_type(L_, -1) != LUA_TTABLE) {
                    if (!absent) lua_pop(L_, 1);
                    // The cap limits how much is allocated up front on the word of the input. It
                    // does not limit the element count, as the table can still grow.
                    int n = static_cast<int>(std::min<size_t>(CountAhead(*f, wireType, p, end), 1u << 24));
                    if (f->map) lua_createtable(L_, 0, n);
                    else lua_createtable(L_, n, 0);
                    // The array goes into the message table before it is filled, while a second
                    // reference stays at base + 1 for the elements that follow.
                    lua_rawgeti(L_, names_, f->nameIndex);
                    lua_pushvalue(L_, -2);
                    lua_rawset(L_, table);
                }
                cached = f;
                // Elements are appended after those already present, as when a field's run is
                // interrupted by other fields or the table came filled.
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
            if (!MergeMessage(*f, p, end, table, absent, depth)) return false;
        } else {
            // The name is pushed before the value because lua_rawset expects the key below the
            // value. A repeated occurrence of a singular scalar overwrites the earlier one.
            lua_rawgeti(L_, names_, f->nameIndex);
            if (!PushValue(*f, p, end, depth)) return false;
            lua_rawset(L_, table);
        }
        if (f->oneof >= 0) {
            // The last member of a oneof on the wire wins; drop the others.
            for (int m : type.oneofs[static_cast<size_t>(f->oneof)].members) {
                const PbField& other = type.fields[static_cast<size_t>(m)];
                if (&other == f) continue;
                // Storing nil removes the entry. If a and then b of one oneof arrive, only b
                // remains; the seen bit of a stays set, so a later a is looked up, found missing
                // and created anew.
                lua_rawgeti(L_, names_, other.nameIndex);
                lua_pushnil(L_);
                lua_rawset(L_, table);
            }
        }
    }
    // The cached array is dropped before defaults are filled, which leaves the stack as it was on
    // entry.
    if (base >= 0) lua_settop(L_, base);
    if (options_.FillsDefaults(type)) FillDefaults(type, table, fresh ? seen : 0, fresh);
    return true;
}

// Decodes a singular message field. The stack holds the field name with the sub-table above it,
// either the one already stored or a new one.
bool PbDecoder::MergeMessage(const PbField& f, const uint8_t*& p, const uint8_t* end, int table, bool absent,
                             int depth) {
    size_t length;
    if (!ReadLength(p, end, length)) return false;
    lua_rawgeti(L_, names_, f.nameIndex);
    // A repeated occurrence of a singular message merges into the first.
    bool fresh = absent;
    if (!absent) {
        lua_pushvalue(L_, -1);
        lua_rawget(L_, table);
        fresh = lua_type(L_, -1) != LUA_TTABLE;
        // Drops the nil or other non-table value, leaving the name on top for the new table.
        if (fresh) lua_pop(L_, 1);
    }
    if (fresh) lua_createtable(L_, 0, static_cast<int>(std::min<size_t>(f.message->fields.size(), 32)));
    if (!Message(*f.message, p, p + length, lua_gettop(L_), fresh, depth + 1)) return false;
    p += length;
    // A new sub-table is attached only after it decoded fully. An existing one was filled in
    // place, so it and the name are just popped.
    if (fresh) lua_rawset(L_, table);
    else lua_pop(L_, 2);
    return true;
}

// Pushes exactly one Lua value on success. A break out of the switch means ReadVarint failed and
// leads to the message at the end.
bool PbDecoder::PushValue(const PbField& f, const uint8_t*& p, const uint8_t* end, int depth) {
    uint64_t v;
    switch (f.type) {
    case FieldType::Int32:
        if (!wire::ReadVarint(p, end, v)) break;
        // Negative int32 values travel sign-extended to 64 bits; the cast keeps the low 32, so ten
        // bytes of all ones payload give -1.
        lua_pushnumber(L_, static_cast<int32_t>(v));
        return true;
    case FieldType::Uint32:
        if (!wire::ReadVarint(p, end, v)) break;
        lua_pushnumber(L_, static_cast<uint32_t>(v));
        return true;
    case FieldType::Sint32:
        if (!wire::ReadVarint(p, end, v)) break;
        // ZigZag maps small magnitudes of either sign to small varints: 1 stands for -1, 2 for 1,
        // 3 for -2.
        lua_pushnumber(L_, wire::ZigZagDecode32(static_cast<uint32_t>(v)));
        return true;
    case FieldType::Int64:
        if (!wire::ReadVarint(p, end, v)) break;
        // A Lua number is exact only up to 2^53, so 64-bit values go through helpers that take the
        // int64 option.
        PushInt64(L_, static_cast<int64_t>(v), options_.int64);
        return true;
    case FieldType::Uint64:
        if (!wire::ReadVarint(p, end, v)) break;
        PushUint64(L_, v, options_.int64);
        return true;
    case FieldType::Sint64:
        if (!wire::ReadVarint(p, end, v)) break;
        PushInt64(L_, wire::ZigZagDecode64(v), options_.int64);
        return true;
    case FieldType::Bool:
        if (!wire::ReadVarint(p, end, v)) break;
        lua_pushboolean(L_, v != 0);
        return true;
    case FieldType::Enum:
        if (!wire::ReadVarint(p, end, v)) break;
        PushEnum(f.enumType, static_cast<int32_t>(v));
        return true;
    case FieldType::Fixed32:
    case FieldType::Sfixed32:
    case FieldType::Float: {
        if (end - p < 4) return Fail("truncated fixed32");
        uint32_t bits = wire::Fixed32(p);
        p += 4;
        if (f.type == FieldType::Float) {
            float x;
            // memcpy reinterprets the bits without breaking aliasing rules. For the integer types
            // below, bits of 0xFFFFFFFF give 4294967295 as Fixed32 and -1 as Sfixed32.
            std::memcpy(&x, &bits, 4);
            lua_pushnumber(L_, x);
        } else if (f.type == FieldType::Fixed32) {
            lua_pushnumber(L_, bits);
        } else {
            lua_pushnumber(L_, static_cast<int32_t>(bits));
        }
        return true;
    }
    case FieldType::Fixed64:
    case FieldType::Sfixed64:
    case FieldType::Double: {
        if (end - p < 8) return Fail("truncated fixed64");
        uint64_t bits = wire::Fixed64(p);
        p += 8;
        if (f.type == FieldType::Double) {
            double x;
            std::memcpy(&x, &bits, 8);
            lua_pushnumber(L_, x);
        } else if (f.type == FieldType::Fixed64) {
            PushUint64(L_, bits, options_.int64);
        } else {
            PushInt64(L_, static_cast<int64_t>(bits), options_.int64);
        }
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
        // Reached for elements of repeated fields: each gets a new table and never merges with an
        // earlier one. f.message must not be null, which Message checks before it calls.
        lua_createtable(L_, 0, static_cast<int>(std::min<size_t>(f.message->fields.size(), 32)));
        if (!Message(*f.message, p, p + length, lua_gettop(L_), true, depth + 1)) return false;
        p += length;
        return true;
    }
    case FieldType::Group: return Fail("unsupported field type");
    }
    return Fail("truncated varint");
}

// Appends the elements of one packed run; count is shared with Message, so several runs of the
// same field continue the same array. An empty run adds nothing.
bool PbDecoder::Packed(const PbField& f, const uint8_t*& p, const uint8_t* end, int array, int& count) {
    size_t length;
    if (!ReadLength(p, end, length)) return false;
    const uint8_t* stop = p + length;
    while (p < stop) {
        // Bounded by stop, not end, so a truncated last element fails instead of reading into the
        // next field. Depth matters only for message elements, hence 0.
        if (!PushValue(f, p, stop, 0)) return false;
        lua_rawseti(L_, array, ++count);
    }
    return true;
}

// Decodes one map entry, a small message with the key as field 1 and the value as field 2, and
// stores it in map. A later entry with the same key replaces the earlier one.
bool PbDecoder::MapEntry(const PbField& f, const uint8_t*& p, const uint8_t* end, int map, int depth) {
    size_t length;
    if (!ReadLength(p, end, length)) return false;
    const uint8_t* q = p;
    const uint8_t* stop = p + length;
    // The caller's cursor moves past the entry at once; q walks through its content.
    p = stop;
    const PbType& entry = *f.message;
    const PbField* keyField = entry.Find(1);
    const PbField* valueField = entry.Find(2);
    if (!keyField || !valueField) return Fail("malformed map entry type");
    // Two fixed slots, key below value, let the fields arrive in either order. Repeated scalars
    // overwrite their slot, so the last one wins.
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
            // A message value that occurs twice within one entry merges into the table already in
            // its slot.
            bool fresh = lua_type(L_, value) != LUA_TTABLE;
            if (fresh) {
                lua_newtable(L_);
                lua_replace(L_, value);
            }
            if (!Message(*g->message, q, q + n, value, fresh, depth + 1)) return false;
            q += n;
            continue;
        }
        if (!PushValue(*g, q, stop, depth)) return false;
        lua_replace(L_, g == keyField ? key : value);
    }
    // A key left out on the wire means its default, such as 0 or an empty string. It must be
    // filled in, because lua_rawset raises an error on a nil key.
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

// Steps over a field that is not decoded, reporting malformed data through Fail. number is needed
// only to match the end of a group.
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
        // Groups can nest, so the recursion is bounded by the same limit as messages.
        if (depth > kMaxDepth) return Fail("message nesting too deep");
        while (p < end) {
            uint64_t tag;
            if (!wire::ReadVarint(p, end, tag)) return Fail("truncated tag");
            uint32_t w = static_cast<uint32_t>(tag & 7);
            // The end tag must carry the number of its start tag: 0B opens a group for field 1 and
            // 0C closes it. Nested groups are consumed by the recursive call, so an end tag seen
            // here belongs to this level.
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

// A number the enum does not list is pushed as a number even when names are asked for, so the
// value is not lost.
void PbDecoder::PushEnum(const PbEnum* e, int32_t v) {
    if (options_.enumAsName && e) {
        if (const PbEnumValue* value = e->FindByNumber(v)) {
            lua_rawgeti(L_, names_, value->nameIndex);
            return;
        }
    }
    lua_pushnumber(L_, v);
}

// Pushes exactly one value, nil for messages and groups, which have no scalar default.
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

// Adds the default of each field in defaultFields that the table lacks. It runs after all fields
// are read, so it never hides a value from the wire.
void PbDecoder::FillDefaults(const PbType& type, int table, uint64_t seen, bool fresh) {
    for (int i : type.defaultFields) {
        const PbField& f = type.fields[static_cast<size_t>(i)];
        // i is the same position in type.fields that Message used for its seen bits, so a set bit
        // means the field was met. For a table that was already there, or from index 64 on, the
        // table is checked instead.
        if (fresh && i < 64) {
            if (seen & (uint64_t{1} << i)) continue;
        } else {
            lua_rawgeti(L_, names_, f.nameIndex);
            lua_rawget(L_, table);
            // Only nil counts as absent; a stored false or 0 is kept.
            bool absent = lua_isnil(L_, -1);
            lua_pop(L_, 1);
            if (!absent) continue;
        }
        lua_rawgeti(L_, names_, f.nameIndex);
        PushDefault(f);
        lua_rawset(L_, table);
    }
}

} // namespace lua::modules::pb
