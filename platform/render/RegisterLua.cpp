/*
 * Builds the script side of the rendering types by naming Lua classes, values and enums on the
 * registry and attaching C++ members or small lambdas to them. Lambdas that feed a shared_ptr
 * parameter turn the script's raw pointer into an owning one with SharedFrom, and several getters
 * go the other way with get(). A property given a getter alone has no setter for scripts to reach.
 * Texture is registered ahead of Texture2D and RenderTexture, which name it as their base.
 */
#include "platform/render/RegisterLua.h"

#include "platform/lua/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/ObjectRef.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/Texture2D.h"

namespace engine {

// These two are declared by hand instead of through a header, so their parameter lists must match
// the definitions. A mismatch still compiles here and shows up only when linking.
void ExposeShaderGlobals(lua::Registry& r);
void ExposeMesh(lua::Registry& r);

void RegisterRenderLua(lua::Registry& r) {
    ExposeShaderGlobals(r);
    using lua::Defaults;
    // Position and size are the writable parts, and the other values are computed on read.
    // Rect.New(10, 20, 30, 40) has xMax 40; setting x to 15 moves xMax to 45, because width stays
    // 30.
    r.Value<Rect>("Engine.Rect")
        .Static("New", [](float x, float y, float w, float h) { return Rect(x, y, w, h); })
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        .Property("xMin", [](Rect& rc) { return rc.xMin(); })
        .Property("xMax", [](Rect& rc) { return rc.xMax(); })
        .Property("yMin", [](Rect& rc) { return rc.yMin(); })
        .Property("yMax", [](Rect& rc) { return rc.yMax(); })
        .Property("center", [](Rect& rc) { return rc.center(); })
        .Property("size", [](Rect& rc) { return rc.size(); });

    // The direction goes through a setter, unlike origin, so that it keeps unit length: assigning
    // (0, 0, 5) stores (0, 0, 1). Binding it as a plain field would let scripts store a vector of
    // another length.
    r.Value<Ray>("Engine.Ray")
        .Static("New", [](Vector3 origin, Vector3 direction) { return Ray(origin, direction); })
        .Field("origin", &Ray::origin)
        .Property("direction", [](Ray& ray) { return ray.direction; },
                  [](Ray& ray, Vector3 d) { ray.direction = d.normalized(); })
        .Method("GetPoint", &Ray::GetPoint);

    // The numbers in these four enums are plain integers that the compiler checks against nothing.
    // Scripts pass them on as they stand, so each must equal the value the C++ side uses for that
    // name. TextureFormat has gaps, so a new entry needs its own number and not the next free one.
    r.Enum("Engine.TextureFormat", {{"Alpha8", 1}, {"RGB24", 3}, {"RGBA32", 4}, {"ARGB32", 5}, {"ETC2_RGBA8", 47}, {"ASTC_4x4", 48}, {"R8", 63}});
    r.Enum("Engine.TextureWrapMode", {{"Repeat", 0}, {"Clamp", 1}, {"Mirror", 2}, {"MirrorOnce", 3}});
    r.Enum("Engine.FilterMode", {{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}});
    r.Enum("Engine.CameraClearFlags", {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});

    // Width and height have getters only, while the wrap and filter modes are bound as writable
    // fields. Both subclasses below inherit these four and do not bind them again.
    r.Class<Texture, Object>("Engine.Texture")
        .Property("width", [](Texture& t) { return t.width(); })
        .Property("height", [](Texture& t) { return t.height(); })
        .Field("wrapMode", &Texture::wrapMode)
        .Field("filterMode", &Texture::filterMode);
    // Defaults stand for trailing arguments a script leaves out: Apply() runs as Apply(true,
    // false), and ReadPixels without its last argument passes true for mips. The lambdas spell out
    // the full parameter list that those defaults are matched to.
    r.Class<Texture2D, Texture>("Engine.Texture2D")
        .StaticProperty("whiteTexture", [] { return Texture2D::whiteTexture().get(); })
        .Property("format", [](Texture2D& t) { return t.format(); })
        .Property("isReadable", [](Texture2D& t) { return t.isReadable(); })
        .Property("mipmapCount", [](Texture2D& t) { return t.mipmapCount(); })
        .Method("Apply", [](Texture2D& t, bool mips, bool unreadable) { t.Apply(mips, unreadable); }, Defaults{true, false})
        .Method("LoadImage", [](Texture2D& t, std::vector<uint8_t> data, bool unreadable) { return t.LoadImage(data, unreadable); },
                Defaults{lua::nil, false})
        .Method("Compress", &Texture2D::Compress)
        .Method("EncodeToPNG", &Texture2D::EncodeToPNG)
        .Method("GetPixel", &Texture2D::GetPixel)
        .Method("SetPixel", &Texture2D::SetPixel)
        .Method("GetPixelBilinear", &Texture2D::GetPixelBilinear)
        .Method("ReadPixels", [](Texture2D& t, Rect src, int x, int y, bool mips) { t.ReadPixels(src, x, y, mips); },
                Defaults{lua::nil, lua::nil, lua::nil, true});
    // Center and size are the stored pair, and the rest follows from them: center (1, 0, 0) with
    // size (4, 2, 2) gives min (-1, -1, -1) and max (3, 1, 1).
    r.Value<Bounds>("Engine.Bounds")
        .Field("center", &Bounds::center)
        .Field("size", &Bounds::size)
        .Property("extents", [](Bounds& b) { return b.extents(); })
        .Property("min", [](Bounds& b) { return b.min(); })
        .Property("max", [](Bounds& b) { return b.max(); });
    ExposeMesh(r);
    // Nothing on a sprite can be assigned from Lua. The triangles are copied into a vector of int,
    // the element type Mesh also uses for its triangles, so a script can hand a sprite's vertices,
    // uv and triangles over to a mesh.
    r.Class<Sprite, Object>("Engine.Sprite")
        .Property("texture", [](Sprite& s) { return s.texture(); })
        .Property("associatedAlphaSplitTexture", [](Sprite& s) { return s.associatedAlphaSplitTexture(); })
        .Property("rect", [](Sprite& s) { return s.rect(); })
        .Property("textureRect", [](Sprite& s) { return s.textureRect(); })
        .Property("textureRectOffset", [](Sprite& s) { return s.textureRectOffset(); })
        .Property("pivot", [](Sprite& s) { return s.pivot(); })
        .Property("pixelsPerUnit", [](Sprite& s) { return s.pixelsPerUnit(); })
        .Property("border", [](Sprite& s) { return s.border(); })
        .Property("packed", [](Sprite& s) { return s.packed(); })
        .Property("bounds", [](Sprite& s) { return s.bounds(); })
        .Property("vertices", [](Sprite& s) { return s.vertices(); })
        .Property("uv", [](Sprite& s) { return s.uv(); })
        .Property("triangles", [](Sprite& s) { return std::vector<int>(s.triangles().begin(), s.triangles().end()); });
    r.Class<SpriteAtlas, Object>("Engine.U2D.SpriteAtlas")
        .Property("tag", [](SpriteAtlas& a) { return a.tag(); })
        .Property("spriteCount", [](SpriteAtlas& a) { return a.spriteCount(); })
        .Method("CanBindTo", [](SpriteAtlas& a, Sprite* s) { return a.CanBindTo(s); });
    // The lambdas taking a std::string own the text for the length of the call, which keeps it
    // alive behind the string_view parameters of PropertyToID, FindPropertyIndex and HasKeyword.
    // Property indices count from 0, so a script loops from 0 to GetPropertyCount() - 1, and
    // FindPropertyIndex answers -1 for an undeclared name. The static keyword calls act on the
    // process-wide set, whereas keywords and HasKeyword look at what this shader declares.
    r.Class<Shader, Object>("Engine.Shader")
        .Static("Find", [](std::string n) { return Shader::Find(n).get(); })
        .Static("PropertyToID", [](std::string n) { return Shader::PropertyToID(n); })
        .Static("EnableKeyword", &Shader::EnableKeyword)
        .Static("DisableKeyword", &Shader::DisableKeyword)
        .Static("IsKeywordEnabled", &Shader::IsKeywordEnabled)
        .Field("renderQueue", &Shader::renderQueue)
        .Property("isSupported", [](Shader& s) { return s.isSupported; })
        .Method("GetPropertyCount", &Shader::GetPropertyCount)
        .Method("FindPropertyIndex", [](Shader& s, std::string n) { return s.FindPropertyIndex(n); })
        .Method("GetPropertyName", &Shader::GetPropertyName)
        .Property("keywords", [](Shader& s) { return s.keywords(); })
        .Method("HasKeyword", [](Shader& s, std::string k) { return s.HasKeyword(k); });
    // New accepts a shader or a material to copy; a null material gives null, and a null shader
    // reaches the constructor as a null shared_ptr. Most value accessors are registered twice
    // under one name, once for an id from Shader.PropertyToID and once for the property name, so a
    // new value type needs both forms. Texture scale and offset take names only, and the
    // mainTexture variants of them are fixed to "_MainTex".
    r.Class<Material, Object>("Engine.Material")
        .Static("New", [](Shader* s) { return std::make_shared<Material>(SharedFrom(s)); })
        .Static("New", [](Material* m) { return m ? Material::Copy(*m) : nullptr; })
        .Property("shader", [](Material& m) { return m.shader().get(); },
                  [](Material& m, Shader* s) { m.set_shader(SharedFrom(s)); })
        .Property("renderQueue", [](Material& m) { return m.renderQueue(); }, [](Material& m, int q) { m.set_renderQueue(q); })
        .Property("mainTexture", [](Material& m) { return m.mainTexture().get(); },
                  [](Material& m, Texture* t) { m.set_mainTexture(SharedFrom(t)); })
        .Property("color", [](Material& m) { return m.color(); }, [](Material& m, Color c) { m.set_color(c); })
        .Method("SetFloat", [](Material& m, int id, float v) { m.SetFloat(id, v); })
        .Method("SetFloat", [](Material& m, std::string n, float v) { m.SetFloat(n, v); })
        .Method("GetFloat", [](Material& m, int id) { return m.GetFloat(id); })
        .Method("GetFloat", [](Material& m, std::string n) { return m.GetFloat(n); })
        .Method("SetInt", [](Material& m, int id, int v) { m.SetInt(id, v); })
        .Method("SetInt", [](Material& m, std::string n, int v) { m.SetInt(n, v); })
        .Method("GetInt", [](Material& m, int id) { return m.GetInt(id); })
        .Method("GetInt", [](Material& m, std::string n) { return m.GetInt(n); })
        .Method("SetColor", [](Material& m, int id, Color c) { m.SetColor(id, c); })
        .Method("SetColor", [](Material& m, std::string n, Color c) { m.SetColor(n, c); })
        .Method("GetColor", [](Material& m, int id) { return m.GetColor(id); })
        .Method("GetColor", [](Material& m, std::string n) { return m.GetColor(n); })
        .Method("SetTexture", [](Material& m, int id, Texture* t) { m.SetTexture(id, SharedFrom(t)); })
        .Method("SetTexture", [](Material& m, std::string n, Texture* t) { m.SetTexture(n, SharedFrom(t)); })
        .Method("GetTexture", [](Material& m, int id) { return m.GetTexture(id).get(); })
        .Method("GetTexture", [](Material& m, std::string n) { return m.GetTexture(n).get(); })
        .Method("SetVector", [](Material& m, int id, Vector4 v) { m.SetVector(id, v); })
        .Method("SetVector", [](Material& m, std::string n, Vector4 v) { m.SetVector(n, v); })
        .Method("GetVector", [](Material& m, int id) { return m.GetVector(id); })
        .Method("GetVector", [](Material& m, std::string n) { return m.GetVector(n); })
        .Method("SetMatrix", [](Material& m, int id, Matrix4x4 v) { m.SetMatrix(id, v); })
        .Method("SetMatrix", [](Material& m, std::string n, Matrix4x4 v) { m.SetMatrix(n, v); })
        .Method("GetMatrix", [](Material& m, int id) { return m.GetMatrix(id); })
        .Method("GetMatrix", [](Material& m, std::string n) { return m.GetMatrix(n); })
        .Method("HasProperty", [](Material& m, int id) { return m.HasProperty(id); })
        .Method("HasProperty", [](Material& m, std::string n) { return m.HasProperty(n); })
        .Method("EnableKeyword", &Material::EnableKeyword)
        .Method("DisableKeyword", &Material::DisableKeyword)
        .Method("IsKeywordEnabled", &Material::IsKeywordEnabled)
        .Property("shaderKeywords", [](Material& m) { return m.shaderKeywords(); },
                  [](Material& m, std::vector<std::string> ks) {
                      for (const auto& k : m.shaderKeywords()) m.DisableKeyword(k);
                      // This has to come after the disabling loop. In the other order that loop
                      // would read the newly enabled keywords as well and switch them off again.
                      for (const auto& k : ks) m.EnableKeyword(k);
                  })
        .Method("SetTextureScale", [](Material& m, std::string n, Vector2 v) { m.SetTextureScale(n, v); })
        .Method("SetTextureOffset", [](Material& m, std::string n, Vector2 v) { m.SetTextureOffset(n, v); })
        .Method("GetTextureScale", [](Material& m, std::string n) { return m.GetTextureScale(n); })
        .Method("GetTextureOffset", [](Material& m, std::string n) { return m.GetTextureOffset(n); })
        .Property("mainTextureScale", [](Material& m) { return m.GetTextureScale("_MainTex"); },
                  [](Material& m, Vector2 v) { m.SetTextureScale("_MainTex", v); })
        .Property("mainTextureOffset", [](Material& m) { return m.GetTextureOffset("_MainTex"); },
                  [](Material& m, Vector2 v) { m.SetTextureOffset("_MainTex", v); });
    // These numbers repeat the enumerators of GraphicsFormat, so a new format has to be added in
    // both places. It also needs a case in BytesPerTexel, which answers 4 for a value it does not
    // list.
    r.Enum<GraphicsFormat>("Engine.Experimental.Rendering.GraphicsFormat",
                           {{"R8_UNorm", 5}, {"R8G8B8A8_UNorm", 8}, {"R32G32B32A32_UInt", 51}});
    r.Enum("Engine.RenderTextureFormat", {{"ARGB32", 0}, {"R8", 16}});
    // RenderTextureFormat values as texel layouts (ARGB32 holds RGBA bytes here).
    auto toGraphics = [](int f) {
        // The two script enums number the same layout differently: R8 is 16 in RenderTextureFormat
        // but 5 in GraphicsFormat. Passing a GraphicsFormat number (5, 8 or 51) as the format
        // therefore ends in the ArgError below.
        if (f == 16) return GraphicsFormat::R8_UNorm;
        if (f == 0) return GraphicsFormat::R8G8B8A8_UNorm;
        throw lua::ArgError("unsupported render texture format " + std::to_string(f));
    };
    // Depth and format both default to 0, so RenderTexture.New(64, 32) has no depth bits and RGBA
    // texels, 64 * 32 * 4 = 8192 bytes once they are first needed. The lambdas capture toGraphics
    // by value because they are called after this function has returned. GetTemporary and New both
    // hand the script an owning pointer.
    r.Class<RenderTexture, Texture>("Engine.RenderTexture")
        .Static("New", [toGraphics](int w, int h, int depth, int format) {
            return std::make_shared<RenderTexture>(w, h, depth, toGraphics(format));
        }, Defaults{0, 0})
        .Static("GetTemporary", [toGraphics](int w, int h, int depth, int format) {
            return RenderTexture::GetTemporary(w, h, depth, toGraphics(format));
        }, Defaults{0, 0})
        .Static("ReleaseTemporary", [](RenderTexture* rt) { RenderTexture::ReleaseTemporary(SharedFrom(rt)); })
        .Property("graphicsFormat", [](RenderTexture& t) { return t.graphicsFormat(); })
        .StaticProperty("active", [] { return RenderTexture::active(); }, [](RenderTexture* rt) { RenderTexture::set_active(rt); })
        .Property("depth", [](RenderTexture& t) { return t.depth(); })
        .Method("Create", &RenderTexture::Create)
        .Method("Release", &RenderTexture::Release)
        .Method("IsCreated", &RenderTexture::IsCreated);
    // The class has neither a base nor a New, so scripts use it through its static functions
    // alone. The default of -1 belongs to pass, which lets a script call Blit with a material and
    // no pass number.
    r.Class<Graphics>("Engine.Graphics")
        .Static("Blit", [](Texture* s, RenderTexture* d) { Graphics::Blit(s, d); })
        .Static("Blit", [](Texture* s, RenderTexture* d, Material* m, int pass) { Graphics::Blit(s, d, m, pass); },
                Defaults{-1})
        .Static("CopyTexture", [](RenderTexture* s, Texture2D* d) {
            // CopyTexture takes references, so both pointers are tested before they are
            // dereferenced, and a null becomes a script error.
            if (!s || !d) throw lua::ArgError("Graphics.CopyTexture: source and destination are required");
            Graphics::CopyTexture(*s, *d);
        });
    // Assigning a null targetTexture clears it, since SharedFrom passes null through.
    // ScreenPointToRay accepts a Vector3 but uses x and y alone: (100, 50, 7) gives the same ray
    // as (100, 50, 0). Depth is a writable field here, unlike the read-only depth bits of a render
    // texture.
    r.Class<Camera, Behaviour>("Engine.Camera")
        .StaticProperty("main", [] { return Camera::main(); })
        .Property("targetTexture", [](Camera& c) { return c.targetTexture.get(); },
                  [](Camera& c, RenderTexture* t) { c.targetTexture = SharedFrom(t); })
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("depth", &Camera::depth)
        .Property("pixelWidth", [](Camera& c) { return c.pixelWidth(); })
        .Property("pixelHeight", [](Camera& c) { return c.pixelHeight(); })
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("rect", &Camera::rect)
        .Property("pixelRect", &Camera::pixelRect)
        .Property("aspect", &Camera::aspect)
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .Method("ScreenPointToRay", [](Camera& c, Vector3 p) { return c.ScreenPointToRay({p.x, p.y}); })
        .Method("Render", &Camera::Render);
}

}  // namespace engine
