/*
 * Decodes JSON values into engine value types picked at run time by type_index. DecodePrefabValue
 * dispatches on the type, and each branch returns a new object as shared_ptr<void>, which still
 * deletes it as its real type. A value of the wrong shape throws std::invalid_argument whose text
 * is the expected form, ready to show to whoever wrote the value. HasPrefabValueForm and
 * DecodePrefabValue must cover the same set of types, so a new type has to be added to both.
 */
#include "platform/assets/PrefabValues.h"

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Gradient.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector2Int.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {

namespace {

using rapidjson::Value;

// Infinities pass through for the sake of curve tangents, so a caller that needs a finite number
// must test the result itself.
float Float(const Value& v, const char* form) {
    if (!v.IsNumber()) throw std::invalid_argument(form);
    double d = v.GetDouble();
    // Infinite tangents are steps in curves; other values must be finite floats.
    if (std::isinf(d)) return d > 0 ? INFINITY : -INFINITY;
    // The negated comparison also catches NaN, which compares false with everything. A number such
    // as 1e39 lies beyond FLT_MAX, about 3.4e38, and must stop here because casting it to float is
    // undefined.
    if (!(std::fabs(d) <= FLT_MAX)) throw std::invalid_argument(form);
    return static_cast<float>(d);
}

// Requires exactly n finite numbers, so callers can index the result up to n - 1 without another
// check.
std::vector<float> Floats(const Value& v, size_t n, const char* form) {
    if (!v.IsArray() || v.Size() != n) throw std::invalid_argument(form);
    std::vector<float> out;
    for (const auto& e : v.GetArray()) {
        float f = Float(e, form);
        if (!std::isfinite(f)) throw std::invalid_argument(form);
        out.push_back(f);
    }
    return out;
}

// Takes only integers that fit an int; 1.0 is a double to RapidJSON and is refused. The range is
// left to the caller.
int WrapOrMode(const Value& v, const char* form) {
    if (!v.IsInt()) throw std::invalid_argument(form);
    return v.GetInt();
}

std::shared_ptr<void> Curve(const Value& v) {
    static const char* form = "{\"keys\": [[time, value, inTangent, outTangent], ...], \"preWrapMode\": n, \"postWrapMode\": n}";
    if (!v.IsObject()) throw std::invalid_argument(form);
    std::vector<Keyframe> keys;
    auto k = v.FindMember("keys");
    // The keys may be left out, which gives a curve built from an empty list.
    if (k != v.MemberEnd()) {
        if (!k->value.IsArray()) throw std::invalid_argument(form);
        for (const auto& e : k->value.GetArray()) {
            if (!e.IsArray() || e.Size() < 2 || e.Size() > 4) throw std::invalid_argument(form);
            // Tangents that are not given stay 0: [0, 1] becomes a key at time 0 with value 1 and
            // flat tangents, and a third number sets only the incoming one.
            float f[4] = {0, 0, 0, 0};
            for (rapidjson::SizeType i = 0; i < e.Size(); ++i) f[i] = Float(e[i], form);
            // Only the two tangents may be infinite, not time or value.
            if (!std::isfinite(f[0]) || !std::isfinite(f[1])) throw std::invalid_argument(form);
            keys.emplace_back(f[0], f[1], f[2], f[3]);
        }
    }
    auto c = std::make_shared<AnimationCurve>(std::move(keys));
    // The wrap modes are set in a second pass because the curve has to be built from its keys
    // first, wherever they stand in the JSON. This pass also refuses unknown members.
    for (const auto& m : v.GetObject()) {
        std::string name = m.name.GetString();
        if (name == "preWrapMode") c->preWrapMode = static_cast<WrapMode>(WrapOrMode(m.value, form));
        else if (name == "postWrapMode") c->postWrapMode = static_cast<WrapMode>(WrapOrMode(m.value, form));
        else if (name != "keys") throw std::invalid_argument(form);
    }
    return c;
}

std::shared_ptr<void> GradientOf(const Value& v) {
    static const char* form = "{\"colorKeys\": [[r, g, b, time], ...], \"alphaKeys\": [[alpha, time], ...], \"mode\": 0|1}";
    if (!v.IsObject()) throw std::invalid_argument(form);
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    auto g = std::make_shared<Gradient>();
    for (const auto& m : v.GetObject()) {
        std::string name = m.name.GetString();
        if (name == "colorKeys" && m.value.IsArray()) {
            for (const auto& e : m.value.GetArray()) {
                auto f = Floats(e, 4, form);
                // The time comes last and alpha is fixed at 1, since opacity has its own keys: [1,
                // 0.5, 0, 0.25] is an opaque orange at time 0.25.
                colors.push_back({Color(f[0], f[1], f[2], 1.0f), f[3]});
            }
        } else if (name == "alphaKeys" && m.value.IsArray()) {
            for (const auto& e : m.value.GetArray()) {
                auto f = Floats(e, 2, form);
                alphas.push_back({f[0], f[1]});
            }
        } else if (name == "mode") {
            int mode = WrapOrMode(m.value, form);
            if (mode != 0 && mode != 1) throw std::invalid_argument(form);
            g->mode = static_cast<GradientMode>(mode);
        } else {
            // Also reached when colorKeys or alphaKeys is present but not an array.
            throw std::invalid_argument(form);
        }
    }
    // Both lists are handed over together after the loop, so the members may come in any order. A
    // list that was left out arrives empty.
    g->SetKeys(std::move(colors), std::move(alphas));
    return g;
}

std::shared_ptr<void> Color32Of(const Value& v) {
    static const char* form = "[r, g, b, a] with integers 0..255";
    if (!v.IsArray() || v.Size() != 4) throw std::invalid_argument(form);
    uint8_t c[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        // The range is tested before the cast, which would otherwise wrap 256 to 0.
        if (!v[i].IsInt() || v[i].GetInt() < 0 || v[i].GetInt() > 255) throw std::invalid_argument(form);
        c[i] = static_cast<uint8_t>(v[i].GetInt());
    }
    return std::make_shared<Color32>(c[0], c[1], c[2], c[3]);
}

}  // namespace

bool HasPrefabValueForm(std::type_index t) {
    return t == typeid(Vector2) || t == typeid(Vector2Int) || t == typeid(Vector3) || t == typeid(Vector4) || t == typeid(Quaternion) ||
           t == typeid(Color) || t == typeid(Color32) || t == typeid(Rect) || t == typeid(AnimationCurve) ||
           t == typeid(Gradient) || t == typeid(Matrix4x4);
}

// Compares exact types, and the caller must cast the result back to the very type t names.
std::shared_ptr<void> DecodePrefabValue(std::type_index t, const Value& v) {
    if (t == typeid(Vector2)) {
        auto f = Floats(v, 2, "[x, y]");
        return std::make_shared<Vector2>(f[0], f[1]);
    }
    if (t == typeid(Vector3)) {
        auto f = Floats(v, 3, "[x, y, z]");
        return std::make_shared<Vector3>(f[0], f[1], f[2]);
    }
    if (t == typeid(Vector4)) {
        auto f = Floats(v, 4, "[x, y, z, w]");
        return std::make_shared<Vector4>(f[0], f[1], f[2], f[3]);
    }
    if (t == typeid(Quaternion)) {
        auto f = Floats(v, 4, "[x, y, z, w]");
        return std::make_shared<Quaternion>(f[0], f[1], f[2], f[3]);
    }
    if (t == typeid(Color)) {
        auto f = Floats(v, 4, "[r, g, b, a]");
        return std::make_shared<Color>(f[0], f[1], f[2], f[3]);
    }
    if (t == typeid(Rect)) {
        auto f = Floats(v, 4, "[x, y, width, height]");
        return std::make_shared<Rect>(f[0], f[1], f[2], f[3]);
    }
    if (t == typeid(Vector2Int)) {
        static const char* form = "[x, y] with 32-bit integers";
        // Both 1.5 and 3000000000 are refused: the first is no integer, the second does not fit in
        // 32 bits.
        if (!v.IsArray() || v.Size() != 2 || !v[0].IsInt() || !v[1].IsInt()) throw std::invalid_argument(form);
        return std::make_shared<Vector2Int>(v[0].GetInt(), v[1].GetInt());
    }
    if (t == typeid(Matrix4x4)) {
        auto f = Floats(v, 16, "[m00, m01, m02, m03, m10, ..., m33] (16 numbers, row by row)");
        auto m = std::make_shared<Matrix4x4>();
        // The numbers are read row by row, so row 1, column 2 comes from f[6]. Writing through the
        // (r, c) operator keeps this loop independent of how the matrix stores its elements.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) (*m)(r, c) = f[static_cast<size_t>(r * 4 + c)];
        return m;
    }
    if (t == typeid(Color32)) return Color32Of(v);
    if (t == typeid(AnimationCurve)) return Curve(v);
    if (t == typeid(Gradient)) return GradientOf(v);
    // Reached only for a type that HasPrefabValueForm denies. That is a mistake in the calling
    // code and not in the data, so it is not an invalid_argument.
    throw std::logic_error("no prefab form for this value type");
}

}  // namespace engine
