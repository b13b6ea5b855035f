#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas/MaskableGraphic.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/particles/MinMaxCurve.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSystemModules.h"
#include "ui/particles/ParticleSortType.h"

namespace engine {
class ParticleSystem;
class ParticleSystemRenderer;
}  // namespace engine

namespace Corvina {

// Draws the particle system on the same object as part of the canvas: switches the
// system's own renderer off, steps the simulation itself each frame (or late in
// the frame with fixedTime) and rebuilds one quad per live particle with its
// position, size, rotation, colour and sheet frame, optionally sorted by age.
// The engine calls the steps (Update, LateUpdate); UIParticleSystemManaged leaves
// them to an outside driver. Settings it cannot draw (a sheet without tiles, a
// custom space without its transform, a negative budget, a particle without a
// start lifetime) skip the system or the particle and are logged once each.
// Main thread only.
class UIParticleSystem : public engine::ui::MaskableGraphic {
public:
    UIParticleSystem();
    ~UIParticleSystem() override;

    static constexpr int kMaxParticleBudget = 14000;
    static inline const engine::Vector2 basePivot{0.5f, 0.5f};
    static constexpr const char* kDefaultShaderPath = "Assets/CommonAssests/Shader/UI Particle Add.shader";

    // Public fields (Lua and prefabs).
    bool fixedTime = true;       // simulate in the late step
    bool use3dRotation = false;  // rotate quads by the particle's 3D rotation
    bool scaledTime = true;      // step by scaled frame time
    ParticleSortType SortType = ParticleSortType::None;
    int32_t MaxParticleCount = 10;  // written into the particle system (at most 14000)
    engine::Vector2 Pivot{0.5f, 0.5f};
    bool Running = true;
    engine::Vector4 quadRange{0, 1, 0, 1};          // left, right, bottom, top fractions drawn
    engine::Vector4 quadRangeScaled{-1, 1, -1, 1};  // quadRange * 2 - 1

    // Takes the particle system and its settings (again when force); false without one.
    bool Initialize(bool force);
    // Starts the system (restarted) when not playing yet.
    void StartPlay();
    // Stops the system when playing.
    virtual void StopPlay();
    // Steps again, restarting the simulation when restart.
    void Run(bool restart = true);
    // Freezes the steps without stopping play.
    void Pause();
    // Clamps quadRange (x, z to 0..0.5; y, w to 0.5..1) and derives quadRangeScaled.
    void ApplyEditorChanged();
    // Plays when active under enabled canvases (and, when checkPlayOnAwake, the
    // system plays on awake); stops otherwise.
    void RecheckIsPlaying(bool checkPlayOnAwake);

    // The per-frame and the late step.
    void update();
    void lateUpdate();

    bool playing() const { return playing_; }
    engine::ParticleSystem* pSystem() const;
    // The texture in use (the material's main texture).
    std::shared_ptr<engine::Texture> mainTexture() const override { return currentTexture_; }

    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasHierarchyChanged() override;
    void OnTransformParentChanged() override;
    void OnDestroy() override;

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
    // Whether the engine calls the steps (false: an outside driver calls update and lateUpdate).
    virtual bool engineDriven() const { return true; }
    // Whether a Custom simulation space is placed as World.
    virtual bool customSpaceAsWorld() const { return false; }

private:
    void SimulationStep();
    void TextureCheck();
    void Reinitialize();
    void LogOnce(uint32_t bit, const char* what);

    engine::Handle<engine::Transform> transform_;
    engine::Handle<engine::ParticleSystem> pSystem_;
    engine::Handle<engine::ParticleSystemRenderer> pRenderer_;
    std::vector<engine::Particle> particles_;  // read buffer, one per particle of the budget
    bool particlesAllocated_ = false;
    struct SortKey {
        float age;
        int index;
    };
    std::vector<SortKey> order_;  // sort scratch, sized with the buffer
    bool textureSheetAnimationEnabled_ = false;
    engine::MinMaxCurve frameOverTime_;
    int textureSheetAnimationFrames_ = 0;
    engine::Vector2 textureSheetAnimationFrameSize_;
    int textureSheetAnimationMinFrame_ = 0, textureSheetAnimationMaxFrame_ = 0;
    bool restart_ = false;
    engine::ParticleSystemSimulationSpace simulationSpace_ = engine::ParticleSystemSimulationSpace::Local;
    std::shared_ptr<engine::Material> currentMaterial_;
    std::shared_ptr<engine::Texture> currentTexture_;
    std::shared_ptr<engine::Material> ownMaterial_;  // made from the default shader
    bool playing_ = false;
    uint32_t logged_ = 0;
};

}  // namespace Corvina
