#pragma once
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Routine.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector2Int.h"
#include "platform/math/Vector4.h"
#include "platform/render/Texture2D.h"
#include "ui/mesh/MeshImageBase.h"
#include "ui/mesh/MovementPos.h"

namespace Corvina {

// A die of the game's dice: the mesh image whose spin the dice shader computes from
// the rotation values the roll operations write into its own material, while the
// host moves it along its planned launch path (DicesCtrller) and through its timed
// settle, entry and return moves. Faces are 1..6 at the interface, zero-based in
// curIndex. Times are on the time-since-scene-load clock the shader reads. A die
// runs at most one timed routine. Random draws come from engine::Random in the
// order the operations below give. Main thread only.
class ImageDice : public MeshImageBase {
public:
    static constexpr float twoPI = 6.2831855f;
    static constexpr float PI = 3.1415927f;

    ImageDice();

    // --- rendering
    std::shared_ptr<engine::Texture2D> m_RotTex;  // "_RotTex"; width and a random row go to "_Param"
    // Per face 1..6 the Euler rotation (radians) that shows it; a component of 2π or
    // more marks an axis on which any angle shows the face.
    std::vector<engine::Vector3> m_SixFace = std::vector<engine::Vector3>(6);
    engine::Handle<engine::RectTransform> m_ShadowRect;  // moved with the die
    int32_t curIndex = 5;
    engine::Vector3 curRotation;
    float curRadius = 0.0f;  // larger side of the rect at the last rebuild that drew the mesh

    // --- roll and paths
    engine::Handle<engine::RectTransform> m_EnterPosition;
    engine::Vector2 m_EnterRotateSpeedRange;
    engine::Handle<engine::RectTransform> m_InitPosition;
    engine::Vector2 m_DurationRange;
    engine::Vector2Int m_RollRange;
    engine::Vector2 m_NRollRange;
    std::optional<engine::AnimationCurve> m_PathAnimationCurve;  // path time fraction -> path fraction
    std::optional<engine::AnimationCurve> m_AnimationCurve0;     // easing of the slide back
    engine::Handle<engine::RectTransform> m_BackPosition0;
    engine::Handle<engine::RectTransform> m_BackPosition1;
    float resetTime = 0.0f;
    float duration = 0.0f;
    float durationPos = 0.0f;
    std::vector<MovementPos> movementPath;
    float compareTime = 0.0f;
    // --- planning state (DicesCtrller)
    bool needCompute = false;
    float totalLength = 0.0f;

    // Shader property ids, taken once per process.
    static int rotationSId();
    static int rotationEId();
    static int durationId();
    static int resetTimeId();
    static int paramId();
    static int modifiedId();
    static int rotTexId();
    static int objectToWorldId();
    static int diceLocalToCanvasLocalId();
    static int diceLocalToCanvasLocalInverseId();

    // An angle brought into [-π, π), in single precision.
    static float wrap(float v);
    // One wall bounce inside box (xMin, xMax, yMin, yMax) of the movement (x, y, dx,
    // dy), which it updates; the hit point as a key frame at cumulative length c + t.
    static MovementPos computeMovementKeyFrame(engine::Vector4 box, engine::Vector4& movement, float c);

    // Moves the die to m_InitPosition and shows the initial rotation (degrees).
    void Init();
    int GetCurrentIndex() const { return curIndex + 1; }
    // Shows face index (1..6) at once, free-axis components kept, others wrapped.
    void SetIndex(int index);
    // Shows face index (1..6) at once with its rotation unchanged.
    void SetCertainIndex(int index);
    // Spins to face end (clamped to 1..6) over animationDuration (negative: drawn
    // from m_DurationRange); draws: [duration], path-time factor, per axis a turn
    // count or a free angle, the rotation-texture row. Returns the spin duration, 0
    // without six faces.
    float Roll(int end, float animationDuration);
    // Roll, then after time0 + time1 the settle (a time2 × 0.5 spin, a time2 slide back).
    float RollTo(int end, float time0, float time1, float time2);
    // Brings the die from m_EnterPosition to m_InitPosition showing face end (1..6;
    // other faces are refused): waits time0, moves for time1.
    void EnterAnimation(int end, float time0, float time1);
    void ResetEnterPosition();
    // Slides the die to m_BackPosition1 over duration (nothing for duration <= 0).
    void MoveTo(float duration);
    // The point at length along movementPath (the die's position without a path).
    engine::Vector3 evaluatePath(float length) const;
    // needCompute = the stop point lies closer than dist to m_BackPosition0.
    void JudgeStopPosition(float dist);

    // The die's position in its parent's space, and T's position in that space.
    engine::Vector3 localPosition() const;
    std::optional<engine::Vector3> LocalPositionOf(engine::RectTransform* t) const;
    // Sets the die's local position, and the shadow's to the same value.
    void MoveDie(engine::Vector3 p);

    SpriteAtlasTracking& atlasTracking() const override;
    static SpriteAtlasTracking& Tracking();

    void Awake() override;
    // Canvas matrices, the path step of a running roll, then "_ModifiedMatrix".
    void Update() override;

protected:
    void OnMeshWritten(const engine::Rect& r) override;
    void UpdateMaterialStep() override;

private:
    static float now();
    bool HasSixFaces() const { return m_SixFace.size() == 6; }
    void WriteCanvasMatrices();
    void StartRoutine(engine::Routine r);
    engine::Routine Settle(float wait, float duration);
    engine::Routine Enter(int end, float wait, float duration);
    engine::Routine Return(float duration);
    // The material the shader inputs go to; logs once when there is none of its own.
    engine::Material* Target();
    void Missing(const char* what);
    engine::RoutineHandle running_;
};

}  // namespace Corvina
