/*
 * Draws particles as a batch of coinciding quads that differ only in an index carried in their
 * texture coordinates; the settings go to the shader as material properties. UpdateMatReal first
 * chooses _RealMaterial: a private copy, or the assigned material together with a matrix slot in
 * ShaderPSHelper. UpdateMaterial then uploads the settings, OnPopulateMesh writes the quads, and
 * FixedUpdate keeps the local-to-canvas matrix current. OnDestroy gives back the slot and destroys
 * the material only if it is a private copy.
 */
#include "ui/particles/ShaderParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "host/util/FloatExtension.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/Shader.h"
#include "ui/graphics/SpriteAtlasTracking.h"
#include "ui/particles/ShaderPSHelper.h"

namespace Corvina {

using engine::Material;
using engine::Shader;
using engine::Vector3;
using engine::Vector4;

namespace {
// The shader's property ids, looked up once.
struct Ids {
    int startLifetime = Shader::PropertyToID("_StartLifetime");
    int startSpeed = Shader::PropertyToID("_StartSpeed");
    int startSize = Shader::PropertyToID("_StartSize");
    int startRotation = Shader::PropertyToID("_StartRotation");
    int startColor0 = Shader::PropertyToID("_StartColor0");
    int startColor1 = Shader::PropertyToID("_StartColor1");
    int rateOverTime = Shader::PropertyToID("_RateOverTime");
    int shapeParam0 = Shader::PropertyToID("_ShapeParam0");
    int shapeParam1 = Shader::PropertyToID("_ShapeParam1");
    int scaleR = Shader::PropertyToID("_ScaleR");
    int linearVelocity0 = Shader::PropertyToID("_LinearVelocity0");
    int linearVelocity1 = Shader::PropertyToID("_LinearVelocity1");
    int speedModifier = Shader::PropertyToID("_SpeedModifier");
    int nonSeparateParam = Shader::PropertyToID("_NonSeparateParam");
    int indexInTexColor = Shader::PropertyToID("_IndexInTexColor");
    int sizeOverLifetime = Shader::PropertyToID("_SizeOverLifetime");
    int rotationOverLifetime = Shader::PropertyToID("_RotationOverLifetime");
    int sheetParam0 = Shader::PropertyToID("_TextureSheetAnimationParam0");
    int sheetParam1 = Shader::PropertyToID("_TextureSheetAnimationParam1");
    int localToCanvas = Shader::PropertyToID("TransLocalToCanvasLocal");
};
// A function-local static puts off the id lookups until the first use instead of running them
// during program start-up.
const Ids& Id() {
    static const Ids ids;
    return ids;
}

Vector4 Pair(engine::Vector2 v) { return {v.x, v.y, 0, 0}; }
Vector4 Triple(Vector3 v) { return {v.x, v.y, v.z, 0}; }

// A 0..1 channel of the packed value as a byte, truncated.
uint8_t TruncByte(float v) {
    const float b = v * 255.0f;
    // The negated test sends NaN to 0 as well. Both ends are handled before the cast, because
    // converting an out-of-range float to uint8_t is undefined. 0.5 gives 127.5 and so byte 127.
    if (!(b > 0.0f)) return 0;
    return b >= 255.0f ? 255 : static_cast<uint8_t>(b);
}
}  // namespace

ShaderParticleSystem::ShaderParticleSystem() : SpriteGraphicBase(Variant{false, false, "CustomImage"}) {
    useLegacyMeshGeneration = false;
}

ShaderParticleSystem::~ShaderParticleSystem() = default;

SpriteAtlasTracking& ShaderParticleSystem::Tracking() {
    static SpriteAtlasTracking t;
    return t;
}
SpriteAtlasTracking& ShaderParticleSystem::atlasTracking() const { return Tracking(); }

void ShaderParticleSystem::Awake() {
    SpriteGraphicBase::Awake();
    UpdateMatReal();
}

// Settles which material is drawn with. Without an assigned material nothing is chosen, and
// UpdateMaterial and FixedUpdate return early until there is one.
void ShaderParticleSystem::UpdateMatReal() {
    Material* assigned = assignedMaterial();
    if (!assigned) return;
    if (m_InstMat) {
        if (!_RealMaterial) {
            _RealMaterial = Material::Copy(*assigned);
            ownCopy_ = true;
        }
        const std::pair<const std::string*, const char*> groups[] = {
            {&m_ShapeType, "_SHAPETYPE_NONE"},
            {&m_VelocityOverLifetimeType, "_VELOCITYOVERLIFETIME_NONE"},
            {&m_SizeOverLifetimeType, "_SIZEOVERLIFETIME_NONE"},
            {&m_ColorOverLifetimeType, "_COLOROVERLIFETIME_NONE"},
            {&m_RotationOverLifetimeType, "_ROTATIONOVERLIFETIME_NONE"},
            {&m_TextureSheetAnimationTimeMode, "_TEXTURESHEETANIMATIONTIMEMODE_NONE"},
        };
        for (const auto& [keyword, none] : groups) {
            // An empty name leaves the group's keywords as they came with the copied material.
            if (keyword->empty()) continue;
            // Disabling comes first: if the chosen keyword is itself the group's _NONE, it must
            // end up enabled.
            _RealMaterial->DisableKeyword(none);
            _RealMaterial->EnableKeyword(*keyword);
        }
        _RealMaterial->DisableKeyword("_MATCOMMON");
        _RealMaterial->EnableKeyword("_MATPERSONAL");
        return;
    }
    // The assigned material is used directly, so its keywords are left alone. ownCopy_ = false
    // keeps OnDestroy from destroying a material that others may still use.
    _RealMaterial = m_Material;
    ownCopy_ = false;
    // A slot is requested once and kept when the material changes later. Outside play there may be
    // no helper; the index then stays -1 and FixedUpdate writes the matrix into the material
    // instead.
    if (m_IndexInArray < 0)
        if (ShaderPSHelper* helper = ShaderPSHelper::GetInstance()) m_IndexInArray = helper->Add();
}

std::shared_ptr<Material> ShaderParticleSystem::material() const {
    if (_RealMaterial && !_RealMaterial->IsDestroyed()) return _RealMaterial;
    return SpriteGraphicBase::material();
}

void ShaderParticleSystem::set_material(std::shared_ptr<Material> m) {
    if (m == m_Material) return;
    // Stored before UpdateMatReal runs, because that method takes m_Material as the drawing
    // material in shared mode.
    m_Material = std::move(m);
    UpdateMatReal();
    SetMaterialDirty();
}

void ShaderParticleSystem::UpdateMaterial() {
    if (!_RealMaterial) return;
    engine::ui::Graphic::UpdateMaterial();
    UploadProperties(*_RealMaterial);
    engine::CanvasRenderer* cr = canvasRenderer();
    // Comes after the base update so that this choice is the last one made. With a sprite but no
    // live m_LifetimeT2D, the alpha texture is left as it is.
    if (!activeSprite()) cr->SetAlphaTexture(nullptr);
    else if (m_LifetimeT2D && !m_LifetimeT2D->IsDestroyed()) cr->SetAlphaTexture(m_LifetimeT2D);
}

// Copies every setting on each material update. Several scalars are packed into one vector, so the
// component order here has to match what the shader reads; unused components are 0.
void ShaderParticleSystem::UploadProperties(Material& m) const {
    const Ids& id = Id();
    m.SetVector(id.startLifetime, Pair(m_StartLifetime));
    m.SetVector(id.startSpeed, Pair(m_StartSpeed));
    m.SetVector(id.startSize, Pair(m_StartSize));
    m.SetVector(id.startRotation, Pair(m_StartRotation));
    m.SetColor(id.startColor0, m_StartColor0);
    m.SetColor(id.startColor1, m_StartColor1);
    m.SetFloat(id.rateOverTime, m_RateOverTime);
    m.SetVector(id.shapeParam0, m_ShapeParam0);
    m.SetVector(id.shapeParam1, m_ShapeParam1);
    m.SetVector(id.scaleR, m_ScaleR);
    m.SetVector(id.linearVelocity0, Triple(m_LinearVelocity0));
    m.SetVector(id.linearVelocity1, Triple(m_LinearVelocity1));
    m.SetFloat(id.speedModifier, m_SpeedModifier);
    m.SetVector(id.nonSeparateParam, {m_LimitSpeed, m_Dampen, m_Drag, 0});
    m.SetFloat(id.indexInTexColor, m_IndexInTexColor);
    m.SetVector(id.sizeOverLifetime, m_SizeOverLifetime);
    m.SetVector(id.rotationOverLifetime, m_RotationOverLifetime);
    m.SetVector(id.sheetParam0, {m_Tiles.x, m_Tiles.y, m_IndexInTexFrameOverTime, m_Cycles});
    m.SetVector(id.sheetParam1, {m_StartFrame, 0, 0, 0});
}

void ShaderParticleSystem::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    // Cleared before the early returns, so a missing sprite or missing drawing dimensions leaves
    // an empty mesh.
    vh.Clear();
    const engine::Sprite* s = activeSprite();
    if (!s) return;
    const auto r = GetDrawingDimensions(false);
    if (!r) return;
    const Vector4 uv = s->outerUV();
    // The clamped count is written back to the field: 0 becomes 1, and a larger value than
    // kMaxParticles is cut to it.
    m_ParticleCount = std::clamp(m_ParticleCount, 1, kMaxParticles);
    // One random number per rebuild, spread over the four colour bytes and given to all vertices
    // alike. The vertex colour therefore carries this number, not the graphic's colour.
    const Vector4 packed = Extensions::FloatExtension::EncodeFloatRGBA(engine::Random::value());
    const engine::Color32 c{TruncByte(packed.x), TruncByte(packed.y), TruncByte(packed.z), TruncByte(packed.w)};
    // Slot 3 is sent as 3.5 and a missing slot as -0.5. The half puts the value midway between
    // whole numbers, so a small rounding error does not change its floor.
    const float w = static_cast<float>(m_IndexInArray) + 0.5f;
    for (int i = 0; i < m_ParticleCount; ++i) {
        // The particle's number, sent the same way: particle 2 carries 2.5 on its four corners.
        // Positions are equal for all particles, so this is what tells the quads apart.
        const float z = static_cast<float>(i) + 0.5f;
        vh.AddVert(Vector3{r->x, r->y, 0}, c, Vector4{uv.x, uv.y, z, w});
        vh.AddVert(Vector3{r->x, r->w, 0}, c, Vector4{uv.x, uv.w, z, w});
        vh.AddVert(Vector3{r->z, r->w, 0}, c, Vector4{uv.z, uv.w, z, w});
        vh.AddVert(Vector3{r->z, r->y, 0}, c, Vector4{uv.z, uv.y, z, w});
        // Particle 2 starts at vertex 8 and gets triangles 8, 9, 10 and 10, 11, 8, which share the
        // diagonal between 8 and 10.
        const int b = 4 * i;
        vh.AddTriangle(b, b + 1, b + 2);
        vh.AddTriangle(b + 2, b + 3, b);
    }
}

void ShaderParticleSystem::FixedUpdate() {
    if (!_RealMaterial) return;
    engine::Canvas* c = canvas();
    if (!c) return;
    engine::Canvas* root = c->rootCanvas();
    if (!root) root = c;
    // Read right to left: from this graphic's local space to world, then into the root canvas's
    // local space. Recomputed on each call, so movement of either transform is picked up.
    const engine::Matrix4x4 m = root->transform()->worldToLocalMatrix() * transform()->localToWorldMatrix();
    // Without a slot the matrix is written straight into the material. With one it goes into the
    // helper's array, so graphics sharing a material keep separate matrices.
    if (m_IndexInArray < 0) {
        _RealMaterial->SetMatrix(Id().localToCanvas, m);
        return;
    }
    // Current() only looks the helper up, so this step never creates one.
    if (ShaderPSHelper* helper = ShaderPSHelper::Current()) helper->SetMatrix(m_IndexInArray, m);
}

void ShaderParticleSystem::OnDestroy() {
    if (m_IndexInArray >= 0) {
        // Only the helper that handed the slot out: none is made while objects go away.
        if (ShaderPSHelper* helper = ShaderPSHelper::Current()) helper->RemoveAtIndex(m_IndexInArray);
        // Forgetting the index prevents a second release, which could free the slot after it had
        // been handed to another graphic.
        m_IndexInArray = -1;
    }
    // Only the private copy is destroyed; for an assigned material the reset below merely drops
    // this graphic's reference.
    if (ownCopy_ && _RealMaterial) engine::Object::Destroy(_RealMaterial.get());
    _RealMaterial.reset();
    SpriteGraphicBase::OnDestroy();
}

}  // namespace Corvina
