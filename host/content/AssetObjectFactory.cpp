/*
 * Turns asset bytes into engine objects in two stages. MakeStoredAsset decodes or validates the
 * raw bytes into a stored form, and MakeLiveAsset builds the engine object from that form, handing
 * back the stored object itself when it has no live form. Builders fetch the assets they name
 * through the resolver, so one build can start others. A bad description raises an exception in
 * the helpers, which MakeLiveAsset turns into a log line and a null result. AssetTypeForClass maps
 * a requested Lua class to the asset type to look for, and prefab references use it too.
 */
#include "host/content/AssetObjectFactory.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "host/util/LogUtil.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/DescribedAsset.h"
#include "platform/assets/MeshDescription.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/TextureAsset.h"
#include "platform/render/ComputeShader.h"
#include "platform/core/GameObject.h"
#include "platform/lua/Registry.h"
#include "platform/motion/AnimationClip.h"
#include "platform/motion/RuntimeAnimatorController.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/SpriteAtlasManager.h"
#include "platform/render/Texture2D.h"
#include "platform/skeleton/SkeletonDataAsset.h"
#include "platform/sdftext/SdfFontAsset.h"
#include "platform/text/Font.h"
#include "platform/core/JsonParse.h"

namespace Corvina {

namespace {

using rapidjson::Value;

// Marks a description that cannot be built. Its text becomes the reason in the log line
// MakeLiveAsset writes, so messages should name the offending member.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Returns null for an absent member, so callers can tell absent from wrongly typed. The pointer
// refers into the parsed document and is valid only as long as that document.
const Value* Member(const Value& obj, const char* name) {
    auto it = obj.FindMember(name);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

// An empty string is refused just like a missing one, so callers can use the result as a name or
// path without another check.
std::string RequiredString(const Value& obj, const char* name) {
    const Value* v = Member(obj, name);
    if (!v || !v->IsString() || v->GetStringLength() == 0) throw BuildError(std::string("\"") + name + "\" must be a non-empty string");
    return {v->GetString(), v->GetStringLength()};
}

// The range is checked on the double before it is narrowed, so values beyond 1e9 in either
// direction and non-finite ones never reach a float field.
float Number(const Value& v, const char* what) {
    if (!v.IsNumber()) throw BuildError(std::string(what) + " must be a number");
    double d = v.GetDouble();
    if (!std::isfinite(d) || std::fabs(d) > 1e9) throw BuildError(std::string(what) + " is out of range");
    return static_cast<float>(d);
}

// The fallback covers only an absent member. One that is present but not a number, including null,
// throws.
float OptionalNumber(const Value& obj, const char* name, float fallback) {
    const Value* v = Member(obj, name);
    return v ? Number(*v, name) : fallback;
}

// A number written with a fraction, such as 2.0, is not an integer to the JSON library and is
// refused rather than rounded.
std::optional<int> OptionalInt(const Value& obj, const char* name) {
    const Value* v = Member(obj, name);
    if (!v) return std::nullopt;
    if (!v->IsInt()) throw BuildError(std::string("\"") + name + "\" must be an integer");
    return v->GetInt();
}

// A JSON array of exactly n numbers.
std::optional<std::vector<float>> OptionalNumbers(const Value& obj, const char* name, size_t n) {
    const Value* v = Member(obj, name);
    if (!v) return std::nullopt;
    if (!v->IsArray() || v->Size() != n) throw BuildError(std::string("\"") + name + "\" must be an array of " + std::to_string(n) + " numbers");
    std::vector<float> out;
    for (const auto& e : v->GetArray()) out.push_back(Number(e, name));
    return out;
}

// The required counterpart of OptionalNumbers, for a value already in hand, such as a color or a
// mesh vertex. The length must match exactly; shorter arrays are not padded.
std::vector<float> Numbers(const Value& v, const std::string& what, size_t n) {
    if (!v.IsArray() || v.Size() != n) throw BuildError(what + " must be an array of " + std::to_string(n) + " numbers");
    std::vector<float> out;
    for (const auto& e : v.GetArray()) out.push_back(Number(e, what.c_str()));
    return out;
}

// Returns null when the member is absent, so callers can skip the whole section, and throws when
// it is present with another type.
const Value* OptionalObject(const Value& obj, const char* name) {
    const Value* v = Member(obj, name);
    if (v && !v->IsObject()) throw BuildError(std::string("\"") + name + "\" must be an object");
    return v;
}

std::shared_ptr<engine::Texture2D> ToTexture(const engine::TextureAsset& t) {
    auto tex = std::make_shared<engine::Texture2D>(t.width(), t.height(), engine::TextureFormat::RGBA32, false);
    // The stored rows run top to bottom; textures keep the bottom row first.
    std::vector<engine::Color32> px(static_cast<size_t>(t.width()) * t.height());
    const uint8_t* src = t.rgba().data();
    for (int y = 0; y < t.height(); ++y) {
        // Flips the image: with a height of 4, y = 0 reads source row 3 and y = 3 reads source row
        // 0. The cast to size_t comes before the multiplications, so the byte offset is computed
        // in that type and not in int.
        const uint8_t* row = src + static_cast<size_t>(t.height() - 1 - y) * t.width() * 4;
        for (int x = 0; x < t.width(); ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 4;
            px[static_cast<size_t>(y) * t.width() + x] = engine::Color32(p[0], p[1], p[2], p[3]);
        }
    }
    tex->SetPixels32(px);
    tex->Apply(false, false);
    tex->name = t.name;
    return tex;
}

// An empty resolver, a failed load and an object of another class all end as a null pointer after
// the cast, so they give the same error. Callers therefore never receive null.
std::shared_ptr<engine::Texture2D> Texture(const std::string& path, const AssetResolver& resolve) {
    auto tex = std::dynamic_pointer_cast<engine::Texture2D>(resolve ? resolve(path, engine::AssetType::Texture) : nullptr);
    if (!tex) throw BuildError("texture " + path + " does not load");
    return tex;
}

// A shader already known by this name is reused as it is. The queue, 2000 when none is given,
// matters only when a new shader has to be created.
std::shared_ptr<engine::Shader> ShaderNamed(const std::string& name, std::optional<int> renderQueue) {
    auto s = engine::Shader::Find(name);
    return s ? s : engine::Shader::Create(name, renderQueue.value_or(2000));
}

// An absent member gives an empty list, while a single element that is not a string refuses the
// whole array.
std::vector<std::string> OptionalStrings(const Value& obj, const char* name) {
    std::vector<std::string> out;
    const Value* v = Member(obj, name);
    if (!v) return out;
    if (!v->IsArray()) throw BuildError(std::string("\"") + name + "\" must be an array of strings");
    for (const auto& e : v->GetArray()) {
        if (!e.IsString()) throw BuildError(std::string("\"") + name + "\" must be an array of strings");
        out.emplace_back(e.GetString());
    }
    return out;
}

std::shared_ptr<engine::Object> BuildShader(const Value& d) {
    auto s = ShaderNamed(RequiredString(d, "name"), OptionalInt(d, "renderQueue"));
    // Declare is called on a found shader as well as on a new one, so a shader that existed before
    // its description was read still receives these properties and keywords.
    s->Declare({OptionalStrings(d, "properties"), OptionalStrings(d, "keywords")});
    return s;
}

std::shared_ptr<engine::Object> BuildComputeShader(const Value& d, const std::string& name) {
    const Value* ks = Member(d, "kernels");
    if (!ks || !ks->IsArray()) throw BuildError("\"kernels\" must be an array");
    std::vector<engine::ComputeShader::Kernel> kernels;
    for (const auto& k : ks->GetArray()) {
        if (!k.IsObject()) throw BuildError("a kernel must be an object");
        engine::ComputeShader::Kernel kernel;
        kernel.name = RequiredString(k, "name");
        // Without "numthreads" the kernel keeps the default group size of its type.
        if (auto n = OptionalNumbers(k, "numthreads", 3))
            for (int i = 0; i < 3; ++i) {
                float v = (*n)[static_cast<size_t>(i)];
                // The range test comes first because converting an out-of-range float to int is
                // undefined. The last test catches fractions: 2.5 becomes 2, which differs from
                // 2.5, so it is refused, while 8 passes.
                if (v < 1 || v > 1024 || v != static_cast<float>(static_cast<int>(v)))
                    throw BuildError("\"numthreads\" must hold whole numbers 1..1024");
                kernel.threadGroupSize[static_cast<size_t>(i)] = static_cast<uint32_t>(v);
            }
        kernels.push_back(std::move(kernel));
    }
    std::shared_ptr<engine::ComputeShader> cs;
    // The constructor makes its own checks on the kernel list; its refusal is passed on as a
    // BuildError with the same text.
    try {
        cs = std::make_shared<engine::ComputeShader>(std::move(kernels));
    } catch (const std::invalid_argument& e) {
        throw BuildError(e.what());
    }
    // A string "name" in the description wins over the asset's own name. Any other type is ignored
    // here instead of being refused.
    const Value* n = Member(d, "name");
    cs->name = n && n->IsString() ? n->GetString() : name;
    return cs;
}

bool OptionalBool(const Value& obj, const char* name, bool fallback) {
    const Value* v = Member(obj, name);
    if (!v) return fallback;
    if (!v->IsBool()) throw BuildError(std::string("\"") + name + "\" must be true or false");
    return v->GetBool();
}

// Presence is tested first, so only an absent member gives nullopt. A member that is present but
// empty or not a string still throws.
std::optional<std::string> OptionalString(const Value& obj, const char* name) {
    if (!Member(obj, name)) return std::nullopt;
    return RequiredString(obj, name);
}

// "mesh": {"vertices": [[x, y], ...] in texels of the sprite's rect, "triangles": [i, ...]}.
void ReadSpriteMesh(const Value& d, engine::Sprite::Desc& desc) {
    // Without a "mesh" the vertex and triangle lists of the description stay empty.
    const Value* m = OptionalObject(d, "mesh");
    if (!m) return;
    const Value* vs = Member(*m, "vertices");
    const Value* ts = Member(*m, "triangles");
    if (!vs || !vs->IsArray() || !ts || !ts->IsArray())
        throw BuildError("\"mesh\" needs \"vertices\" and \"triangles\" arrays");
    for (const auto& v : vs->GetArray()) {
        auto xy = Numbers(v, "a mesh vertex", 2);
        desc.meshVertices.emplace_back(xy[0], xy[1]);
    }
    for (const auto& t : ts->GetArray()) {
        // Indices are stored in 16 bits, so the range is checked before the cast; 65536 would
        // otherwise wrap to 0.
        if (!t.IsInt() || t.GetInt() < 0 || t.GetInt() > 65535) throw BuildError("a mesh triangle index must be an integer 0..65535");
        desc.meshTriangles.push_back(static_cast<uint16_t>(t.GetInt()));
    }
}

// Fills the sprite description in dependency order: the atlas tag decides whether a texture is
// required, the texture can supply the default rect, and the texture rect must be known before its
// offset. The finished description is then handed to Sprite::Create.
std::shared_ptr<engine::Object> BuildSprite(const Value& d, const std::string& name, const AssetResolver& resolve) {
    engine::Sprite::Desc desc;
    desc.name = name;
    if (auto atlas = OptionalString(d, "atlas")) desc.atlasTag = *atlas;
    // An atlas sprite may come without its texture: the atlas brings it when it registers.
    if (desc.atlasTag.empty() || Member(d, "texture")) desc.texture = Texture(RequiredString(d, "texture"), resolve);
    // The rect defaults to the whole texture. A sprite still waiting for its atlas has no texture
    // to measure, so it must state its rect.
    if (auto r = OptionalNumbers(d, "rect", 4)) desc.rect = engine::Rect((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
    else if (desc.texture) desc.rect = engine::Rect(0, 0, static_cast<float>(desc.texture->width()), static_cast<float>(desc.texture->height()));
    else throw BuildError("a sprite without a texture needs \"rect\"");
    if (auto r = OptionalNumbers(d, "textureRect", 4)) {
        desc.textureRect = engine::Rect((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
        desc.hasTextureRect = true;
    }
    if (auto o = OptionalNumbers(d, "textureRectOffset", 2)) {
        if (!desc.hasTextureRect) throw BuildError("\"textureRectOffset\" needs \"textureRect\"");
        desc.textureRectOffset = engine::Vector2((*o)[0], (*o)[1]);
    }
    if (auto p = OptionalNumbers(d, "pivot", 2)) desc.pivot = engine::Vector2((*p)[0], (*p)[1]);
    if (auto b = OptionalNumbers(d, "border", 4)) desc.border = engine::Vector4((*b)[0], (*b)[1], (*b)[2], (*b)[3]);
    desc.pixelsPerUnit = OptionalNumber(d, "pixelsPerUnit", 100.0f);
    if (desc.pixelsPerUnit <= 0) throw BuildError("\"pixelsPerUnit\" must be positive");
    // Unless stated otherwise, a sprite counts as packed exactly when it names an atlas.
    desc.packed = OptionalBool(d, "packed", !desc.atlasTag.empty());
    if (auto a = OptionalString(d, "alphaTexture")) desc.alphaTexture = Texture(*a, resolve);
    ReadSpriteMesh(d, desc);
    // Sprite::Create can refuse a combination of values that passed the separate checks above; its
    // reason is kept in the BuildError.
    try {
        return engine::Sprite::Create(std::move(desc));
    } catch (const std::invalid_argument& e) {
        throw BuildError(e.what());
    }
}

// Building an atlas registers it: the sprites waiting for its tag get its texture.
std::shared_ptr<engine::Object> BuildSpriteAtlas(const Value& d, const std::string& name, const AssetResolver& resolve) {
    // The tag is what sprites name in their "atlas" member; without one, the asset's own name
    // serves as the tag.
    std::string tag = OptionalString(d, "tag").value_or(name);
    auto tex = Texture(RequiredString(d, "texture"), resolve);
    std::shared_ptr<engine::Texture2D> alpha;
    if (auto a = OptionalString(d, "alphaTexture")) alpha = Texture(*a, resolve);
    std::vector<std::string> names;
    if (const Value* list = Member(d, "sprites")) {
        if (!list->IsArray()) throw BuildError("\"sprites\" must be an array of sprite names");
        for (const auto& e : list->GetArray()) {
            if (!e.IsString()) throw BuildError("\"sprites\" must be an array of sprite names");
            names.emplace_back(e.GetString(), e.GetStringLength());
        }
    }
    auto atlas = std::make_shared<engine::SpriteAtlas>(tag, tex, std::move(names), alpha);
    // Registration comes last, after the textures have loaded and the names have been checked, so
    // a description refused above registers nothing.
    engine::SpriteAtlasManager::Register(atlas);
    return atlas;
}

// The source font is required, while the material may be left out, in which case a null one is
// passed to Create. A material that is named but does not load is an error and is not treated as
// left out.
std::shared_ptr<engine::Object> BuildSdfFont(const Value& d, const std::string& name, const AssetResolver& resolve) {
    const std::string fontPath = RequiredString(d, "font");
    auto font = std::dynamic_pointer_cast<engine::Font>(resolve ? resolve(fontPath, engine::AssetType::Font) : nullptr);
    if (!font) throw BuildError("font " + fontPath + " does not load");
    std::shared_ptr<engine::Material> material;
    if (auto m = OptionalString(d, "material")) {
        material = std::dynamic_pointer_cast<engine::Material>(resolve ? resolve(*m, engine::AssetType::Material) : nullptr);
        if (!material) throw BuildError("material " + *m + " does not load");
    }
    const int size = OptionalInt(d, "pointSize").value_or(48);
    // Checked before Create, so a size outside the font limits is refused with a message about the
    // description.
    if (size < engine::Font::kMinSize || size > engine::Font::kMaxSize) throw BuildError("\"pointSize\" is out of range");
    auto asset = engine::sdftext::SdfFontAsset::Create(std::move(font), size, std::move(material));
    asset->name = name;
    return asset;
}

std::shared_ptr<engine::Object> BuildMaterial(const Value& d, const std::string& name, const AssetResolver& resolve) {
    // No queue is passed here, so a shader first created through a material gets the 2000 of
    // ShaderNamed. The material's own queue is set separately below, and only if the description
    // gives one.
    auto m = std::make_shared<engine::Material>(ShaderNamed(RequiredString(d, "shader"), std::nullopt));
    m->name = name;
    if (auto q = OptionalInt(d, "renderQueue")) m->set_renderQueue(*q);
    if (const Value* k = Member(d, "keywords")) {
        if (!k->IsArray()) throw BuildError("\"keywords\" must be an array of strings");
        for (const auto& e : k->GetArray()) {
            if (!e.IsString()) throw BuildError("\"keywords\" must be an array of strings");
            m->EnableKeyword(e.GetString());
        }
    }
    // The keys of this object are the property names. They are not compared with the shader's
    // declared properties here, and they appear in the error when a value is not a number.
    if (const Value* f = OptionalObject(d, "floats"))
        for (const auto& [k, v] : f->GetObject()) m->SetFloat(k.GetString(), Number(v, k.GetString()));
    if (const Value* c = OptionalObject(d, "colors"))
        for (const auto& [k, v] : c->GetObject()) {
            // Four components are required, so a color given as three numbers is refused instead
            // of getting a default alpha.
            auto n = Numbers(v, k.GetString(), 4);
            m->SetColor(k.GetString(), engine::Color(n[0], n[1], n[2], n[3]));
        }
    if (const Value* vs = OptionalObject(d, "vectors"))
        for (const auto& [k, v] : vs->GetObject()) {
            auto n = Numbers(v, k.GetString(), 4);
            m->SetVector(k.GetString(), engine::Vector4(n[0], n[1], n[2], n[3]));
        }
    if (const Value* t = OptionalObject(d, "textures"))
        for (const auto& [k, v] : t->GetObject()) {
            if (!v.IsString()) throw BuildError(std::string("texture ") + k.GetString() + " must be an asset path");
            // One texture that does not load fails the whole material, because Texture throws
            // instead of returning null.
            m->SetTexture(k.GetString(), Texture(v.GetString(), resolve));
        }
    return m;
}

// Works on the description's text instead of a parsed document, since MeshDescription does its own
// parsing and supplies the reason for a refusal.
std::shared_ptr<engine::Object> BuildMesh(const engine::DescribedAsset& a) {
    std::string why;
    auto d = engine::MeshDescription::Parse(a.json(), &why);
    if (!d) throw BuildError(why);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = a.name;
    mesh->vertices = std::move(d->vertices);
    mesh->normals = std::move(d->normals);
    // The mesh channel holds four components, so a pair (0.25, 0.5) is stored as (0.25, 0.5, 0,
    // 0).
    for (const engine::Vector2& uv : d->uv) mesh->uvs[0].emplace_back(uv.x, uv.y, 0.0f, 0.0f);
    mesh->SetSubMeshes(d->subMeshes);
    // Bounds are derived from the vertices, so this must follow their assignment.
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<engine::Object> BuildPrefab(const engine::DescribedAsset& a, const AssetResolver& resolve) {
    // A prefab naming itself, directly or through others, would load forever.
    thread_local std::vector<std::string> compiling;
    // The list holds the prefabs now loading on this thread, outermost first. If A names B and B
    // names A, the second request for A finds [A, B] and throws instead of recursing.
    if (std::find(compiling.begin(), compiling.end(), a.assetPath()) != compiling.end())
        throw BuildError("prefab " + a.assetPath() + " refers to itself");
    compiling.push_back(a.assetPath());
    // The destructor removes the path on a normal return and also when the load throws; otherwise
    // a failed prefab would look self-referring on its next load. It is declared after the push,
    // so a path refused above pops nothing.
    struct Pop {
        ~Pop() { compiling.pop_back(); }
    } pop;
    return engine::PrefabAsset::Load(a.assetPath(), a.json(), [&resolve](const std::string& path, const lua::ClassInfo& wanted) {
        // The class a reference expects narrows the lookup to one asset type. A class without a
        // known type is looked up as Any, leaving the check to the prefab loader.
        return resolve ? resolve(path, AssetTypeForClass(&wanted).value_or(engine::AssetType::Any)) : nullptr;
    });
}

// Clips and controllers read their own descriptions (docs/animation-assets.md); the
// clips a controller names come through the loader, so every user shares each one.
std::shared_ptr<engine::Object> BuildAnimationAsset(const engine::DescribedAsset& a, const AssetResolver& resolve) {
    std::string error;
    std::shared_ptr<engine::Object> built;
    if (a.assetType() == engine::AssetType::AnimationClip) {
        // A clip's references are looked up as Any and handed over uncast, unlike the
        // controller's, which must be clips.
        built = engine::AnimationClip::FromJson(a.assetPath(), a.json(), &error, [&resolve](const std::string& path) {
            return resolve ? resolve(path, engine::AssetType::Any) : nullptr;
        });
    } else {
        built = engine::RuntimeAnimatorController::FromJson(
            a.assetPath(), a.json(),
            [&resolve](const std::string& path) {
                // An asset that is not a clip becomes null through this cast, so FromJson sees it
                // in the same way as one that did not load.
                return std::dynamic_pointer_cast<engine::AnimationClip>(
                    resolve ? resolve(path, engine::AssetType::AnimationClip) : nullptr);
            },
            &error);
    }
    if (!built) throw BuildError(error);
    return built;
}

// A skeleton reads its own description (docs/skeleton.md); its page textures come through the loader.
std::shared_ptr<engine::Object> BuildSkeletonData(const engine::DescribedAsset& a, const AssetResolver& resolve) {
    std::string error;
    auto built = engine::skeleton::SkeletonDataAsset::Load(
        a.assetPath(), a.json(),
        [&resolve](const std::string& path) {
            return std::dynamic_pointer_cast<engine::Texture>(resolve ? resolve(path, engine::AssetType::Texture) : nullptr);
        },
        &error);
    if (!built) throw BuildError(error);
    built->name = a.name;
    return built;
}

// Dispatches in two groups. The types handled first take the raw text or bytes and interpret them
// themselves; the remaining ones share a single JSON parse and receive the resulting object. A new
// type must join the group that fits its builder.
std::shared_ptr<engine::Object> FromDescription(const engine::DescribedAsset& a, const AssetResolver& resolve) {
    if (a.assetType() == engine::AssetType::Prefab) return BuildPrefab(a, resolve);
    if (a.assetType() == engine::AssetType::SkeletonData) return BuildSkeletonData(a, resolve);
    if (a.assetType() == engine::AssetType::AnimationClip || a.assetType() == engine::AssetType::AnimatorController)
        return BuildAnimationAsset(a, resolve);
    if (a.assetType() == engine::AssetType::Font) {
        std::string error;
        // For a font, json() holds the bytes of the font file, not JSON, so this branch has to
        // come before the parse below.
        auto bytes = a.json();
        auto font = engine::Font::FromMemory(a.name, std::vector<uint8_t>(bytes.begin(), bytes.end()), &error);
        if (!font) throw BuildError(error);
        return font;
    }
    if (a.assetType() == engine::AssetType::Mesh) return BuildMesh(a);
    rapidjson::Document d;
    const std::string jsonError = engine::ParseJson(a.json(), d);
    if (!jsonError.empty() || !d.IsObject()) throw BuildError("description is not a JSON object");
    switch (a.assetType()) {
        case engine::AssetType::Shader: return BuildShader(d);
        case engine::AssetType::Sprite: return BuildSprite(d, a.name, resolve);
        case engine::AssetType::Material: return BuildMaterial(d, a.name, resolve);
        case engine::AssetType::ComputeShader: return BuildComputeShader(d, a.name);
        case engine::AssetType::SpriteAtlas: return BuildSpriteAtlas(d, a.name, resolve);
        case engine::AssetType::SdfFont: return BuildSdfFont(d, a.name, resolve);
        // Reached only if HasLiveForm accepts a type that has no branch here, so the two must be
        // extended together.
        default: throw std::logic_error("no live form for this asset type");
    }
}

}  // namespace

// Null means that a build failed and was logged. An object without a live form is returned
// unchanged, and so is a null input, because both casts give null for it. Catching std::exception
// also covers errors from the engine's own constructors and loaders, so these do not reach the
// caller.
std::shared_ptr<engine::Object> MakeLiveAsset(const std::shared_ptr<engine::Object>& stored, const AssetResolver& resolve) {
    if (auto* t = dynamic_cast<engine::TextureAsset*>(stored.get())) {
        try {
            return ToTexture(*t);
        } catch (const std::exception& e) {
            LogUtil::Error("Could not build asset " + t->assetPath() + ": " + e.what());
            return nullptr;
        }
    }
    auto* d = dynamic_cast<engine::DescribedAsset*>(stored.get());
    if (d && HasLiveForm(*d)) {
        try {
            return FromDescription(*d, resolve);
        } catch (const std::exception& e) {
            LogUtil::Error("Could not build asset " + d->assetPath() + ": " + e.what());
            return nullptr;
        }
    }
    return stored;
}

// Textures are recognised by their stored class, the rest by their type tag. MakeLiveAsset relies
// on this answer before it calls FromDescription, so a type listed here needs a builder there.
bool HasLiveForm(const engine::Object& stored) {
    if (dynamic_cast<const engine::TextureAsset*>(&stored)) return true;
    auto* d = dynamic_cast<const engine::DescribedAsset*>(&stored);
    if (!d) return false;
    switch (d->assetType()) {
        case engine::AssetType::Sprite:
        case engine::AssetType::Shader:
        case engine::AssetType::Material:
        case engine::AssetType::ComputeShader:
        case engine::AssetType::SpriteAtlas:
        case engine::AssetType::Prefab:
        case engine::AssetType::Font:
        case engine::AssetType::SdfFont:
        case engine::AssetType::AnimationClip:
        case engine::AssetType::AnimatorController:
        case engine::AssetType::SkeletonData:
        case engine::AssetType::Mesh: return true;
        default: return false;
    }
}

// Two results look alike but differ: Any means that the caller accepts whatever is found, as with
// a null class, while nullopt means that the class matches no asset type.
std::optional<engine::AssetType> AssetTypeForClass(const lua::ClassInfo* cls) {
    using engine::AssetType;
    if (!cls) return AssetType::Any;
    if (cls == &lua::ClassOf<engine::TextAsset>()) return AssetType::Text;
    if (cls == &lua::ClassOf<engine::Texture2D>() || cls == &lua::ClassOf<engine::Texture>()) return AssetType::Texture;
    if (cls == &lua::ClassOf<engine::Sprite>()) return AssetType::Sprite;
    if (cls == &lua::ClassOf<engine::SpriteAtlas>()) return AssetType::SpriteAtlas;
    if (cls == &lua::ClassOf<engine::Shader>()) return AssetType::Shader;
    if (cls == &lua::ClassOf<engine::Material>()) return AssetType::Material;
    if (cls == &lua::ClassOf<engine::Font>()) return AssetType::Font;
    if (cls == &lua::ClassOf<engine::sdftext::SdfFontAsset>()) return AssetType::SdfFont;
    if (cls == &lua::ClassOf<engine::AnimationClip>()) return AssetType::AnimationClip;
    if (cls == &lua::ClassOf<engine::RuntimeAnimatorController>()) return AssetType::AnimatorController;
    if (cls == &lua::ClassOf<engine::skeleton::SkeletonDataAsset>()) return AssetType::SkeletonData;
    if (cls == &lua::ClassOf<engine::Mesh>()) return AssetType::Mesh;
    // Prefab is matched with IsA, so classes derived from it count too; the other tests compare
    // for the exact class. A request for a GameObject is also answered with a prefab.
    if (cls == &lua::ClassOf<engine::GameObject>() || cls->IsA(&lua::ClassOf<engine::Prefab>())) return AssetType::Prefab;
    // Matches only the base class itself. A derived class that is not listed above falls through
    // to nullopt instead of being widened to Any.
    if (cls == &lua::ClassOf<engine::Object>()) return AssetType::Any;
    return std::nullopt;
}

// Does the work that needs no other assets: pictures are decoded, descriptions are checked to be
// JSON objects and manifests are parsed. References are left alone, since no resolver is available
// here. Bad input is logged and gives null.
std::shared_ptr<engine::Object> MakeStoredAsset(const std::string& assetPath, engine::AssetType type, std::string bytes) {
    switch (type) {
        case engine::AssetType::Texture: {
            std::string why;
            auto px = engine::TextureAsset::DecodePng(bytes, &why);
            if (!px) {
                LogUtil::Error("Could not load asset " + assetPath + ": " + why);
                return nullptr;
            }
            return std::make_shared<engine::TextureAsset>(assetPath, std::move(*px));
        }
        case engine::AssetType::Sprite:
        case engine::AssetType::Shader:
        case engine::AssetType::Material:
        case engine::AssetType::Prefab:
        case engine::AssetType::AnimationClip:
        case engine::AssetType::AnimatorController:
        case engine::AssetType::ComputeShader:
        case engine::AssetType::SpriteAtlas:
        case engine::AssetType::SkeletonData:
        case engine::AssetType::SdfFont:
        case engine::AssetType::Mesh: {
            // This parse only validates. The document is dropped and the text is kept, to be
            // parsed again when the live asset is built, so broken JSON is reported at load time
            // and not at first use.
            rapidjson::Document d;
            const std::string jsonError = engine::ParseJson(bytes, d);
            if (!jsonError.empty() || !d.IsObject()) {
                LogUtil::Error("Could not load asset " + assetPath + ": description is not a JSON object");
                return nullptr;
            }
            return std::make_shared<engine::DescribedAsset>(type, assetPath, std::move(bytes));
        }
        // Font files are binary, so they skip the JSON check; a bad one is noticed only when
        // FromDescription hands the bytes to Font::FromMemory.
        case engine::AssetType::Font:
            return std::make_shared<engine::DescribedAsset>(type, assetPath, std::move(bytes));
        case engine::AssetType::Manifest: {
            std::string why;
            auto m = engine::AssetBundleManifest::Parse(assetPath, bytes, &why);
            // No early return is needed after the error, since m is already null and is returned
            // as it is.
            if (!m) LogUtil::Error("Could not load asset " + assetPath + ": " + why);
            return m;
        }
        // Types not listed above, including Text, keep their bytes unexamined as a text asset, so
        // this branch never fails on content.
        default:
            return std::make_shared<engine::TextAsset>(assetPath, std::move(bytes));
    }
}

}  // namespace Corvina
