#include "platform/skeleton/SkeletonGraphic.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine::skeleton {

void SkeletonGraphic::Awake() {
    MaskableGraphic::Awake();
    if (!skeleton_) {
        Initialize(false);
        if (skeleton_) UpdateMesh();
    }
}

void SkeletonGraphic::Initialize(bool overwrite) {
    if (skeleton_ && !overwrite) return;
    if (!skeletonDataAsset) return;
    skeleton_ = std::make_unique<Skeleton>(skeletonDataAsset);
    if (!initialSkinName.empty() && initialSkinName != "default") skeleton_->SetSkin(initialSkinName);
    skeleton_->scaleX = initialFlipX ? -1.0f : 1.0f;
    skeleton_->scaleY = initialFlipY ? -1.0f : 1.0f;
    state_ = std::make_unique<AnimationState>(skeletonDataAsset);
    if (!startingAnimation.empty()) state_->SetAnimation(0, startingAnimation, startingLoop);
    skeleton_->UpdateWorldTransform();
    wasUpdatedAfterInit = false;
    modifyVertices = [this](std::vector<Vector3>& v) { ModifyVertices(v); };
}

void SkeletonGraphic::Update() {
    if (freeze) return;
    Update(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void SkeletonGraphic::Update(float deltaTime) {
    if (!skeleton_) return;
    const float t = deltaTime * timeScale;
    skeleton_->Update(t);
    state_->Update(t);
    state_->Apply(*skeleton_);
    PoseBones();
    wasUpdatedAfterInit = true;
}

void SkeletonGraphic::PoseBones() {
    for (auto& cb : UpdateLocal) cb(*this);
    skeleton_->UpdateWorldTransform();
    if (!UpdateWorld.empty()) {
        for (auto& cb : UpdateWorld) cb(*this);
        skeleton_->UpdateWorldTransform();
    }
    for (auto& cb : UpdateComplete) cb(*this);
}

void SkeletonGraphic::LateUpdate() {
    if (!skeleton_) return;
    if (!wasUpdatedAfterInit) Update(0.0f);
    if (freeze) return;
    UpdateMesh();
}

void SkeletonGraphic::UpdateGeometry() {
    if (skeleton_) UpdateMesh();
}

void SkeletonGraphic::UpdateMesh() {
    if (!skeleton_) return;
    const Color tint = color();
    skeleton_->color = tint;
    const Canvas* c = canvas();
    const float scale = c ? c->referencePixelsPerUnit / 100.0f : 1.0f;
    MeshGenerator::Generate(*skeleton_, scale, buffers_, modifyVertices ? &modifyVertices : nullptr);
    const size_t n = static_cast<size_t>(buffers_.vertexCount);
    mesh_.vertices.assign(buffers_.positions.begin(), buffers_.positions.begin() + static_cast<std::ptrdiff_t>(n));
    mesh_.colors32.assign(buffers_.colors.begin(), buffers_.colors.begin() + static_cast<std::ptrdiff_t>(n));
    mesh_.uvs[0].resize(n);
    for (size_t i = 0; i < n; ++i) mesh_.uvs[0][i] = Vector4(buffers_.uvs[i].x, buffers_.uvs[i].y, 0, 0);
    mesh_.triangles.assign(buffers_.triangles.begin(),
                           buffers_.triangles.begin() + static_cast<std::ptrdiff_t>(buffers_.triangleIndexCount));
    ModifyMesh(mesh_);
    if (auto* cr = canvasRenderer()) cr->SetMesh(mesh_);
}

}  // namespace engine::skeleton
