/*
 * Reads typed fields from parsed JSON objects and throws MotionJsonError when a value has the
 * wrong type. ParseObject fills the document, then the typed readers look members up through Find
 * and treat an explicit null as absent.
 */
#include "platform/motion/MotionJson.h"

#include <cmath>

#include "platform/core/JsonParse.h"

namespace engine::motionjson {

void ParseObject(rapidjson::Document& d, std::string_view text) {
    const std::string error = ParseJson(text, d);
    // An empty error string means the parse succeeded; valid JSON with another root, such as [1],
    // is still refused here.
    if (!error.empty() || !d.IsObject()) throw MotionJsonError("description is not a JSON object" + JsonReason(error));
}

// o must be an object, as FindMember requires. The result points into o, so it must not outlive
// the document.
const Value* Find(const Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it == o.MemberEnd() ? nullptr : &it->value;
}

std::string String(const Value& o, const char* key, const std::string& fallback, bool required) {
    const Value* v = Find(o, key);
    if (!v || v->IsNull()) {
        if (required) throw MotionJsonError(std::string("\"") + key + "\" is missing");
        return fallback;
    }
    if (!v->IsString()) throw MotionJsonError(std::string("\"") + key + "\" must be a string");
    return std::string(v->GetString(), v->GetStringLength());
}

double Number(const Value& o, const char* key, double fallback, bool required) {
    const Value* v = Find(o, key);
    if (!v || v->IsNull()) {
        if (required) throw MotionJsonError(std::string("\"") + key + "\" is missing");
        return fallback;
    }
    // The type is tested first because GetDouble may only be called on a number.
    if (!v->IsNumber() || !std::isfinite(v->GetDouble()))
        throw MotionJsonError(std::string("\"") + key + "\" must be a finite number");
    return v->GetDouble();
}

bool Bool(const Value& o, const char* key, bool fallback) {
    const Value* v = Find(o, key);
    if (!v || v->IsNull()) return fallback;
    if (!v->IsBool()) throw MotionJsonError(std::string("\"") + key + "\" must be true or false");
    return v->GetBool();
}

const Value* Array(const Value& o, const char* key) {
    const Value* v = Find(o, key);
    if (!v || v->IsNull()) return nullptr;
    if (!v->IsArray()) throw MotionJsonError(std::string("\"") + key + "\" must be an array");
    return v;
}

}  // namespace engine::motionjson
