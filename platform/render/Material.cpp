/*
 * Stores a material's property values in maps keyed by property id, and answers reads with a
 * default when nothing was set. Names are turned into ids by Shader::PropertyToID, so access by
 * name and by id reaches the same entry. The shader supplies the declared properties and the
 * fallback render queue; setting a value does not consult it.
 */
#include "platform/render/Material.h"

namespace engine {

namespace {
// Uses find because operator[] would insert an entry and cannot be called on a const map. A
// missing id gives a value-initialised V: 0 for numbers, null for a shared_ptr.
template <class M, class V = typename M::mapped_type>
V Lookup(const M& m, int id) {
    auto it = m.find(id);
    return it == m.end() ? V{} : it->second;
}
}  // namespace

// Reads shader_ in the body, since the parameter has been moved from.
Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    if (shader_) name = shader_->name;
}

// Copies member by member, so a new field must be added here too. Textures are shared with the
// source, not duplicated.
std::shared_ptr<Material> Material::Copy(const Material& s) {
    auto m = std::make_shared<Material>(s.shader_);
    m->name = s.name;
    m->renderQueue_ = s.renderQueue_;
    m->floats_ = s.floats_;
    m->ints_ = s.ints_;
    m->colors_ = s.colors_;
    m->vectors_ = s.vectors_;
    m->matrices_ = s.matrices_;
    m->textures_ = s.textures_;
    m->keywords_ = s.keywords_;
    m->textureST_ = s.textureST_;
    return m;
}

// try_emplace seeds the defaults only when the entry is new, so scale and offset can be set in
// either order: scale (2, 3) then offset (0.5, 0) stores (2, 3, 0.5, 0).
void Material::SetTextureScale(std::string_view name, Vector2 scale) {
    auto [it, added] = textureST_.try_emplace(Shader::PropertyToID(name), Vector4(1, 1, 0, 0));
    it->second.x = scale.x;
    it->second.y = scale.y;
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
    auto [it, added] = textureST_.try_emplace(Shader::PropertyToID(name), Vector4(1, 1, 0, 0));
    it->second.z = offset.x;
    it->second.w = offset.y;
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    auto it = textureST_.find(Shader::PropertyToID(name));
    return it == textureST_.end() ? Vector2(1, 1) : Vector2(it->second.x, it->second.y);
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    auto it = textureST_.find(Shader::PropertyToID(name));
    return it == textureST_.end() ? Vector2(0, 0) : Vector2(it->second.z, it->second.w);
}

// A negative own queue means unset. The shader's queue is read on each call, so it follows a
// change of shader; without a shader the result is 2000.
int Material::renderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue : 2000;
}

float Material::GetFloat(int id) const { return Lookup(floats_, id); }
int Material::GetInt(int id) const { return Lookup(ints_, id); }
Color Material::GetColor(int id) const { return Lookup(colors_, id); }
Vector4 Material::GetVector(int id) const { return Lookup(vectors_, id); }
// Returns zero() explicitly instead of going through Lookup's default-constructed value.
Matrix4x4 Material::GetMatrix(int id) const {
    auto it = matrices_.find(id);
    return it == matrices_.end() ? Matrix4x4::zero() : it->second;
}

// A destroyed texture stays in the map but reads as null.
std::shared_ptr<Texture> Material::GetTexture(int id) const {
    auto t = Lookup(textures_, id);
    return t && !t->IsDestroyed() ? t : nullptr;
}

bool Material::HasProperty(int id) const { return shader_ && shader_->HasProperty(id); }

// The id is looked up once, on the first call, and reused.
int Material::MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
int Material::ColorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}

}  // namespace engine
