/*
 * Draws a particle system as a mesh on a UI canvas: the system simulates, its own renderer is
 * switched off, and each mesh rebuild turns the live particles into textured quads. Changes of
 * activity or canvas pass through RecheckIsPlaying, which starts or stops play. While Running and
 * playing_ are both set, update or lateUpdate, chosen by fixedTime, advances the simulation and
 * marks the vertices dirty, and OnPopulateMesh then reads the particles. Initialize has to find
 * the system and size the buffers first; the material, texture and space it caches are renewed
 * through Reinitialize when a check sees a change.
 */
#include "ui/particles/UIParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "host/util/ShaderUtil.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Texture2D.h"
#include "ui/particles/ParticleAscCompare.h"
#include "ui/particles/ParticleDescCompare.h"

namespace Corvina {

using engine::ParticleSystem;
using engine::ParticleSystemSimulationSpace;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {
constexpr float kDegToRad = 0.017453292f;
// One bit per warning in logged_, so each value must be a distinct power of two.
enum : uint32_t { kNoTiles = 1, kNoCustomSpace = 2, kNegativeBudget = 4, kNoLifetime = 8 };

// floor(v) as an int, within the int range (NaN gives 0).
int FloorToInt(float v) {
    const float f = std::floor(v);
    // Only NaN differs from itself.
    if (!(f == f)) return 0;
    if (f <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    // As a float the largest int rounds up to 2147483648, which no int can hold, so the comparison
    // must include equality to keep the cast defined.
    if (f >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(f);
}

// a mod n in 0..n-1 (n > 0), also for a negative a.
int Mod(long long a, int n) {
    // The remainder takes the sign of a, so a negative one is shifted up: for a = -3 and n = 8 it
    // is -3, and the result is 5.
    const long long m = a % n;
    return static_cast<int>(m < 0 ? m + n : m);
}

bool CanvasesEnabled(const engine::GameObject* go) {
    // The walk starts at the object itself and goes up to the root; one disabled canvas at any
    // level is enough for false.
    for (; go; go = go->parent())
        for (const engine::Canvas* c : go->GetComponents<engine::Canvas>())
            if (!c->enabled()) return false;
    return true;
}
}  // namespace

UIParticleSystem::UIParticleSystem() = default;
UIParticleSystem::~UIParticleSystem() = default;

ParticleSystem* UIParticleSystem::pSystem() const { return pSystem_.get(); }

void UIParticleSystem::LogOnce(uint32_t bit, const char* what) {
    // Neither Initialize nor Reinitialize clears these bits, so a lasting fault does not fill the
    // log at each rebuild.
    if (logged_ & bit) return;
    logged_ |= bit;
    engine::GameObject* go = gameObject();
    engine::Debug::LogWarning(std::string("UIParticleSystem \"") + (go ? go->name : std::string()) + "\": " + what, this);
}

// Works in three stages: full setup when forced or when the system was just looked up, buffer
// allocation when needed, and the sheet's frame data on each successful call. Returns false
// without a particle system. A sheet with unusable tiles still returns true but leaves the frame
// count at 0.
bool UIParticleSystem::Initialize(bool force) {
    if (!transform_) transform_ = transform();
    bool taken = false;
    if (!pSystem_) {
        pSystem_ = GetComponent<ParticleSystem>();
        taken = true;
    }
    ParticleSystem* ps = pSystem_.get();
    if (force || taken) {
        if (!ps) return false;
        // The cap is written into the system itself, so it also limits how many particles are
        // simulated, and the buffers below take their size from it.
        ps->main.maxParticles = std::min(MaxParticleCount, kMaxParticleBudget);
        pRenderer_ = ps->renderer();
        // This graphic draws the particles, so the system's own renderer would draw them a second
        // time.
        if (pRenderer_) pRenderer_->set_enabled(false);
        if (!assignedMaterial()) {
            if (auto shader = ShaderUtil::LoadShader(kDefaultShaderPath)) {
                // Kept in ownMaterial_ as well, so that OnDestroy can tell a material created here
                // from an assigned one.
                ownMaterial_ = std::make_shared<engine::Material>(shader);
                set_material(ownMaterial_);
            }
        }
        // The material and texture remembered here are what TextureCheck and lateUpdate compare
        // against to notice a replacement.
        currentMaterial_ = material();
        if (currentMaterial_ && currentMaterial_->HasProperty(engine::Material::MainTexId())) {
            currentTexture_ = currentMaterial_->mainTexture();
            if (!currentTexture_) {
                currentTexture_ = engine::Texture2D::whiteTexture();
                // The white texture is stored in the material too, so that the comparison in
                // TextureCheck finds both sides equal.
                currentMaterial_->set_mainTexture(currentTexture_);
            }
        }
        set_material(currentMaterial_);
        ps->main.scalingMode = engine::ParticleSystemScalingMode::Hierarchy;
        // Cached for OnPopulateMesh; a later change of the system's space takes effect only when
        // this setup runs again.
        simulationSpace_ = ps->main.simulationSpace;
        particles_.clear();
        particlesAllocated_ = false;
    }
    if (!ps) return false;
    if (!particlesAllocated_ || force) {
        int budget = ps->main.maxParticles;
        // A negative count cast to size_t would ask for an enormous buffer, so it becomes 0.
        if (budget < 0) {
            LogOnce(kNegativeBudget, "the particle budget is negative; nothing is drawn");
            budget = 0;
        }
        particles_.assign(static_cast<size_t>(budget), engine::Particle{});
        // Has the same length as particles_, so the sort has a key entry for each particle the
        // buffer can hold.
        order_.assign(static_cast<size_t>(budget), SortKey{});
        particlesAllocated_ = true;
    }
    const engine::TextureSheetAnimationModule& sheet = ps->textureSheetAnimation;
    // Reset first, so that the early return for a bad sheet leaves 0 frames with the animation
    // enabled, the state in which OnPopulateMesh draws nothing.
    textureSheetAnimationFrames_ = 0;
    textureSheetAnimationEnabled_ = sheet.enabled;
    if (!textureSheetAnimationEnabled_) return true;
    // Frame sums stay within int below this many frames.
    constexpr long long kMaxFrames = 1 << 24;
    if (sheet.numTilesX <= 0 || sheet.numTilesY <= 0 ||
        static_cast<long long>(sheet.numTilesX) * sheet.numTilesY > kMaxFrames) {
        LogOnce(kNoTiles, "the texture sheet has no tiles (or too many); nothing is drawn");
        return true;
    }
    textureSheetAnimationFrames_ = sheet.numTilesX * sheet.numTilesY;
    textureSheetAnimationFrameSize_ = {1.0f / static_cast<float>(sheet.numTilesX), 1.0f / static_cast<float>(sheet.numTilesY)};
    const engine::MinMaxCurve& start = sheet.startFrame;
    const float s = start.mode == engine::ParticleSystemCurveMode::Constant ? start.constant() : start.constantMin;
    const float frames = static_cast<float>(textureSheetAnimationFrames_);
    // Start frames are fractions of the sheet: with 4 by 2 tiles, 0.25 gives frame 2 and a maximum
    // of 0.75 gives frame 6.
    textureSheetAnimationMinFrame_ = FloorToInt(s * frames);
    textureSheetAnimationMaxFrame_ = FloorToInt(start.constantMax * frames);
    frameOverTime_ = sheet.frameOverTime;
    return true;
}

// Safe to repeat, since playing_ lets only the first call through until StopPlay; otherwise each
// hierarchy change would restart the effect.
void UIParticleSystem::StartPlay() {
    if (playing_) return;
    playing_ = true;
    if (Initialize(false) && pSystem_) {
        pSystem_->Simulate(0.0f, true, true);
        pSystem_->Play(true);
    }
}

void UIParticleSystem::StopPlay() {
    if (!playing_) return;
    playing_ = false;
    if (Initialize(false) && pSystem_) pSystem_->Stop(true);
}

// The restart is only noted here; the next SimulationStep carries it out and clears it.
void UIParticleSystem::Run(bool restart) {
    Running = true;
    restart_ = restart;
}

void UIParticleSystem::Pause() { Running = false; }

void UIParticleSystem::ApplyEditorChanged() {
    // The lower edges x and z stay within 0..0.5 and the upper edges y and w within 0.5..1, so a
    // minimum never passes its maximum.
    quadRange.x = std::clamp(quadRange.x, 0.0f, 0.5f);
    quadRange.z = std::clamp(quadRange.z, 0.0f, 0.5f);
    quadRange.y = std::clamp(quadRange.y, 0.5f, 1.0f);
    quadRange.w = std::clamp(quadRange.w, 0.5f, 1.0f);
    // Maps 0..1 to -1..1, the corner factors for half the particle size: 0.25 becomes -0.5.
    quadRangeScaled = {quadRange.x * 2 - 1, quadRange.y * 2 - 1, quadRange.z * 2 - 1, quadRange.w * 2 - 1};
}

// Play needs an object active in its hierarchy and no disabled canvas above it. The system's
// playOnAwake counts only when asked for, as OnEnable does; the other callers leave it out.
void UIParticleSystem::RecheckIsPlaying(bool checkPlayOnAwake) {
    engine::GameObject* go = gameObject();
    bool play = go && go->activeInHierarchy();
    if (play && checkPlayOnAwake) {
        const ParticleSystem* ps = GetComponent<ParticleSystem>();
        play = ps && ps->main.playOnAwake;
    }
    if (play && CanvasesEnabled(go)) StartPlay();
    else StopPlay();
}

void UIParticleSystem::OnEnable() {
    // Derived again here because OnPopulateMesh reads the scaled copy, which has to match
    // quadRange before the first rebuild.
    quadRangeScaled = {quadRange.x * 2 - 1, quadRange.y * 2 - 1, quadRange.z * 2 - 1, quadRange.w * 2 - 1};
    RecheckIsPlaying(true);
    MaskableGraphic::OnEnable();
}

void UIParticleSystem::OnDisable() {
    RecheckIsPlaying(false);
    MaskableGraphic::OnDisable();
}

void UIParticleSystem::OnCanvasHierarchyChanged() {
    RecheckIsPlaying(false);
    MaskableGraphic::OnCanvasHierarchyChanged();
}

void UIParticleSystem::OnTransformParentChanged() {
    RecheckIsPlaying(false);
    MaskableGraphic::OnTransformParentChanged();
}

void UIParticleSystem::OnDestroy() {
    currentMaterial_.reset();
    currentTexture_.reset();
    // Only the material created by Initialize is destroyed; an assigned one belongs to someone
    // else, so just the reference is dropped.
    if (ownMaterial_) engine::Object::Destroy(ownMaterial_.get());
    ownMaterial_.reset();
}

void UIParticleSystem::SimulationStep() {
    // A restart step advances by zero time, so the effect is shown from its very start; the flag
    // is cleared afterwards and the next step moves on.
    const float dt = restart_ ? 0.0f : (scaledTime ? engine::Time::deltaTime() : engine::Time::unscaledDeltaTime());
    if (ParticleSystem* ps = pSystem_.get()) ps->Simulate(dt, false, restart_, true);
    restart_ = false;
    SetVerticesDirty();
}

void UIParticleSystem::Reinitialize() {
    // Dropping the reference makes Initialize look the system up again, which counts as newly
    // taken and runs the full setup without force.
    pSystem_.reset();
    Initialize(false);
}

void UIParticleSystem::TextureCheck() {
    // Catches a texture swapped inside the current material, or a different shader on the one now
    // in use.
    const auto mat = material();
    if ((currentMaterial_ && currentMaterial_->mainTexture() != currentTexture_) ||
        (mat && currentMaterial_ && mat->shader() != currentMaterial_->shader()))
        Reinitialize();
}

void UIParticleSystem::update() {
    // The fixedTime test is the opposite of the one in lateUpdate, so a frame is stepped in one of
    // the two and not in both.
    if (!Running || fixedTime || !playing_ || !engine::Application::isPlaying()) return;
    SimulationStep();
    TextureCheck();
}

void UIParticleSystem::lateUpdate() {
    if (!Running) return;
    if (!engine::Application::isPlaying()) {
        // Outside play mode nothing is simulated here; the mesh is only rebuilt from the particles
        // as they stand.
        SetVerticesDirty();
    } else if (fixedTime && playing_) {
        SimulationStep();
        TextureCheck();
    }
    if (material() != currentMaterial_) Reinitialize();
}

void UIParticleSystem::Update() {
    // With engineDriven() false the engine's callback does nothing, and stepping is left to direct
    // calls of update() and lateUpdate().
    if (engineDriven()) update();
}

void UIParticleSystem::LateUpdate() {
    if (engineDriven()) lateUpdate();
}

void UIParticleSystem::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    // Cleared before the checks, so each early return leaves an empty mesh and not the previous
    // one.
    vh.Clear();
    ParticleSystem* ps = pSystem_.get();
    engine::GameObject* go = gameObject();
    if (!ps || !go || !go->activeInHierarchy()) return;
    if (textureSheetAnimationEnabled_ && textureSheetAnimationFrames_ <= 0) return;

    // The particle space to the graphic's local space, once per rebuild.
    bool mapped = false;
    engine::Matrix4x4 toLocal = engine::Matrix4x4::identity();
    ParticleSystemSimulationSpace space = simulationSpace_;
    if (space == ParticleSystemSimulationSpace::Custom && customSpaceAsWorld()) space = ParticleSystemSimulationSpace::World;
    if (space == ParticleSystemSimulationSpace::World) {
        if (engine::Transform* t = transform_.get()) {
            toLocal = t->worldToLocalMatrix();
            mapped = true;
        }
    } else if (space == ParticleSystemSimulationSpace::Custom) {
        engine::Transform* custom = ps->customSimulationSpace.get();
        if (!custom) {
            LogOnce(kNoCustomSpace, "custom simulation space without a transform; nothing is drawn");
            return;
        }
        // Read from right to left: custom space to world, then world to this graphic's local
        // space.
        if (engine::Transform* t = transform_.get()) toLocal = t->worldToLocalMatrix() * custom->localToWorldMatrix();
        else toLocal = custom->localToWorldMatrix();
        mapped = true;
    }

    const engine::Rect rect = rectTransform() ? rectTransform()->rect() : engine::Rect();
    // A Pivot of 0.5 gives no shift; with a width of 200, Pivot.x = 1 moves the particles 100 to
    // the right.
    const Vector2 shift{rect.width * (Pivot.x - 0.5f), rect.height * (Pivot.y - 0.5f)};
    const int n = ps->GetParticles(particles_);
    if (SortType != ParticleSortType::None && n > 1) {
        // Keys with indices are sorted in place of the particles, which stay where GetParticles
        // put them.
        for (int i = 0; i < n; ++i) order_[static_cast<size_t>(i)] = {particles_[static_cast<size_t>(i)].age(), i};
        auto by = [&](const auto& cmp) {
            // Only the first n entries belong to this rebuild; the rest may be left from an
            // earlier, larger one.
            std::sort(order_.begin(), order_.begin() + n, [&cmp](const SortKey& a, const SortKey& b) {
                // Equal ages keep the system's order, so the draw order is stable between frames.
                if (cmp.Before(a.age, b.age)) return true;
                if (cmp.Before(b.age, a.age)) return false;
                return a.index < b.index;
            });
        };
        if (SortType == ParticleSortType::Desc) by(ParticleDescCompare::Me());
        else by(ParticleAscCompare::Me());
    }

    const engine::TextureSheetAnimationModule& sheet = ps->textureSheetAnimation;
    const bool sheetOn = textureSheetAnimationEnabled_;
    const Vector4 q = quadRange, qs = quadRangeScaled;
    int vert = 0;
    for (int k = 0; k < n; ++k) {
        const int index = SortType != ParticleSortType::None && n > 1 ? order_[static_cast<size_t>(k)].index : k;
        const engine::Particle& p = particles_[static_cast<size_t>(index)];
        float uMin = q.x, uMax = q.y, vMin = q.z, vMax = q.w;
        if (sheetOn) {
            // Written as a negation so that NaN is caught too. Skipping happens before vertices
            // are added, so vert still matches the mesh.
            if (!(p.startLifetime > 0)) {
                LogOnce(kNoLifetime, "a particle has no start lifetime; it is not drawn");
                continue;
            }
            const float left = p.remainingLifetime / p.startLifetime;
            const float life = 1.0f - left;
            float f;
            if (frameOverTime_.curveMin) f = frameOverTime_.curveMin->Evaluate(life);
            else if (frameOverTime_.curveMax) f = frameOverTime_.curveMax->Evaluate(life);
            else if (frameOverTime_.constant() > 0) f = frameOverTime_.constant() - left;
            else f = life;
            f *= static_cast<float>(sheet.cycleCount);
            // Keeps the fraction of the cycles done: life 0.6 with 2 cycles is 1.2, which leaves
            // 0.2.
            f = std::clamp(f - std::floor(f), 0.0f, 1.0f);
            // An infinite value minus its floor is NaN, and clamp passes NaN on, so the test has
            // to come after it.
            if (!(f == f)) f = 0.0f;
            const int tilesX = sheet.numTilesX, tilesY = sheet.numTilesY;
            // Frame numbers stay far inside int: frames is tiles x times tiles y, f within 0..1.
            int frame = 0;
            if (sheet.animation == engine::ParticleSystemAnimationType::WholeSheet) {
                // With 8 frames, 0.2 gives 1.6 and so frame 1. An f of exactly 1 gives 8, which
                // the remainder below turns back into 0.
                frame = FloorToInt(f * static_cast<float>(textureSheetAnimationFrames_));
            } else if (sheet.animation == engine::ParticleSystemAnimationType::SingleRow) {
                // The row comes from the particle's seed and not from a new random draw, so it
                // does not flicker between rebuilds.
                const int row = sheet.useRandomRow ? static_cast<int>((p.randomSeed >> 1) % static_cast<uint32_t>(tilesY))
                                                   : Mod(sheet.rowIndex, tilesY);
                frame = FloorToInt(f * static_cast<float>(tilesX)) + row * tilesX;
            }
            int offset = 0;
            if (sheet.startFrame.mode == engine::ParticleSystemCurveMode::Constant) {
                offset = Mod(textureSheetAnimationMinFrame_, textureSheetAnimationFrames_);
            } else {
                // The upper start frame is exclusive: for 2 and 6 the span is 4, and a seed of 11
                // gives 2 + 3 = 5. The 64-bit subtraction cannot overflow, even at the int limits
                // FloorToInt may return.
                const long long span = static_cast<long long>(textureSheetAnimationMaxFrame_) - textureSheetAnimationMinFrame_;
                offset = span < 1 ? 0
                                  : Mod(textureSheetAnimationMinFrame_ + static_cast<long long>(p.randomSeed % static_cast<uint64_t>(span)),
                                        textureSheetAnimationFrames_);
            }
            // Both terms are at least 0, so a plain remainder is enough.
            const int fr = (frame + offset) % textureSheetAnimationFrames_;
            const int column = fr % tilesX, row = fr / tilesX;
            const Vector2 size = textureSheetAnimationFrameSize_;
            uMin = (q.x + static_cast<float>(column)) * size.x;
            uMax = (q.y + static_cast<float>(column)) * size.x;
            // Row 0 is at the top while v grows upward, hence the subtraction from 1. On a 4 by 2
            // sheet with the full quad range, frame 5 is column 1, row 1, giving u 0.25..0.5 and v
            // 0..0.5.
            vMax = 1.0f - (static_cast<float>(row) + 1.0f - q.w) * size.y;
            vMin = 1.0f - (static_cast<float>(row) + 1.0f - q.z) * size.y;
        }
        const engine::Color32 color = p.GetCurrentColor(*ps);
        const float half = p.GetCurrentSize(*ps) * 0.5f;
        // The quad is cut by the same range as its texture part, so a narrower quadRange crops the
        // picture and does not stretch it.
        const float x0 = half * qs.x, x1 = half * qs.y, y0 = half * qs.z, y1 = half * qs.w;
        const Vector3 at = mapped ? toLocal.MultiplyPoint3x4(p.position) : p.position;
        const Vector2 P{at.x + shift.x, at.y + shift.y};
        // Negated because the formula below turns counterclockwise for a positive angle: a
        // rotation of 90 takes the corner offset (1, 0) to (0, -1), which is clockwise.
        const float theta = -p.rotation() * kDegToRad;
        // The corners run lower left, upper left, upper right, lower right; uv must keep the same
        // order.
        const float dx[4] = {x0, x0, x1, x1}, dy[4] = {y0, y1, y1, y0};
        const Vector2 uv[4] = {{uMin, vMin}, {uMin, vMax}, {uMax, vMax}, {uMax, vMin}};
        if (theta == 0.0f) {
            for (int c = 0; c < 4; ++c) vh.AddVert(Vector3{P.x + dx[c], P.y + dy[c], 0}, color, uv[c]);
        } else if (!use3dRotation) {
            const float cs = std::cos(theta), sn = std::sin(theta);
            for (int c = 0; c < 4; ++c)
                vh.AddVert(Vector3{P.x + (cs * dx[c] - sn * dy[c]), P.y + (sn * dx[c] + cs * dy[c]), 0}, color, uv[c]);
        } else {
            const engine::Quaternion rot = engine::Quaternion::Euler(p.rotation3D);
            for (int c = 0; c < 4; ++c) vh.AddVert(at + rot * Vector3{dx[c], dy[c], 0}, color, uv[c]);
        }
        vh.AddTriangle(vert, vert + 1, vert + 2);
        // Closes the quad along the diagonal shared with the first triangle, in the same winding.
        vh.AddTriangle(vert + 2, vert + 3, vert);
        vert += 4;
    }
}

}  // namespace Corvina
