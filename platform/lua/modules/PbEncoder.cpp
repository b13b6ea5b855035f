/*
 * Walks a Lua table along its schema type and appends the matching protobuf wire bytes to a
 * buffer. Message fetches each field by name and passes it to Map, Repeated or Value; Value
 * converts and writes scalars and goes through Nested back into Message for submessages. Bodies
 * are written before their length is known, so OpenLength and CloseLength bracket them, innermost
 * closed first. The Lua stack and out_ are shared by the whole walk, and a PbEncodeError leaves
 * both as they stood at the throw. Tables are read raw, so metamethods do not run.
 */
#include "platform/lua/modules/PbEncoder.h"

#include <cmath>
#include <cstring>

#include <lua.hpp>

#include "platform/lua/modules/PbWire.h"

namespace lua::modules::pb {

namespace {

// Depth is 0 for the outermost message. A message held as a map value uses two levels, one for the
// entry and one for itself. Without the limit, a table that contains itself would recurse until
// the C++ stack ran out.
constexpr int kMaxDepth = 100;

// Parses "[#][-]digits" or "[#][-]0xhex" into a magnitude and sign.
bool ParseIntegerText(const char* s, size_t n, uint64_t& magnitude, bool& negative) {
    // "#-0x1F" passes as '#', sign, prefix, then digits, giving magnitude 31 and negative true. On
    // failure magnitude is left unset, so callers must test the result first.
    size_t i = 0;
    if (i < n && s[i] == '#') ++i;
    negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    unsigned base = 10;
    // A lone "0" stays decimal because a second character is needed here. "0x" passes as a prefix
    // and then fails below for having no digits.
    if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == n) return false;
    uint64_t v = 0;
    for (; i < n; ++i) {
        unsigned d;
        char c = s[i];
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        // Tests for overflow before multiplying. For 18446744073709551615 the last step has v =
        // 1844674407370955161 and d = 5, and the limit equals v, so it passes; a final 6 lowers
        // the limit by one and is refused.
        if (v > (UINT64_MAX - d) / base) return false;
        v = v * base + d;
    }
    magnitude = v;
    return true;
}

// An error about a map entry's own key or value field, reworded to name the map
// field; errors from deeper messages keep naming their own field.
std::string Detail(const PbEncodeError& e, const PbType& entry) {
    // With an entry type whose fullName is ".a.MEntry", "field 'a.MEntry.key': integer expected"
    // becomes "integer expected". A message that starts with another type's name is returned
    // whole.
    std::string what = e.what();
    std::string own = "field '" + entry.fullName.substr(1) + ".";
    size_t at = what.find("': ");
    if (what.compare(0, own.size(), own) != 0 || at == std::string::npos) return what;
    return what.substr(at + 3);
}

} // namespace

void PbEncoder::Encode(const PbType& type, int table) { Message(type, table, 0); }

// Detail recognises this exact "field '...': " form and cuts it off, so the two must change
// together.
void PbEncoder::Bad(const PbType& type, const PbField& f, const std::string& what) {
    throw PbEncodeError("field '" + type.fullName.substr(1) + "." + f.name + "': " + what);
}

void PbEncoder::Expected(const PbType& type, const PbField& f, const char* expected, int value) {
    Bad(type, f, std::string(expected) + " expected, got " + luaL_typename(L_, value));
}

void PbEncoder::Message(const PbType& type, int table, int depth) {
    if (depth > kMaxDepth)
        throw PbEncodeError("message nesting deeper than " + std::to_string(kMaxDepth) +
                            " levels (does a table contain itself?)");
    // Each field's value stays on the stack until the message is done: one
    // settop per message instead of a pop per field.
    const int base = lua_gettop(L_);
    // Reserves one slot per field plus spare ones. Map relies on the spare slots for its key,
    // value and key copy, as it makes no check of its own; Repeated and nested messages reserve
    // theirs.
    if (!lua_checkstack(L_, static_cast<int>(type.fields.size()) + 8)) throw PbEncodeError("out of Lua stack space");
    int value = base;
    for (const PbField& f : type.fields) {
        // The name is pushed, then replaced by the field's value, so each field costs exactly one
        // slot. That is why value can be counted up instead of asking for the top, and why it must
        // advance even when the field is nil.
        lua_rawgeti(L_, names_, f.nameIndex);
        lua_rawget(L_, table);
        ++value;
        int t = lua_type(L_, value);
        if (t == LUA_TNIL) continue;
        // The map test comes first, so a map field goes to Map even if it is also marked repeated.
        // Zero values are left out just for singular fields with implicitPresence.
        if (f.map) Map(type, f, value, t, depth);
        else if (f.repeated) Repeated(type, f, value, t, depth);
        else Value(type, f, value, t, depth, true, f.implicitPresence);
    }
    lua_settop(L_, base);
}

void PbEncoder::Repeated(const PbType& type, const PbField& f, int array, int t, int depth) {
    if (t != LUA_TTABLE) Expected(type, f, "table", array);
    int n = static_cast<int>(lua_objlen(L_, array));
    // An empty array writes nothing, not even a packed tag with length zero.
    if (n == 0) return;
    size_t mark = 0;
    // A packed field has one tag and one length for the whole run. For varint elements 1 and 300
    // the body is 01 AC 02 after a length of 3.
    if (f.packed) {
        out_.Append(reinterpret_cast<const char*>(f.packedTag), f.packedTagLength);
        mark = OpenLength();
    }
    // Elements pile up on the stack and are dropped in batches.
    constexpr int kBatch = 32;
    if (!lua_checkstack(L_, kBatch + 8)) throw PbEncodeError("out of Lua stack space");
    const int base = lua_gettop(L_);
    int slot = base;
    for (int i = 1; i <= n; ++i) {
        // Element 33 lands in the slot element 1 used, so a long array needs no more stack than a
        // batch.
        if (slot - base == kBatch) {
            lua_settop(L_, base);
            slot = base;
        }
        // A nil inside the counted range is not skipped: Value raises a type error for it. Zeros
        // are written too, since dropping one would shift the elements after it.
        lua_rawgeti(L_, array, i);
        ++slot;
        Value(type, f, slot, lua_type(L_, slot), depth, !f.packed, false);
    }
    lua_settop(L_, base);
    if (f.packed) CloseLength(mark);
}

void PbEncoder::Map(const PbType& type, const PbField& f, int map, int t, int depth) {
    if (t != LUA_TTABLE) Expected(type, f, "table", map);
    if (!f.message) Bad(type, f, "map entry type not loaded");
    const PbType& entry = *f.message;
    const PbField* keyField = entry.Find(1);
    const PbField* valueField = entry.Find(2);
    if (!keyField || !valueField) Bad(type, f, "malformed map entry type");
    // The nil key starts the traversal. When lua_next finds no further pair it pops the key, which
    // leaves the stack as it was on entry.
    lua_pushnil(L_);
    while (lua_next(L_, map)) {
        // The original key is at value - 1, the entry's value at value, and the key copy at value
        // + 1. Writing a numeric key to a string field converts its slot to a string in place,
        // which would make lua_next lose its position.
        int value = lua_gettop(L_);
        // Convert a copy of the key: lua_next needs the original untouched.
        lua_pushvalue(L_, value - 1);
        // Each pair is a small message with key as field 1 and value as field 2. For a string key
        // "a" and an int32 value 1 the body is 0A 01 61 10 01, length 5. Both parts are written
        // even when zero.
        Tag(f);
        size_t mark = OpenLength();
        try {
            Value(entry, *keyField, value + 1, lua_type(L_, value + 1), depth + 1, true, false);
        } catch (const PbEncodeError& e) {
            Bad(type, f, "map key: " + Detail(e, entry));
        }
        try {
            Value(entry, *valueField, value, lua_type(L_, value), depth + 1, true, false);
        } catch (const PbEncodeError& e) {
            Bad(type, f, "map value: " + Detail(e, entry));
        }
        CloseLength(mark);
        lua_settop(L_, value - 1);
    }
}

// Scalar cases convert first, then test for zero, then write the tag, so neither a skipped value
// nor a failed conversion leaves a stray tag behind.
bool PbEncoder::Value(const PbType& type, const PbField& f, int value, int t, int depth, bool withTag,
                      bool skipIfZero) {
    switch (f.type) {
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Sint32:
    case FieldType::Sint64:
    case FieldType::Sfixed32:
    case FieldType::Sfixed64: {
        int64_t v = ToInt64(type, f, value, t);
        // Narrowing comes before the zero test, so the test sees the value that would be written:
        // 4294967295 becomes -1 here.
        if (f.type == FieldType::Int32 || f.type == FieldType::Sint32 || f.type == FieldType::Sfixed32)
            v = static_cast<int32_t>(v);
        if (skipIfZero && v == 0) return false;
        if (withTag) Tag(f);
        // Zigzag maps -1 to 1 and 1 to 2, keeping small negatives short. Plain Int32 and Int64 go
        // out sign-extended, so -1 takes ten bytes.
        if (f.type == FieldType::Sint32) Varint(wire::ZigZagEncode32(static_cast<int32_t>(v)));
        else if (f.type == FieldType::Sint64) Varint(wire::ZigZagEncode64(v));
        else if (f.type == FieldType::Sfixed32) Fixed32(static_cast<uint32_t>(v));
        else if (f.type == FieldType::Sfixed64) Fixed64(static_cast<uint64_t>(v));
        else Varint(static_cast<uint64_t>(v));
        return true;
    }
    case FieldType::Uint32:
    case FieldType::Uint64:
    case FieldType::Fixed32:
    case FieldType::Fixed64: {
        uint64_t v = static_cast<uint64_t>(ToInt64(type, f, value, t));
        // Keeps the low 32 bits, so -1 is written as 4294967295.
        if (f.type == FieldType::Uint32 || f.type == FieldType::Fixed32) v = static_cast<uint32_t>(v);
        if (skipIfZero && v == 0) return false;
        if (withTag) Tag(f);
        if (f.type == FieldType::Fixed32) Fixed32(static_cast<uint32_t>(v));
        else if (f.type == FieldType::Fixed64) Fixed64(v);
        else Varint(v);
        return true;
    }
    case FieldType::Bool: {
        if (t != LUA_TBOOLEAN) Expected(type, f, "boolean", value);
        bool b = lua_toboolean(L_, value) != 0;
        if (skipIfZero && !b) return false;
        if (withTag) Tag(f);
        out_.Put(b ? 1 : 0);
        return true;
    }
    case FieldType::Enum: {
        int32_t v = ToEnum(type, f, value, t);
        if (skipIfZero && v == 0) return false;
        if (withTag) Tag(f);
        // Widened through int64_t so that a negative number is sign-extended to ten bytes, as for
        // int32.
        Varint(static_cast<uint64_t>(static_cast<int64_t>(v)));
        return true;
    }
    case FieldType::Float: {
        float x = static_cast<float>(ToDouble(type, f, value, t));
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        // Compares bits, not values: -0.0 has its sign bit set, so it is written although it
        // equals zero.
        if (skipIfZero && bits == 0) return false;
        if (withTag) Tag(f);
        Fixed32(bits);
        return true;
    }
    case FieldType::Double: {
        double x = ToDouble(type, f, value, t);
        uint64_t bits;
        std::memcpy(&bits, &x, 8);
        if (skipIfZero && bits == 0) return false;
        if (withTag) Tag(f);
        Fixed64(bits);
        return true;
    }
    case FieldType::String:
    case FieldType::Bytes: {
        if (t != LUA_TSTRING && t != LUA_TNUMBER) Expected(type, f, "string", value);
        size_t n;
        // A number is converted to text in its stack slot; the slot is a copy, so the caller's
        // table keeps its number. The length comes from Lua, so embedded zero bytes are kept.
        const char* s = lua_tolstring(L_, value, &n);
        if (skipIfZero && n == 0) return false;
        if (withTag) Tag(f);
        // Ten bytes is the longest varint, so one reservation covers both the length and the body.
        char* p = out_.Reserve(n + 10);
        p = wire::WriteVarint(p, n);
        std::memcpy(p, s, n);
        out_.Commit(p + n);
        return true;
    }
    case FieldType::Message:
        // An empty table still writes its tag and a zero length, which marks the submessage as
        // present.
        if (withTag) Tag(f);
        Nested(type, f, value, t, depth);
        return true;
    case FieldType::Group: break;
    }
    Bad(type, f, "groups are not supported");
}

void PbEncoder::Nested(const PbType& type, const PbField& f, int value, int t, int depth) {
    if (t != LUA_TTABLE) Expected(type, f, "table", value);
    if (!f.message) Bad(type, f, "type " + f.typeName + " is not loaded");
    size_t mark = OpenLength();
    Message(*f.message, value, depth + 1);
    CloseLength(mark);
}

// Returns an offset, not a pointer, so it stays usable if the buffer's storage moves while the
// body grows.
size_t PbEncoder::OpenLength() {
    size_t mark = out_.Size();
    out_.Put(0);
    return mark;
}

void PbEncoder::CloseLength(size_t mark) {
    size_t length = out_.Size() - mark - 1;
    if (length < 0x80) {
        out_.Data()[mark] = static_cast<char>(length);
        return;
    }
    // Most lengths fit the one byte held back; longer ones shift the body.
    size_t extra = static_cast<size_t>(wire::VarintSize(length)) - 1;
    // A body of 300 bytes needs the length AC 02, so extra is 1 and the body moves up by one.
    // Data() is read after Reserve because reserving may move the storage. memmove is needed as
    // the two ranges overlap.
    out_.Reserve(extra);
    char* data = out_.Data();
    std::memmove(data + mark + 1 + extra, data + mark + 1, length);
    wire::WriteVarint(data + mark, length);
    out_.Commit(data + mark + 1 + extra + length);
}

void PbEncoder::Varint(uint64_t v) { out_.Commit(wire::WriteVarint(out_.Reserve(10), v)); }

// Copies the host's byte order, so the wire's little-endian form relies on a little-endian host.
void PbEncoder::Fixed32(uint32_t v) {
    char* p = out_.Reserve(4);
    std::memcpy(p, &v, 4);
    out_.Commit(p + 4);
}

void PbEncoder::Fixed64(uint64_t v) {
    char* p = out_.Reserve(8);
    std::memcpy(p, &v, 8);
    out_.Commit(p + 8);
}

int64_t PbEncoder::ToInt64(const PbType& type, const PbField& f, int value, int t) {
    switch (t) {
    case LUA_TNUMBER: {
        double d = lua_tonumber(L_, value);
        // NaN differs from itself and fails here; an infinity passes and is stopped by the range
        // checks below.
        if (d != std::floor(d)) Bad(type, f, "number has no integer representation");
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
        // Values from 2^63 up to 2^64 keep their unsigned bit pattern in the signed result. Value
        // casts it back for unsigned fields, so 9223372036854775808 survives the trip.
        if (d >= 0 && d < 18446744073709551616.0) return static_cast<int64_t>(static_cast<uint64_t>(d));
        Bad(type, f, "number out of the 64-bit range");
    }
    case LUA_TSTRING: {
        size_t n;
        const char* s = lua_tolstring(L_, value, &n);
        uint64_t magnitude;
        bool negative;
        if (!ParseIntegerText(s, n, magnitude, negative))
            Bad(type, f, "integer expected, got string '" + std::string(s, n) + "'");
        // Negating in unsigned arithmetic avoids signed overflow: for "-1", 0 - 1 gives all bits
        // set, which is -1. Text keeps 64-bit integers exact where a double stops being exact
        // above 2^53.
        return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    }
    default: Expected(type, f, "integer", value);
    }
}

double PbEncoder::ToDouble(const PbType& type, const PbField& f, int value, int t) {
    // Text that Lua can read as a number, such as "1.5", is accepted; other text is reported as a
    // type mismatch.
    if (t == LUA_TNUMBER || (t == LUA_TSTRING && lua_isnumber(L_, value))) return lua_tonumber(L_, value);
    Expected(type, f, "number", value);
}

int32_t PbEncoder::ToEnum(const PbType& type, const PbField& f, int value, int t) {
    // Strings are looked up by name and not parsed as digits, so "1" fails unless a value has that
    // name. Numbers skip the lookup, so ones the enum does not define are written too.
    if (t == LUA_TSTRING && f.enumType) {
        size_t n;
        const char* s = lua_tolstring(L_, value, &n);
        if (const PbEnumValue* v = f.enumType->FindByName(std::string_view(s, n))) return v->number;
        Bad(type, f, "unknown value '" + std::string(s, n) + "' of enum " + f.enumType->fullName.substr(1));
    }
    if (t != LUA_TNUMBER) Expected(type, f, "enum name or number", value);
    return static_cast<int32_t>(ToInt64(type, f, value, t));
}

} // namespace lua::modules::pb
