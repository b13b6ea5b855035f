#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace engine {

// A shader with its property values and keywords. Properties are kept by id
// (Shader::PropertyToID); a value never set reads as zero (or null).
class Material : public Object {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    // A new material with source's shader, values, keywords and render queue.
    static std::shared_ptr<Material> Copy(const Material& source);

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void set_shader(std::shared_ptr<Shader> s) { shader_ = std::move(s); }

    // The material's own queue, or the shader's when it set none (-1).
    int renderQueue() const;
    void set_renderQueue(int q) { renderQueue_ = q; }

    void SetFloat(int id, float v) { floats_[id] = v; }
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    void SetInt(int id, int v) { ints_[id] = v; }
    void SetInt(std::string_view name, int v) { SetInt(Shader::PropertyToID(name), v); }
    int GetInt(int id) const;
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
    void SetColor(int id, const Color& v) { colors_[id] = v; }
    void SetColor(std::string_view name, const Color& v) { SetColor(Shader::PropertyToID(name), v); }
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    void SetVector(int id, const Vector4& v) { vectors_[id] = v; }
    void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    void SetMatrix(int id, const Matrix4x4& v) { matrices_[id] = v; }
    void SetMatrix(std::string_view name, const Matrix4x4& v) { SetMatrix(Shader::PropertyToID(name), v); }
    Matrix4x4 GetMatrix(int id) const;
    Matrix4x4 GetMatrix(std::string_view name) const { return GetMatrix(Shader::PropertyToID(name)); }
    void SetTexture(int id, std::shared_ptr<Texture> t) { textures_[id] = std::move(t); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) { SetTexture(Shader::PropertyToID(name), std::move(t)); }
    // The texture, or null when unset or destroyed.
    std::shared_ptr<Texture> GetTexture(int id) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    // True when the material's shader declares the property (a value set on a
    // material whose shader does not declare it is kept but unused).
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    // "_MainTex" and "_Color".
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(MainTexId()); }
    void set_mainTexture(std::shared_ptr<Texture> t) { SetTexture(MainTexId(), std::move(t)); }
    Color color() const { return GetColor(ColorId()); }
    void set_color(const Color& c) { SetColor(ColorId(), c); }

    void EnableKeyword(const std::string& k) { keywords_.insert(k); }
    void DisableKeyword(const std::string& k) { keywords_.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) != 0; }
    // The enabled keywords, sorted.
    std::vector<std::string> shaderKeywords() const { return {keywords_.begin(), keywords_.end()}; }

    // A texture property's tiling and offset (1, 1 and 0, 0 until set).
    void SetTextureScale(std::string_view name, Vector2 scale);
    void SetTextureOffset(std::string_view name, Vector2 offset);
    Vector2 GetTextureScale(std::string_view name) const;
    Vector2 GetTextureOffset(std::string_view name) const;

    static int MainTexId();
    static int ColorId();

private:
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    std::map<int, float> floats_;
    std::map<int, int> ints_;
    std::map<int, Color> colors_;
    std::map<int, Vector4> vectors_;
    std::map<int, Matrix4x4> matrices_;
    std::map<int, std::shared_ptr<Texture>> textures_;
    std::set<std::string> keywords_;
    std::map<int, Vector4> textureST_;  // scale x, y, offset x, y per texture property
};

}  // namespace engine
