/*
 * Takes a skeleton from its asset to a mesh on the canvas. Initialize creates skeleton_ and state_
 * together, StepSkeleton advances and poses them, and UpdateMesh hands the resulting mesh to the
 * canvas renderer. Without a usable asset nothing is created and the later steps do nothing.
 * UpdateMesh does not recompute world transforms, so posing must come before it.
 */
#include "platform/skeleton/SkeletonGraphicBase.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/render/Texture2D.h"

namespace engine::skeleton {

void SkeletonGraphicBase::Awake() {
    MaskableGraphic::Awake();
    // A skeleton initialised before Awake is kept, along with its pose.
    if (!skeleton_) {
        Initialize(false);
        if (skeleton_) UpdateMesh();
    }
}

void SkeletonGraphicBase::Initialize(bool overwrite) {
    if (skeleton_ && !overwrite) return;
    // Checked before anything changes, so a failed overwrite keeps the old skeleton and state. An
    // asset without a first page texture counts as not ready.
    if (!skeletonDataAsset || !skeletonDataAsset->GetSkeletonData() || !skeletonDataAsset->atlasTexture()) return;
    const auto& data = skeletonDataAsset->GetSkeletonData();
    skeleton_ = std::make_unique<Skeleton>(data);
    // "default" needs no switch, since attachment lookups fall back to the default skin. An
    // unknown name leaves the skin unset, with the same result.
    if (!initialSkinName.empty() && initialSkinName != "default") skeleton_->SetSkin(initialSkinName);
    skeleton_->scaleX = initialFlipX ? -1.0f : 1.0f;
    skeleton_->scaleY = initialFlipY ? -1.0f : 1.0f;
    state_ = std::make_unique<AnimationState>(data);
    if (!startingAnimation.empty()) state_->SetAnimation(0, startingAnimation, startingLoop);
    // The constructor computed the transforms before the flips were set, so they are needed again
    // for a mesh built before the first step. The starting animation is not applied yet, so that
    // mesh shows the setup pose.
    skeleton_->UpdateWorldTransform();
    wasUpdatedAfterInit = false;
    // Replaces a hook set earlier, also when initialising again with overwrite.
    modifyVertices = [this](std::vector<Vector3>& v) { ModifyVertices(v); };
    SetMaterialDirty();
}

void SkeletonGraphicBase::StepSkeleton(float deltaTime) {
    if (!skeleton_) return;
    const float t = deltaTime * timeScale;
    skeleton_->Update(t);
    // The state advances before it is applied, so the pose shows this frame's time. A timeScale of
    // 0 holds the time but still poses the bones.
    state_->Update(t);
    state_->Apply(*skeleton_);
    PoseBones(UpdateLocal, UpdateWorld, UpdateComplete);
    wasUpdatedAfterInit = true;
}

// Needs a skeleton. The local callbacks can change local values before the matrices are computed.
// The world callbacks see those matrices and can change local values again, hence the second pass,
// skipped when there are none. The complete callbacks see the final matrices; local values they
// change reach the matrices at a later pass.
void SkeletonGraphicBase::PoseBones(const std::vector<UpdateBonesDelegate>& local,
                                    const std::vector<UpdateBonesDelegate>& world,
                                    const std::vector<UpdateBonesDelegate>& complete) {
    for (auto& cb : local) cb(*this);
    skeleton_->UpdateWorldTransform();
    if (!world.empty()) {
        for (auto& cb : world) cb(*this);
        skeleton_->UpdateWorldTransform();
    }
    for (auto& cb : complete) cb(*this);
}

std::shared_ptr<Texture> SkeletonGraphicBase::mainTexture() const {
    if (skeletonDataAsset)
        if (auto t = skeletonDataAsset->atlasTexture()) return t;
    return MaskableGraphic::mainTexture();
}

void SkeletonGraphicBase::UpdateGeometry() {
    if (skeleton_) UpdateMesh();
}

void SkeletonGraphicBase::UpdateMesh() {
    if (!skeleton_) return;
    skeleton_->color = color();
    const Canvas* c = canvas();
    // 100 reference pixels per unit give scale 1, and 200 double the mesh.
    const float scale = c ? c->referencePixelsPerUnit / 100.0f : 1.0f;
    MeshGenerator::Generate(*skeleton_, scale, buffers_, modifyVertices ? &modifyVertices : nullptr);
    const auto n = static_cast<std::ptrdiff_t>(buffers_.vertexCount);
    // Copies just the used part, as the buffers may be longer than the mesh. Generate has already
    // run the hook, so its moved positions are included; a hook must not shrink the buffer below
    // vertexCount.
    mesh_.vertices.assign(buffers_.positions.begin(), buffers_.positions.begin() + n);
    mesh_.colors32.assign(buffers_.colors.begin(), buffers_.colors.begin() + n);
    mesh_.uvs[0].resize(static_cast<size_t>(n));
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        mesh_.uvs[0][i] = Vector4(buffers_.uvs[i].x, buffers_.uvs[i].y, 0, 0);
    mesh_.triangles.assign(buffers_.triangles.begin(),
                           buffers_.triangles.begin() + static_cast<std::ptrdiff_t>(buffers_.triangleIndexCount));
    // Runs on the copy before the renderer gets it, so its changes are drawn but do not reach
    // buffers_.
    ModifyMesh(mesh_);
    if (auto* cr = canvasRenderer()) cr->SetMesh(mesh_);
}

}  // namespace engine::skeleton
