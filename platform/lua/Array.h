#pragma once
// Host arrays and lists as Lua array objects (rules in Arrays.md beside this file):
//   local v = Corvina.AppSetting.luaSplitVersion; v[0] = 7; print(v.Length, #v)
#include <cstddef>
#include <memory>

#include <lua.hpp>

namespace lua {

// The host storage a Lua array object reads and writes in place.
class ArraySource {
public:
    ArraySource() = default;
    ArraySource(const ArraySource&) = delete;
    ArraySource& operator=(const ArraySource&) = delete;
    virtual ~ArraySource() = default;

    // Number of elements; 0 once the storage's owner is gone.
    virtual size_t length() const = 0;
    // Pushes element i; requires i < length().
    virtual void PushElement(lua_State* L, size_t i) const = 0;
    // Converts the Lua value at idx and stores it as element i; requires i < length().
    // Throws ArgError when the value does not convert to the element type.
    virtual void StoreElement(lua_State* L, size_t i, int idx) = 0;
    // Address of the storage: array objects over the same storage compare equal.
    virtual const void* storage() const = 0;
};

// An array a host call hands to Lua (a field's storage or a result's own copy).
struct ArrayRef {
    std::shared_ptr<ArraySource> source;
};

// Pushes an array object over source. A non-zero anchor is the stack index of a Lua
// value (the object the array belongs to) that stays alive while the array does.
void PushArray(lua_State* L, std::shared_ptr<ArraySource> source, int anchor = 0);
// The source of the array object at idx; null when the value is no array object.
ArraySource* ToArray(lua_State* L, int idx);

}  // namespace lua
