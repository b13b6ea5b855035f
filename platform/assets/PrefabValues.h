#pragma once
// The JSON forms of the engine's value types in prefab descriptions (docs/prefab.md):
// Vector2/3/4, Vector2Int, Quaternion, Color, Color32, Rect, AnimationCurve, Gradient.
#include <memory>
#include <string>
#include <typeindex>

#include <rapidjson/document.h>

namespace engine {

// True when type is one of the value types above.
bool HasPrefabValueForm(std::type_index type);
// Decodes v as a value of type into a new object (deleted through the result).
// Throws std::invalid_argument whose message is the form v must have.
std::shared_ptr<void> DecodePrefabValue(std::type_index type, const rapidjson::Value& v);

}  // namespace engine
