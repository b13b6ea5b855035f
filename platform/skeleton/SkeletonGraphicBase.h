#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/MaskableGraphic.h"
#include "platform/render/Mesh.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/MeshGenerator.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonDataAsset.h"

namespace engine::skeleton {

// What the skeleton UI graphic and its lobby copy share: the editor settings, the
// skeleton and its animation state made from skeletonDataAsset, the timed step and
// the mesh build. Who calls the steps is the derived graphic's business (the engine
// for SkeletonGraphic, an outside driver for the lobby copy). Without skeleton data,
// or when the data has no atlas texture, it stays uninitialised and does nothing.
// Hooks for derived graphics: ModifyVertices (through modifyVertices, set at the end
// of every initialisation so the most derived override runs) moves positions in the
// vertex fill; ModifyMesh touches the finished mesh before it reaches the canvas
// renderer. Main thread only.
class SkeletonGraphicBase : public ui::MaskableGraphic {
public:
    using del_ModifyVertices = ModifyVerticesFn;
    using UpdateBonesDelegate = std::function<void(SkeletonGraphicBase&)>;

    std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;
    std::string initialSkinName;
    bool initialFlipX = false;
    bool initialFlipY = false;
    std::string startingAnimation;
    bool startingLoop = false;
    float timeScale = 1.0f;
    bool freeze = false;
    bool unscaledTime = false;  // advance by unscaled instead of scaled frame time
    bool wasUpdatedAfterInit = true;
    del_ModifyVertices modifyVertices;

    // Bone-update callbacks of the timed step.
    std::vector<UpdateBonesDelegate> UpdateLocal, UpdateWorld, UpdateComplete;

    Skeleton* skeleton() const { return skeleton_.get(); }
    AnimationState* animationState() const { return state_.get(); }
    bool IsValid() const { return skeleton_ != nullptr; }

    // Builds the skeleton and state from skeletonDataAsset (again when overwrite).
    virtual void Initialize(bool overwrite);
    // Builds the mesh and hands it to the canvas renderer; nothing without a skeleton.
    void UpdateMesh();
    const SkeletonMesh& skeletonMesh() const { return buffers_; }
    const Mesh& mesh() const { return mesh_; }
    // The first atlas page's texture (the white texture without one).
    std::shared_ptr<Texture> mainTexture() const override;

    // When it wakes, a graphic without skeleton initialises and builds its mesh.
    void Awake() override;

    virtual void ModifyMesh(Mesh& mesh) {}
    virtual void ModifyVertices(std::vector<Vector3>& vertices) {}

protected:
    void UpdateGeometry() override;
    // The timed step: skeleton clock and state by deltaTime × timeScale, the state
    // applied, then the bones posed (PoseBones); wasUpdatedAfterInit becomes true.
    void StepSkeleton(float deltaTime);
    // Bone callbacks and world transforms: local callbacks, world, world callbacks and
    // world again when any, complete callbacks (UpdateLocal, UpdateWorld, UpdateComplete
    // unless a derived graphic keeps lists of its own).
    void PoseBones(const std::vector<UpdateBonesDelegate>& local, const std::vector<UpdateBonesDelegate>& world,
                   const std::vector<UpdateBonesDelegate>& complete);
    // The late step: a zero-time timed step first when none ran since initialisation
    // (through timedStep, so overrides run), then, unless frozen, the mesh build.
    template <class TimedStep>
    void LateStep(TimedStep&& timedStep) {
        if (!skeleton_) return;
        if (!wasUpdatedAfterInit) timedStep(0.0f);
        if (!freeze) UpdateMesh();
    }

    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    SkeletonMesh buffers_;
    Mesh mesh_;
};

}  // namespace engine::skeleton
