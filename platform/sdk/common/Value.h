#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

struct Value;
using List = std::vector<Value>;

// A dictionary from text to any value that keeps insertion order (what the SDKs
// receive and what the host's event property sets promise).
class Dict {
public:
    using Entry = std::pair<std::string, Value>;

    Dict() = default;
    Dict(std::initializer_list<Entry> entries);

    // The value under key, or null when absent. Valid until the dictionary changes.
    Value* Find(std::string_view key);
    const Value* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Replaces the value in place when the key exists, else appends the pair.
    void Set(std::string key, Value value);
    // Removes key; false when it was absent.
    bool Erase(std::string_view key);
    void Clear();
    size_t size() const;
    bool empty() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    bool operator==(const Dict& o) const;

private:
    std::vector<Entry> items_;  // in insertion order
};

// Any value an SDK call carries: null, bool, integer, number, text, list, dictionary.
struct Value {
    using Variant = std::variant<std::monostate, bool, int64_t, double, std::string, List, Dict>;
    Variant v;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v(b) {}
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    Value(I i) : v(static_cast<int64_t>(i)) {}
    Value(double d) : v(d) {}
    Value(const char* s) : v(std::string(s ? s : "")) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(std::string_view s) : v(std::string(s)) {}
    Value(List l) : v(std::move(l)) {}
    Value(Dict d) : v(std::move(d)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(v); }
    const std::string* AsString() const { return std::get_if<std::string>(&v); }
    const int64_t* AsInt() const { return std::get_if<int64_t>(&v); }
    const List* AsList() const { return std::get_if<List>(&v); }
    const Dict* AsDict() const { return std::get_if<Dict>(&v); }
    bool operator==(const Value& o) const { return v == o.v; }
};

// Defined once Value is complete: clang needs the element type for these.
inline void Dict::Clear() { items_.clear(); }
inline size_t Dict::size() const { return items_.size(); }
inline bool Dict::empty() const { return items_.empty(); }
inline std::vector<Dict::Entry>::const_iterator Dict::begin() const { return items_.begin(); }
inline std::vector<Dict::Entry>::const_iterator Dict::end() const { return items_.end(); }

// Compact JSON text of a value (non-finite numbers are written as null).
std::string ToJson(const Value& value);
std::string ToJson(const Dict& dict);
// Parses JSON text; throws std::runtime_error naming the offset on bad input.
Value ParseJson(std::string_view text);
// Parses JSON text that must be an object; throws std::runtime_error otherwise.
Dict ParseJsonObject(std::string_view text);

}  // namespace sdk
