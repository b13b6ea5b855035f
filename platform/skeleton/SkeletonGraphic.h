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

namespace engine::skeleton {

// The skeleton UI graphic: owns a skeleton and its animation state, advances them
// every frame and late in the frame builds the skeleton's mesh for the canvas
// renderer. Without skeleton data it stays uninitialised and does nothing.
// Hooks for derived graphics: ModifyVertices (through modifyVertices, set at the end
// of every initialisation) moves positions in the vertex fill; ModifyMesh touches the
// finished mesh before it reaches the canvas renderer. Main thread only.
class SkeletonGraphic : public ui::MaskableGraphic {
public:
    using del_ModifyVertices = ModifyVerticesFn;
    using UpdateBonesDelegate = std::function<void(SkeletonGraphic&)>;

    std::shared_ptr<const SkeletonData> skeletonDataAsset;
    std::string initialSkinName;
    bool initialFlipX = false;
    bool initialFlipY = false;
    std::string startingAnimation;
    bool startingLoop = false;
    float timeScale = 1.0f;
    bool freeze = false;
    bool unscaledTime = false;
    bool wasUpdatedAfterInit = true;
    del_ModifyVertices modifyVertices;

    // Bone-update callbacks of the timed step.
    std::vector<UpdateBonesDelegate> UpdateLocal, UpdateWorld, UpdateComplete;

    Skeleton* skeleton() const { return skeleton_.get(); }
    AnimationState* animationState() const { return state_.get(); }
    bool IsValid() const { return skeleton_ != nullptr; }

    // Builds the skeleton and state from skeletonDataAsset (again when overwrite).
    virtual void Initialize(bool overwrite);
    // Advances the skeleton and state by deltaTime × timeScale and poses the bones.
    virtual void Update(float deltaTime);
    // Builds the mesh and hands it to the canvas renderer.
    void UpdateMesh();
    const SkeletonMesh& skeletonMesh() const { return buffers_; }
    const Mesh& mesh() const { return mesh_; }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    virtual void ModifyMesh(Mesh& mesh) {}
    virtual void ModifyVertices(std::vector<Vector3>& vertices) {}

protected:
    void UpdateGeometry() override;
    // The timed step without the time scale's state advance: bone callbacks and world transforms.
    void PoseBones();

    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    SkeletonMesh buffers_;
    Mesh mesh_;
};

}  // namespace engine::skeleton
