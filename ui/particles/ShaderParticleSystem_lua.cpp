/*
 * Registers the shader-driven particle graphic with the script registry, so that its emitter
 * settings, material and matrix slot can be read from Lua and, where a setter is given, written. A
 * plain setting goes through one generic accessor pair that stores the value and marks the whole
 * graphic dirty, and the rebuilds that follow carry it to the shader. Engine objects cross as raw
 * pointers and become shared references again on the way in.
 */
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "platform/render/ObjectRef.h"
#include "ui/particles/ShaderParticleSystem.h"

namespace Corvina {

void ExposeShaderParticleSystem(lua::Registry& r) {
    using G = ShaderParticleSystem;
    // An emitter setting written from a prefab or Lua reaches the shader at the next rebuild.
    auto field = [](auto member) {
        // The getter returns by value, so changing one component of a returned vector leaves the
        // graphic as it was; the whole vector has to be written back through the setter.
        return std::pair{[member](G& g) { return g.*member; }, [member](G& g, std::remove_reference_t<decltype(std::declval<G&>().*member)> v) {
                             g.*member = std::move(v);
                             g.SetAllDirty();
                         }};
    };
    auto c = r.Class<G, SpriteGraphicBase>("ShaderParticleSystem");
    auto add = [&c](const char* name, auto accessors) { c.Property(name, accessors.first, accessors.second); };
    add("m_StartLifetime", field(&G::m_StartLifetime));
    add("m_StartSpeed", field(&G::m_StartSpeed));
    add("m_StartSize", field(&G::m_StartSize));
    add("m_StartRotation", field(&G::m_StartRotation));
    add("m_StartColor0", field(&G::m_StartColor0));
    add("m_StartColor1", field(&G::m_StartColor1));
    add("m_RateOverTime", field(&G::m_RateOverTime));
    add("m_ShapeType", field(&G::m_ShapeType));
    add("m_ShapeParam0", field(&G::m_ShapeParam0));
    add("m_ShapeParam1", field(&G::m_ShapeParam1));
    add("m_ScaleR", field(&G::m_ScaleR));
    add("m_VelocityOverLifetimeType", field(&G::m_VelocityOverLifetimeType));
    add("m_LinearVelocity0", field(&G::m_LinearVelocity0));
    add("m_LinearVelocity1", field(&G::m_LinearVelocity1));
    add("m_SpeedModifier", field(&G::m_SpeedModifier));
    add("m_LimitSpeed", field(&G::m_LimitSpeed));
    add("m_Dampen", field(&G::m_Dampen));
    add("m_Drag", field(&G::m_Drag));
    add("m_ColorOverLifetimeType", field(&G::m_ColorOverLifetimeType));
    add("m_IndexInTexColor", field(&G::m_IndexInTexColor));
    add("m_SizeOverLifetimeType", field(&G::m_SizeOverLifetimeType));
    add("m_SizeOverLifetime", field(&G::m_SizeOverLifetime));
    add("m_RotationOverLifetimeType", field(&G::m_RotationOverLifetimeType));
    add("m_RotationOverLifetime", field(&G::m_RotationOverLifetime));
    add("m_TextureSheetAnimationTimeMode", field(&G::m_TextureSheetAnimationTimeMode));
    add("m_Tiles", field(&G::m_Tiles));
    add("m_IndexInTexFrameOverTime", field(&G::m_IndexInTexFrameOverTime));
    add("m_StartFrame", field(&G::m_StartFrame));
    add("m_Cycles", field(&G::m_Cycles));
    // No range check happens here: a written 250 is stored as 250, and only the next mesh rebuild
    // writes 100 back.
    add("m_ParticleCount", field(&G::m_ParticleCount));
    // The setter stores the flag and marks the graphic dirty; applying the mode is the work of
    // UpdateMatReal, exposed below.
    add("m_InstMat", field(&G::m_InstMat));
    // The texture travels in the material, so a material rebuild is enough and the quads are kept.
    // _RealMaterial and m_IndexInArray get no setter in this chain, because the graphic assigns
    // them itself.
    c.Property("m_LifetimeT2D", [](G& g) { return g.m_LifetimeT2D.get(); },
               [](G& g, engine::Texture2D* t) { g.m_LifetimeT2D = engine::SharedFrom(t), g.SetMaterialDirty(); })
        .Property("_RealMaterial", [](G& g) { return g._RealMaterial.get(); })
        .Property("m_IndexInArray", [](G& g) { return g.m_IndexInArray; })
        // This graphic keeps the base's override sprite, threshold and flag under these names.
        .Property("_activeSprite", [](G& g) { return g.m_OverrideSprite.get(); },
                  [](G& g, engine::Sprite* s) { g.set_overrideSprite(engine::SharedFrom(s)); })
        .Property("_alphaHitTestMinimumThreshold", &G::alphaHitTestMinimumThreshold, &G::set_alphaHitTestMinimumThreshold)
        .Property("_tracked", [](G& g) { return g.m_Tracked; }, [](G& g, bool v) { g.m_Tracked = v; })
        .Property("material", [](G& g) { return g.material().get(); },
                  [](G& g, engine::Material* m) { g.set_material(engine::SharedFrom(m)); })
        .Method("UpdateMatReal", &G::UpdateMatReal);
}

}  // namespace Corvina
