/*
 * Spins one die by writing start and end rotations, a duration and a start time into its material,
 * while the host moves it through its local position. Roll sets up the spin and the path time, and
 * Update then walks the die along movementPath until durationPos is over. RollTo, EnterAnimation
 * and MoveTo leave their timed part to a coroutine; these share running_ and compareTime, so
 * starting one stops the one before. curRotation holds the end of a spin from the moment it is
 * set, not the angle on screen.
 */
#include "ui/mesh/ImageDice.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/canvas/Canvas.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Shader.h"
#include "ui/graphics/GraphicMath.h"
#include "ui/graphics/SpriteAtlasTracking.h"

namespace Corvina {

using engine::Random;
using engine::Vector3;
using engine::Vector4;

namespace {
int Id(const char* name) { return engine::Shader::PropertyToID(name); }
Vector4 WithZeroW(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
Vector3 Towards(Vector3 start, Vector3 target, float k) { return start + (target - start) * k; }
}  // namespace

int ImageDice::rotationSId() { static const int id = Id("_RotationS"); return id; }
int ImageDice::rotationEId() { static const int id = Id("_RotationE"); return id; }
int ImageDice::durationId() { static const int id = Id("_Duration"); return id; }
int ImageDice::resetTimeId() { static const int id = Id("_ResetTime"); return id; }
int ImageDice::paramId() { static const int id = Id("_Param"); return id; }
int ImageDice::modifiedId() { static const int id = Id("_ModifiedMatrix"); return id; }
int ImageDice::rotTexId() { static const int id = Id("_RotTex"); return id; }
int ImageDice::objectToWorldId() { static const int id = Id("objectToWorld"); return id; }
int ImageDice::diceLocalToCanvasLocalId() { static const int id = Id("diceLocalToCanvasLocal"); return id; }
int ImageDice::diceLocalToCanvasLocalInverseId() { static const int id = Id("diceLocalToCanvasLocalInverse"); return id; }

ImageDice::ImageDice() : MeshImageBase("ImageDice") {}

SpriteAtlasTracking& ImageDice::Tracking() {
    static SpriteAtlasTracking t;
    return t;
}
SpriteAtlasTracking& ImageDice::atlasTracking() const { return Tracking(); }

float ImageDice::now() { return static_cast<float>(engine::Time::timeSinceLevelLoad()); }

// Shifts by π, keeps the fraction of a turn and shifts back. The negative branch adds whole turns
// until the fraction is at least 0: for -4, f is about -0.137, g about 0.863 and the result about
// 2.283.
float ImageDice::wrap(float v) {
    const float f = (v + PI) / twoPI;
    const float g = f >= 0.0f ? f - std::floor(f) : f + std::ceil(std::fabs(f));
    return g * twoPI - PI;
}

// The side wall is tried first; top or bottom wins only if the die reaches it with less travel in
// x. In box (0, 10, 0, 10) with movement (2, 5, 0.6, 0.8) the right wall needs t = 13.3, but the
// top needs 6.25 and uses 3.75 of the 8 units in x, so the hit is (5.75, 10) and dy becomes -0.8.
// t is a true length only for a unit direction.
MovementPos ImageDice::computeMovementKeyFrame(Vector4 box, Vector4& movement, float c) {
    const float xMin = box.x, xMax = box.y, yMin = box.z, yMax = box.w;
    const float x = movement.x, y = movement.y, dx = movement.z, dy = movement.w;
    // With dx = 0, side stays at FLT_MAX, so a moving dy takes its wall; with both at 0 the point
    // and c come back unchanged.
    float t = 0.0f, hx = x, hy = y, ndx = dx, ndy = dy, side = FLT_MAX;
    if (dx < 0.0f) {
        t = (xMin - x) / dx;
        hx = xMin, hy = y + dy * t, ndx = -dx, side = x - xMin;
    } else if (dx > 0.0f) {
        t = (xMax - x) / dx;
        hx = xMax, hy = y + dy * t, ndx = -dx, side = xMax - x;
    }
    if (dy != 0.0f) {
        const float tv = dy < 0.0f ? (yMin - y) / dy : (yMax - y) / dy;
        // At a tie (a corner) the side wall stands and only dx turns.
        if (std::fabs(dx * tv) < side) {
            hx = x + dx * tv, hy = dy < 0.0f ? yMin : yMax, ndx = dx, ndy = -dy, t = tv;
        }
    }
    movement = {hx, hy, ndx, ndy};
    return {Vector3{hx, hy, 0.0f}, c + t};
}

Vector3 ImageDice::localPosition() const { return transform()->localPosition; }

// Goes through world space, so the marker may have another parent than the die. nullopt means the
// reference is not set; callers report that with Missing.
std::optional<Vector3> ImageDice::LocalPositionOf(engine::RectTransform* t) const {
    if (!t) return std::nullopt;
    const engine::Transform* parent = transform()->parent();
    const Vector3 world = t->position();
    return parent ? parent->worldToLocalMatrix().MultiplyPoint3x4(world) : world;
}

void ImageDice::MoveDie(Vector3 p) {
    transform()->localPosition = p;
    if (engine::RectTransform* s = m_ShadowRect.get()) s->localPosition = p;
}

void ImageDice::Missing(const char* what) {
    ReportOnce(std::string(what) + " is not set; the die does not move there");
}

engine::Material* ImageDice::Target() {
    engine::Material* m = ownMaterial();
    if (!m) ReportOnce("no material of its own: the shader inputs are not written (the canvas default is shared)");
    return m;
}

void ImageDice::Awake() {
    MeshImageBase::Awake();
    Init();
}

void ImageDice::Init() {
    if (auto p = LocalPositionOf(m_InitPosition.get())) {
        MoveDie(*p);
        curRotation = m_InitPosition->rotation().eulerAngles();
    } else {
        Missing("m_InitPosition");
    }
    if (engine::Material* m = Target()) {
        m->SetVector(rotationEId(), WithZeroW(curRotation));
        m->SetFloat(durationId(), 0.1f);
        m->SetFloat(resetTimeId(), 0.0f);
    }
}

void ImageDice::SetIndex(int index) {
    if (!HasSixFaces() || index < 1 || index > 6) return;
    curIndex = index - 1;
    Vector3 r = m_SixFace[static_cast<size_t>(curIndex)];
    // Components of 2π or more mark free axes and must keep that value; 4 on a fixed axis becomes
    // 4 - 2π, about -2.283.
    for (int c = 0; c < 3; ++c)
        if (r[c] < twoPI) r[c] = wrap(r[c]);
    curRotation = r;
    if (engine::Material* m = Target()) {
        m->SetVector(rotationSId(), WithZeroW(curRotation));
        m->SetVector(rotationEId(), WithZeroW(curRotation));
        m->SetFloat(durationId(), 0.1f);
        m->SetFloat(resetTimeId(), 0.0f);
    }
}

// Takes the table's rotation without wrapping. Enter ends with this call, which drops the turns
// EnterAnimation had added to curRotation.
void ImageDice::SetCertainIndex(int index) {
    if (!HasSixFaces() || index < 1 || index > 6) return;
    curIndex = index - 1;
    curRotation = m_SixFace[static_cast<size_t>(curIndex)];
    if (engine::Material* m = Target()) {
        m->SetVector(rotationSId(), WithZeroW(curRotation));
        m->SetVector(rotationEId(), WithZeroW(curRotation));
        m->SetFloat(durationId(), 0.1f);
        m->SetFloat(resetTimeId(), 0.0f);
    }
}

namespace {
// A random row of the rotation texture: [0, height); drawn even without a material.
float RandomRow(const engine::Texture2D* t) { return static_cast<float>(Random::Range(0, t ? t->height() : 0)); }
// k from the inclusive turn range.
int TurnCount(engine::Vector2Int range) {
    // The integer Range leaves out its upper bound, so {1, 3} needs 4 to draw 1, 2 or 3. At the
    // largest int the addition would overflow.
    const int hi = range.y == std::numeric_limits<int>::max() ? range.y : range.y + 1;
    return Random::Range(range.x, hi);
}
}  // namespace

// The order of the random draws is part of the contract: moving one changes the values all later
// ones receive.
float ImageDice::Roll(int end, float animationDuration) {
    if (!HasSixFaces()) return 0.0f;
    const int e = std::clamp(end - 1, 0, 5);
    // curIndex is a public field that scripts can write, so it is brought into range before it
    // indexes the table.
    curIndex = std::clamp(curIndex, 0, 5);
    if (animationDuration < 0.0f) animationDuration = Random::Range(m_DurationRange.x, m_DurationRange.y);
    duration = animationDuration;
    // The path takes 90 to 100 percent of the spin, so the die does not travel on after the spin
    // ends.
    durationPos = Random::Range(0.9f, 1.0f) * duration;
    const Vector3 s = m_SixFace[static_cast<size_t>(curIndex)];
    Vector3 start;
    // A fixed axis starts at the face's table value, without turns from earlier rolls. A free axis
    // starts at its current angle, because its table value is only a marker.
    for (int c = 0; c < 3; ++c) start[c] = s[c] > twoPI ? wrap(curRotation[c]) : s[c];
    curRotation = start;
    const Vector3 f = m_SixFace[static_cast<size_t>(e)];
    Vector3 stop;
    for (int c = 0; c < 3; ++c) {
        // Whole turns leave the face unchanged: a fixed axis at 0 with 3 turns ends at about
        // 18.85. A free axis just goes on by a drawn angle.
        if (f[c] < twoPI) stop[c] = f[c] + twoPI * static_cast<float>(TurnCount(m_RollRange));
        else stop[c] = start[c] + Random::Range(m_NRollRange.x, m_NRollRange.y);
    }
    const engine::Texture2D* rot = m_RotTex && !m_RotTex->IsDestroyed() ? m_RotTex.get() : nullptr;
    const float row = RandomRow(rot);
    // The clock is read once, so the spin in the shader and the path in Update start at the same
    // instant.
    const float t = now();
    if (engine::Material* m = Target()) {
        m->SetVector(paramId(), {rot ? static_cast<float>(rot->width()) : 0.0f, row, 0.0f, 0.0f});
        m->SetVector(rotationSId(), WithZeroW(start));
        m->SetVector(rotationEId(), WithZeroW(stop));
        m->SetFloat(durationId(), duration);
        m->SetFloat(resetTimeId(), t);
    }
    resetTime = t;
    // Stored while the spin still runs; Settle and the next Roll take it as the die's rotation.
    curRotation = stop;
    curIndex = e;
    return duration;
}

float ImageDice::RollTo(int end, float time0, float time1, float time2) {
    StopCoroutine(running_);
    const float d = Roll(end, time0);
    StartRoutine(Settle(time0 + time1, time2));
    return d;
}

// Two routines at once would overwrite each other's compareTime and both place the die.
void ImageDice::StartRoutine(engine::Routine r) {
    StopCoroutine(running_);
    running_ = StartCoroutine(std::move(r));
}

// At least one frame passes even for a wait of 0. If time0 and time1 are not negative, the path
// time has run out by the slide, so Update no longer places the die.
engine::Routine ImageDice::Settle(float wait, float slide) {
    compareTime = now();
    co_await engine::NextFrame{};
    float elapsed = 0.0f;
    while (elapsed < wait) {
        co_await engine::NextFrame{};
        elapsed = now() - compareTime;
    }
    engine::Material* m = Target();
    // Must come before curRotation is lifted below, so that the new spin starts where the last one
    // ended.
    if (m) m->SetVector(rotationSId(), WithZeroW(curRotation));
    if (HasSixFaces() && curIndex >= 0 && curIndex <= 5) {
        const Vector3 s = m_SixFace[static_cast<size_t>(curIndex)];
        // Adding 1 before rounding up carries the axis at least one full turn forward: 0.75 gives
        // ceil(1.119) = 2 turns, about 12.57. Only table values above 10 are lifted.
        for (int c = 0; c < 3; ++c)
            if (s[c] > 10.0f) curRotation[c] = twoPI * std::ceil(1.0f + curRotation[c] / twoPI);
    }
    if (m) {
        m->SetVector(rotationEId(), WithZeroW(curRotation));
        m->SetFloat(durationId(), slide * 0.5f);
        // Counted from the planned end of the wait, not from the frame that noticed it. The slide
        // uses the same origin, so spin and slide stay in step.
        m->SetFloat(resetTimeId(), compareTime + wait);
    }
    const Vector3 start = localPosition();
    const auto target = LocalPositionOf(m_BackPosition0.get());
    if (!target) {
        Missing("m_BackPosition0");
        co_return;
    }
    if (!m_AnimationCurve0) {
        Missing("m_AnimationCurve0 (the slide back)");
        co_return;
    }
    for (;;) {
        const float t = slide > 0.0f ? (now() - compareTime - wait) / slide : 1.0f;
        // The negated test also ends the loop when t is NaN. The last step lands on the target
        // itself, whatever the curve gives at 1.
        if (!(t < 1.0f)) {
            MoveDie(*target);
            co_return;
        }
        MoveDie(Towards(start, *target, Clamp01(m_AnimationCurve0->Evaluate(t))));
        co_await engine::NextFrame{};
    }
}

// Draws the turns per axis, then the texture row, then the start angles. The spin lasts through
// both the wait and the move that Enter makes.
void ImageDice::EnterAnimation(int end, float time0, float time1) {
    if (end < 1 || end > 6 || !HasSixFaces()) {
        engine::Debug::LogWarning("ImageDice: EnterAnimation needs a face from 1 to 6 and six faces; face " +
                                      std::to_string(end) + " refused",
                                  this);
        return;
    }
    if (auto p = LocalPositionOf(m_EnterPosition.get())) MoveDie(*p);
    else Missing("m_EnterPosition");
    curIndex = end - 1;
    curRotation = m_SixFace[static_cast<size_t>(curIndex)];
    Vector3 r;
    for (int c = 0; c < 3; ++c) r[c] = Random::Range(m_EnterRotateSpeedRange.x, m_EnterRotateSpeedRange.y);
    const Vector3 s = m_SixFace[static_cast<size_t>(curIndex)];
    for (int c = 0; c < 3; ++c) {
        // A free axis must end on a whole turn: 100 with r = 2.5 gives ceil(2.5 + 15.9) = 19
        // turns. A fixed axis keeps its angle and gains whole turns: 4 with r = 1.5 ends at 4 + 2
        // turns, about 16.57.
        if (s[c] > 10.0f) curRotation[c] = twoPI * std::ceil(r[c] + curRotation[c] / twoPI);
        else curRotation[c] += std::ceil(r[c]) * twoPI;
    }
    const engine::Texture2D* rot = m_RotTex && !m_RotTex->IsDestroyed() ? m_RotTex.get() : nullptr;
    const float row = RandomRow(rot);
    Vector4 from;
    from.x = Random::Range(0.0f, PI);
    from.y = Random::Range(0.0f, PI);
    from.z = Random::Range(0.0f, PI);
    if (engine::Material* m = Target()) {
        m->SetVector(paramId(), {rot ? static_cast<float>(rot->width()) : 0.0f, row, 0.0f, 0.0f});
        m->SetVector(rotationSId(), from);
        m->SetVector(rotationEId(), WithZeroW(curRotation));
        m->SetFloat(durationId(), time0 + time1);
        m->SetFloat(resetTimeId(), now());
    }
    StartRoutine(Enter(end, time0, time1));
}

// Without m_InitPosition the die stays put, but the wait still runs and the face is still shown at
// the end.
engine::Routine ImageDice::Enter(int end, float wait, float move) {
    compareTime = now();
    float elapsed = 0.0f;
    while (elapsed < wait) {
        co_await engine::NextFrame{};
        elapsed = now() - compareTime;
    }
    const Vector3 start = localPosition();
    const auto target = LocalPositionOf(m_InitPosition.get());
    if (!target) Missing("m_InitPosition");
    for (;;) {
        const float a = now() - compareTime - wait;
        if (target && move > 0.0f && a < move) {
            MoveDie(Towards(start, *target, Clamp01(a / move)));
            co_await engine::NextFrame{};
            continue;
        }
        if (target) MoveDie(*target);
        SetCertainIndex(end);
        co_return;
    }
}

void ImageDice::ResetEnterPosition() {
    if (auto p = LocalPositionOf(m_EnterPosition.get())) MoveDie(*p);
    else Missing("m_EnterPosition");
}

// Stops the running routine even when slide is 0 or less, where Return then moves nothing.
void ImageDice::MoveTo(float slide) {
    StopCoroutine(running_);
    StartRoutine(Return(slide));
}

engine::Routine ImageDice::Return(float slide) {
    if (!(slide > 0.0f)) co_return;
    compareTime = now();
    co_await engine::NextFrame{};
    const Vector3 start = localPosition();
    const auto target = LocalPositionOf(m_BackPosition1.get());
    if (!target) {
        Missing("m_BackPosition1");
        co_return;
    }
    for (;;) {
        const float a = (now() - compareTime) / slide;
        if (a >= 1.0f) {
            MoveDie(*target);
            co_return;
        }
        MoveDie(Towards(start, *target, Clamp01(a)));
        co_await engine::NextFrame{};
    }
}

// Takes the last key frame at or below length and heads for the next, so cumulativeLength must not
// decrease along the path. Past the last one its position is held; before the first the line is
// extended backwards.
Vector3 ImageDice::evaluatePath(float length) const {
    if (movementPath.empty() || !std::isfinite(length)) return localPosition();
    size_t i = 0;
    for (size_t j = 0; j < movementPath.size() && movementPath[j].cumulativeLength <= length; ++j) i = j;
    if (i + 1 == movementPath.size()) return movementPath[i].position;
    const MovementPos& a = movementPath[i];
    const MovementPos& b = movementPath[i + 1];
    const float span = b.cumulativeLength - a.cumulativeLength;
    // Only before a path's first key frame can two neighbours share a length.
    if (!(span > 0.0f)) return a.position;
    return Towards(a.position, b.position, (length - a.cumulativeLength) / span);
}

// Reads totalLength and movementPath, so both must be set first. Without m_BackPosition0 no new
// computation is asked for.
void ImageDice::JudgeStopPosition(float dist) {
    const auto back = LocalPositionOf(m_BackPosition0.get());
    if (!back) {
        Missing("m_BackPosition0");
        needCompute = false;
        return;
    }
    needCompute = Vector3::Distance(evaluatePath(totalLength), *back) < dist;
}

// Read from right to left, M takes a point from the die to the world and then into the root
// canvas.
void ImageDice::WriteCanvasMatrices() {
    engine::Canvas* c = canvas();
    engine::Canvas* root = c ? c->rootCanvas() : nullptr;
    if (!root) return;
    engine::Material* m = Target();
    if (!m) return;
    const engine::Matrix4x4 M = root->transform()->worldToLocalMatrix() * transform()->localToWorldMatrix();
    m->SetMatrix(diceLocalToCanvasLocalId(), M);
    m->SetMatrix(diceLocalToCanvasLocalInverseId(), M.inverse());
}

void ImageDice::Update() {
    WriteCanvasMatrices();
    const float t = now() - resetTime;
    // durationPos starts at 0, which keeps a die in place before its first roll and guards the
    // division below. The curve's value is used directly as a length on movementPath, so both need
    // the same scale.
    if (durationPos > 0.0f && t < durationPos) {
        if (m_PathAnimationCurve) MoveDie(evaluatePath(m_PathAnimationCurve->Evaluate(t / durationPos)));
        else Missing("m_PathAnimationCurve (the launch path)");
    }
    if (engine::Material* m = Target()) m->SetMatrix(modifiedId(), m_ModifiedMatrix);
}

void ImageDice::OnMeshWritten(const engine::Rect& r) {
    curRadius = std::max(r.width, r.height);
    const engine::Transform* parent = transform()->parent();
    if (engine::Material* m = Target())
        m->SetMatrix(objectToWorldId(), parent ? parent->localToWorldMatrix() : engine::Matrix4x4::identity());
}

// The base step runs first, so the texture and matrices go into the material in place after it.
void ImageDice::UpdateMaterialStep() {
    SpriteGraphicBase::UpdateMaterialStep();
    if (engine::Material* m = Target()) m->SetTexture(rotTexId(), m_RotTex);
    WriteCanvasMatrices();
}

}  // namespace Corvina
