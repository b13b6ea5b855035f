/*
 * Implements an insertion-ordered dictionary and converts values to and from JSON text with
 * RapidJSON. Writing recurses between Write and WriteDict over nested values; reading parses into
 * a RapidJSON document, which FromJson then copies into owned values. Key lookups scan the entries
 * from the front, so their cost grows with the size of the dictionary.
 */
#include "platform/sdk/common/Value.h"
#include "platform/core/JsonParse.h"

#include <cmath>
#include <stdexcept>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace sdk {

// Goes through Set, so a key listed twice keeps its first position and its last value: a=1, b=2,
// a=3 gives a=3, b=2.
Dict::Dict(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) Set(e.first, e.second);
}

Value* Dict::Find(std::string_view key) {
    for (auto& e : items_)
        if (e.first == key) return &e.second;
    return nullptr;
}

const Value* Dict::Find(std::string_view key) const {
    for (const auto& e : items_)
        if (e.first == key) return &e.second;
    return nullptr;
}

void Dict::Set(std::string key, Value value) {
    if (Value* v = Find(key)) {
        *v = std::move(value);
        return;
    }
    items_.emplace_back(std::move(key), std::move(value));
}

bool Dict::Erase(std::string_view key) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if (it->first == key) {
            // Later entries shift down, which keeps their order. The iterator is invalid after
            // this, so the loop must not go on; Set keeps keys unique, so one removal is enough.
            items_.erase(it);
            return true;
        }
    return false;
}

// Entries are compared in sequence, so the same pairs inserted in a different order are not equal.
bool Dict::operator==(const Dict& o) const { return items_ == o.items_; }

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Declared ahead because WriteDict and Write call each other.
void Write(Writer& w, const Value& value);

void WriteDict(Writer& w, const Dict& d) {
    w.StartObject();
    for (const auto& [k, v] : d) {
        // The explicit length keeps a key with an embedded zero byte whole.
        w.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
        Write(w, v);
    }
    w.EndObject();
}

void Write(Writer& w, const Value& value) {
    std::visit(
        [&w](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            // The branch is picked at compile time for each alternative of the variant. The final
            // else takes the one type left, Dict, so a new alternative needs its own branch before
            // it.
            if constexpr (std::is_same_v<X, std::monostate>) w.Null();
            else if constexpr (std::is_same_v<X, bool>) w.Bool(x);
            else if constexpr (std::is_same_v<X, int64_t>) w.Int64(x);
            else if constexpr (std::is_same_v<X, double>) {
                // RapidJSON's writer by default produces no number for infinity or NaN, which
                // would leave the JSON without a value here.
                if (std::isfinite(x)) w.Double(x);
                else w.Null();
            } else if constexpr (std::is_same_v<X, std::string>)
                w.String(x.data(), static_cast<rapidjson::SizeType>(x.size()));
            else if constexpr (std::is_same_v<X, List>) {
                w.StartArray();
                for (const auto& e : x) Write(w, e);
                w.EndArray();
            } else
                WriteDict(w, x);
        },
        value.v);
}

Value FromJson(const rapidjson::Value& j) {
    switch (j.GetType()) {
        case rapidjson::kNullType: return {};
        case rapidjson::kFalseType: return false;
        case rapidjson::kTrueType: return true;
        case rapidjson::kStringType: return std::string(j.GetString(), j.GetStringLength());
        case rapidjson::kNumberType:
            // Integers that fit int64 stay integers: 7 becomes an int64 and 7.5 a double. An
            // integer above 9223372036854775807 also becomes a double and may lose low digits.
            if (j.IsInt64()) return j.GetInt64();
            return j.GetDouble();
        case rapidjson::kArrayType: {
            List l;
            l.reserve(j.Size());
            for (const auto& e : j.GetArray()) l.push_back(FromJson(e));
            return l;
        }
        case rapidjson::kObjectType: {
            // Repeated names in the text collapse through Set: the last value wins, at the
            // position of the first.
            Dict d;
            for (const auto& m : j.GetObject())
                d.Set(std::string(m.name.GetString(), m.name.GetStringLength()), FromJson(m.value));
            return d;
        }
    }
    return {};
}

}  // namespace

std::string ToJson(const Value& value) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    Write(w, value);
    return std::string(buf.GetString(), buf.GetSize());
}

// Writes the dictionary directly, which avoids copying it into a Value first.
std::string ToJson(const Dict& dict) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    WriteDict(w, dict);
    return std::string(buf.GetString(), buf.GetSize());
}

Value ParseJson(std::string_view text) {
    rapidjson::Document d;
    // A non-empty return is treated as failure and thrown, so FromJson never sees a rejected
    // document.
    const std::string jsonError = engine::ParseJson(text, d);
    if (!jsonError.empty())
        throw std::runtime_error("invalid JSON: " + jsonError);
    return FromJson(d);
}

Dict ParseJsonObject(std::string_view text) {
    Value v = ParseJson(text);
    // get_if gives null for any other type, such as the list from "[1,2]", and control falls to
    // the throw. Moving out is fine because v is a local about to end.
    if (Dict* d = std::get_if<Dict>(&v.v)) return std::move(*d);
    throw std::runtime_error("JSON text is not an object");
}

}  // namespace sdk
