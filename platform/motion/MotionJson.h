#pragma once
// Readers shared by the clip and controller descriptions: each throws
// MotionJsonError with a message naming the field.
#include <rapidjson/document.h>

#include <stdexcept>
#include <string>

namespace engine::motionjson {

struct MotionJsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Value = rapidjson::Value;

// Parses text as a JSON object.
void ParseObject(rapidjson::Document& d, std::string_view text);
// Member key of o, or null when absent.
const Value* Find(const Value& o, const char* key);
std::string String(const Value& o, const char* key, const std::string& fallback, bool required = false);
double Number(const Value& o, const char* key, double fallback, bool required = false);
bool Bool(const Value& o, const char* key, bool fallback);
// An array member (absent: null).
const Value* Array(const Value& o, const char* key);

}  // namespace engine::motionjson
