/*
 * Binds the particle system to Lua in three layers. The Convert specializations make the setting
 * records travel as values, ExposeSettings registers the enums and the fields of each record, and
 * RegisterParticlesLua registers the component classes that use them. Modules cross the border as
 * whole copies: a script reads a module, changes its copy and assigns it back, and until that
 * assignment the system keeps its old settings.
 */
#include "platform/particles/RegisterLua.h"

#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"

namespace lua {
// These specializations must stand before any code that instantiates Convert for the same types,
// and so ahead of the registrations below. A record type newly used in a field, property or return
// value needs its own line here if it is to pass as a value.
template <> struct Convert<engine::MinMaxCurve> : ValueConvert<engine::MinMaxCurve> {};
template <> struct Convert<engine::MinMaxGradient> : ValueConvert<engine::MinMaxGradient> {};
template <> struct Convert<engine::ParticleBurst> : ValueConvert<engine::ParticleBurst> {};
template <> struct Convert<engine::MainModule> : ValueConvert<engine::MainModule> {};
template <> struct Convert<engine::EmissionModule> : ValueConvert<engine::EmissionModule> {};
template <> struct Convert<engine::ShapeModule> : ValueConvert<engine::ShapeModule> {};
template <> struct Convert<engine::ColorOverLifetimeModule> : ValueConvert<engine::ColorOverLifetimeModule> {};
template <> struct Convert<engine::SizeOverLifetimeModule> : ValueConvert<engine::SizeOverLifetimeModule> {};
template <> struct Convert<engine::TextureSheetAnimationModule> : ValueConvert<engine::TextureSheetAnimationModule> {};
template <> struct Convert<engine::Particle> : ValueConvert<engine::Particle> {};
}  // namespace lua

namespace engine {

namespace {
using PS = ParticleSystem;

// Registers the types that the class properties carry. Names and numbers are written out by hand,
// so a new or renumbered enum value, or a new record field, has to be repeated here before scripts
// can see it.
void ExposeSettings(lua::Registry& r) {
    r.Enum<ParticleSystemCurveMode>("Engine.ParticleSystemCurveMode",
                                    {{"Constant", 0}, {"Curve", 1}, {"TwoCurves", 2}, {"TwoConstants", 3}});
    r.Enum<ParticleSystemGradientMode>(
        "Engine.ParticleSystemGradientMode",
        {{"Color", 0}, {"Gradient", 1}, {"TwoColors", 2}, {"TwoGradients", 3}, {"RandomColor", 4}});
    // The numbers match the C++ enum, where Custom is 2.
    r.Enum<ParticleSystemSimulationSpace>("Engine.ParticleSystemSimulationSpace", {{"Local", 0}, {"World", 1}, {"Custom", 2}});
    r.Enum<ParticleSystemScalingMode>("Engine.ParticleSystemScalingMode", {{"Hierarchy", 0}, {"Local", 1}, {"Shape", 2}});
    r.Enum<ParticleSystemShapeType>("Engine.ParticleSystemShapeType", {{"Cone", 0}, {"Box", 1}, {"Circle", 2}});
    r.Enum<ParticleSystemAnimationType>("Engine.ParticleSystemAnimationType", {{"WholeSheet", 0}, {"SingleRow", 1}});

    // The property constant is another name for constantMax: writing it leaves mode and
    // constantMin as they were, so a curve in another mode stays in that mode. Evaluate may be
    // called with t alone, in which case rnd is 1.
    r.Value<MinMaxCurve>("Engine.ParticleSystem.MinMaxCurve")
        .Static("New", [] { return MinMaxCurve{}; })
        .Field("mode", &MinMaxCurve::mode)
        .Field("constantMin", &MinMaxCurve::constantMin)
        .Field("constantMax", &MinMaxCurve::constantMax)
        .Property("constant", [](MinMaxCurve& c) { return c.constantMax; }, [](MinMaxCurve& c, float v) { c.constantMax = v; })
        .Field("curveMultiplier", &MinMaxCurve::curveMultiplier)
        .Field("curveMin", &MinMaxCurve::curveMin)
        .Field("curveMax", &MinMaxCurve::curveMax)
        .Method("Evaluate", [](MinMaxCurve& c, float t, float rnd) { return c.Evaluate(t, rnd); }, lua::Defaults{1.0});
    // Here color stands for colorMax in the same way, and setting it does not change mode or
    // colorMin.
    r.Value<MinMaxGradient>("Engine.ParticleSystem.MinMaxGradient")
        .Static("New", [] { return MinMaxGradient{}; })
        .Field("mode", &MinMaxGradient::mode)
        .Field("colorMin", &MinMaxGradient::colorMin)
        .Field("colorMax", &MinMaxGradient::colorMax)
        .Property("color", [](MinMaxGradient& g) { return g.colorMax; }, [](MinMaxGradient& g, Color c) { g.colorMax = c; })
        .Field("gradientMin", &MinMaxGradient::gradientMin)
        .Field("gradientMax", &MinMaxGradient::gradientMax);
    // New starts from the C++ defaults: 30 particles at time 0 in a single cycle.
    r.Value<ParticleBurst>("Engine.ParticleSystem.Burst")
        .Static("New", [] { return ParticleBurst{}; })
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycleCount", &ParticleBurst::cycleCount)
        .Field("repeatInterval", &ParticleBurst::repeatInterval);
    // This record and the other modules have no New, unlike the curve, gradient and burst; a
    // script gets its copy by reading the property of a system.
    r.Value<MainModule>("Engine.ParticleSystem.MainModule")
        .Field("duration", &MainModule::duration)
        .Field("loop", &MainModule::loop)
        .Field("startLifetime", &MainModule::startLifetime)
        .Field("startSpeed", &MainModule::startSpeed)
        .Field("startSize", &MainModule::startSize)
        .Field("startRotation", &MainModule::startRotation)
        .Field("startColor", &MainModule::startColor)
        .Field("simulationSpace", &MainModule::simulationSpace)
        .Field("scalingMode", &MainModule::scalingMode)
        .Field("maxParticles", &MainModule::maxParticles)
        .Field("gravityModifier", &MainModule::gravityModifier)
        .Field("playOnAwake", &MainModule::playOnAwake);
    // The burst list is part of the module, so a changed list takes effect only once the whole
    // module is assigned back to emission.
    r.Value<EmissionModule>("Engine.ParticleSystem.EmissionModule")
        .Field("enabled", &EmissionModule::enabled)
        .Field("rateOverTime", &EmissionModule::rateOverTime)
        .Field("bursts", &EmissionModule::bursts);
    r.Value<ShapeModule>("Engine.ParticleSystem.ShapeModule")
        .Field("enabled", &ShapeModule::enabled)
        .Field("shapeType", &ShapeModule::shapeType)
        .Field("angle", &ShapeModule::angle)
        .Field("radius", &ShapeModule::radius)
        .Field("arc", &ShapeModule::arc)
        .Field("scale", &ShapeModule::scale);
    // In this record and the two after it enabled starts as false, so a script that fills in a
    // colour, size or sheet has to set it as well.
    r.Value<ColorOverLifetimeModule>("Engine.ParticleSystem.ColorOverLifetimeModule")
        .Field("enabled", &ColorOverLifetimeModule::enabled)
        .Field("color", &ColorOverLifetimeModule::color);
    r.Value<SizeOverLifetimeModule>("Engine.ParticleSystem.SizeOverLifetimeModule")
        .Field("enabled", &SizeOverLifetimeModule::enabled)
        .Field("size", &SizeOverLifetimeModule::size);
    r.Value<TextureSheetAnimationModule>("Engine.ParticleSystem.TextureSheetAnimationModule")
        .Field("enabled", &TextureSheetAnimationModule::enabled)
        .Field("numTilesX", &TextureSheetAnimationModule::numTilesX)
        .Field("numTilesY", &TextureSheetAnimationModule::numTilesY)
        .Field("animation", &TextureSheetAnimationModule::animation)
        .Field("useRandomRow", &TextureSheetAnimationModule::useRandomRow)
        .Field("rowIndex", &TextureSheetAnimationModule::rowIndex)
        .Field("frameOverTime", &TextureSheetAnimationModule::frameOverTime)
        .Field("startFrame", &TextureSheetAnimationModule::startFrame)
        .Field("cycleCount", &TextureSheetAnimationModule::cycleCount);
    // The rotation property has a getter only, as it is computed by a method; rotation3D is the
    // field to write. Particles reach scripts as copies from GetParticles, and the class
    // registration below adds no call that puts them back, so writing a field changes the script's
    // copy and not the live particle.
    r.Value<Particle>("Engine.ParticleSystem.Particle")
        .Field("position", &Particle::position)
        .Field("velocity", &Particle::velocity)
        .Field("rotation3D", &Particle::rotation3D)
        .Property("rotation", [](Particle& p) { return p.rotation(); })
        .Field("startLifetime", &Particle::startLifetime)
        .Field("remainingLifetime", &Particle::remainingLifetime)
        .Field("startSize", &Particle::startSize)
        .Field("startColor", &Particle::startColor)
        .Field("randomSeed", &Particle::randomSeed);
}

// A module read from Lua or a prefab: the record as a copy in, as a copy out.
template <class M>
auto Module(M PS::*member) {
    // Both lambdas hold the member pointer by value, so they outlive this call. The getter's
    // deduced return type drops the reference and yields a copy; returning a reference instead
    // would let scripts change the system in place. The setter takes its record by value and moves
    // it in, which spares a second copy of contents such as the burst list.
    return std::pair{[member](PS& p) { return p.*member; }, [member](PS& p, M m) { p.*member = std::move(m); }};
}
}  // namespace

// Registers the enums and records first, then the system class whose properties carry them, and
// last the renderer.
void RegisterParticlesLua(lua::Registry& r) {
    ExposeSettings(r);
    auto c = r.Class<PS, Behaviour>("Engine.ParticleSystem");
    // Registers one accessor pair under two names, so m_Main and main reach the same member and
    // cannot drift apart. The accessors are passed on by copy because they are used twice.
    auto add = [&c](const char* field, const char* prop, auto accessors) {
        c.Property(field, accessors.first, accessors.second);
        c.Property(prop, accessors.first, accessors.second);
    };
    add("m_Main", "main", Module(&PS::main));
    add("m_Emission", "emission", Module(&PS::emission));
    add("m_Shape", "shape", Module(&PS::shape));
    add("m_ColorOverLifetime", "colorOverLifetime", Module(&PS::colorOverLifetime));
    add("m_SizeOverLifetime", "sizeOverLifetime", Module(&PS::sizeOverLifetime));
    add("m_TextureSheetAnimation", "textureSheetAnimation", Module(&PS::textureSheetAnimation));
    // The member is a handle, so the getter unwraps it to a plain pointer instead of going through
    // Module, and it is registered under the m_ name alone. In the methods that follow, Defaults
    // fill the trailing parameters: Simulate(t) from Lua includes children, restarts and uses
    // fixed steps. Calling Simulate(1) twice therefore ends at 1 s, not 2 s; to continue, a script
    // must pass false for restart.
    c.Property("m_CustomSimulationSpace", [](PS& p) { return p.customSimulationSpace.get(); },
               [](PS& p, Transform* t) { p.customSimulationSpace = t; })
        .Method("Simulate", [](PS& p, float t, bool children, bool restart, bool fixed) { p.Simulate(t, children, restart, fixed); },
                lua::Defaults{true, true, true})
        .Method("Play", [](PS& p, bool children) { p.Play(children); }, lua::Defaults{true})
        .Method("Stop", [](PS& p, bool children) { p.Stop(children); }, lua::Defaults{true})
        .Method("Pause", [](PS& p, bool children) { p.Pause(children); }, lua::Defaults{true})
        .Method("Clear", [](PS& p, bool children) { p.Clear(children); }, lua::Defaults{true})
        .Property("isPlaying", &PS::isPlaying)
        .Property("isPaused", &PS::isPaused)
        .Property("isStopped", &PS::isStopped)
        .Property("isEmitting", &PS::isEmitting)
        .Property("particleCount", &PS::particleCount)
        .Property("time", &PS::time)
        .Method("GetParticles", [](PS& p) {
            // Sized from the live count so that every particle fits; with none alive the script
            // gets an empty list. The result is a snapshot that later steps do not update.
            std::vector<Particle> out(static_cast<size_t>(p.particleCount()));
            p.GetParticles(out);
            return out;
        });
    // The renderer has no members of its own, so scripts work with what Behaviour offers, such as
    // its enabled state.
    r.Class<ParticleSystemRenderer, Behaviour>("Engine.ParticleSystemRenderer");
}

}  // namespace engine
