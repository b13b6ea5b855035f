#pragma once
#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/math/Matrix4x4.h"
#include "ui/particles/NonSerIndexList.h"

namespace Corvina {

// Holds the matrices of the shared-material shader particle systems, one slot each,
// and uploads the whole array as the global shader matrix array
// "TransLocalToCanvasLocals" once a frame (Update). One per process, on its own
// object that survives scene loads. Main thread only.
class ShaderPSHelper : public engine::Behaviour {
public:
    // Slots made on the first request; the list doubles beyond them.
    int Amount = 100;
    std::optional<NonSerIndexList<engine::Matrix4x4>> Matrix4X4List;

    // The instance in use; found in the loaded scenes, else (in play) made on an
    // object "ShaderPSHelper" kept across scene loads; null outside play.
    static ShaderPSHelper* GetInstance();
    // The instance in use, never made here (null when there is none).
    static ShaderPSHelper* Current();
    // A new slot holding the identity matrix; its index.
    int Add();
    // Frees a slot; false for an index out of range or already free.
    bool RemoveAtIndex(int index);
    // Writes slot index (ignored outside the handed-out range).
    void SetMatrix(int index, const engine::Matrix4x4& m);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Corvina
