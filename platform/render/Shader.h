#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector4.h"

namespace engine {

// What a shader program declares: the properties its materials carry and the
// keywords that switch its variants.
struct ShaderDeclaration {
    std::vector<std::string> properties;
    std::vector<std::string> keywords;
    int renderQueue = 2000;
};

// A shader program, known by name. Property names map to process-wide ids;
// global keywords switch variants of every shader. A material "has" a property
// when its shader declares it.
class Shader : public Object {
public:
    // A new shader called name; Find returns it while it lives. It takes the
    // declarations of the built-in program of that name, when one is registered.
    static std::shared_ptr<Shader> Create(const std::string& name, int renderQueue = 2000);
    // The live shader of that name, else the built-in one of that name, else null.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // Registers (or replaces) a program the application ships under name: Find
    // answers it from now on and for the whole process.
    static std::shared_ptr<Shader> RegisterBuiltin(const std::string& name, const ShaderDeclaration& declaration);

    // The id of a property name: the same name gives the same id for the whole process.
    static int PropertyToID(std::string_view name);
    // The name an id was made from ("" for an unknown id).
    static std::string IDToProperty(int id);

    static void EnableKeyword(const std::string& keyword);
    static void DisableKeyword(const std::string& keyword);
    static bool IsKeywordEnabled(const std::string& keyword);

    // Adds the declarations (properties and keywords already there stay once).
    void Declare(const ShaderDeclaration& declaration);
    void DeclareProperty(std::string_view name);
    // True when the program declares the property of that id.
    bool HasProperty(int id) const;
    int GetPropertyCount() const { return static_cast<int>(properties_.size()); }
    // The declaration index of a property name, or -1.
    int FindPropertyIndex(std::string_view name) const;
    // The name of declared property i ("" out of range).
    std::string GetPropertyName(int index) const;
    // The keywords the program declares, in declaration order.
    const std::vector<std::string>& keywords() const { return keywords_; }
    bool HasKeyword(std::string_view keyword) const;

    // Global property values, read by every shader whose material leaves the
    // property unset (ShaderGlobals.cpp). A value never set reads as zero, an
    // array never set as empty. Arrays are copied; the span need not outlive the call.
    static void SetGlobalFloat(int id, float v);
    static void SetGlobalVector(int id, const Vector4& v);
    static void SetGlobalMatrix(int id, const Matrix4x4& v);
    static void SetGlobalFloatArray(int id, std::span<const float> values);
    static void SetGlobalVectorArray(int id, std::span<const Vector4> values);
    static void SetGlobalMatrixArray(int id, std::span<const Matrix4x4> values);
    static float GetGlobalFloat(int id);
    static Vector4 GetGlobalVector(int id);
    static Matrix4x4 GetGlobalMatrix(int id);
    // The array as last set; valid until the next set of that property.
    static std::span<const float> GetGlobalFloatArray(int id);
    static std::span<const Vector4> GetGlobalVectorArray(int id);
    static std::span<const Matrix4x4> GetGlobalMatrixArray(int id);
    // Forgets every global value (a fresh process, for tests).
    static void ClearGlobalValues();

    // The queue materials of this shader draw in unless they set their own.
    int renderQueue = 2000;
    bool isSupported = true;  // false when the shader has no variant for this platform

private:
    std::vector<int> properties_;  // ids, in declaration order
    std::vector<std::string> keywords_;
};

}  // namespace engine
