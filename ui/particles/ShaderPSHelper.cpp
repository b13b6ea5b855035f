/*
 * Manages a shared array of matrices: slots are handed out by index, written individually and
 * uploaded together on each Update. The list exists only after the first Add; until then the other
 * slot methods do nothing. The current instance sits in a function-local handle that Awake and
 * GetInstance fill and OnDestroy clears.
 */
#include "ui/particles/ShaderPSHelper.h"

#include "platform/core/Application.h"
#include "platform/core/FindObjects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Shader.h"

namespace Corvina {

namespace {
engine::Handle<ShaderPSHelper>& Instance() {
    static engine::Handle<ShaderPSHelper> s_ShaderPSHelper;
    return s_ShaderPSHelper;
}

int ArrayId() {
    static const int id = engine::Shader::PropertyToID("TransLocalToCanvasLocals");
    return id;
}
}  // namespace

ShaderPSHelper* ShaderPSHelper::GetInstance() {
    // An instance already marked for destruction counts as absent, so a replacement can be made
    // while the old object still exists.
    if (ShaderPSHelper* h = Instance().get(); h && !h->IsDestroyRequested()) return h;
    if (auto* found = engine::FindObjectOfType<ShaderPSHelper>(); found && !found->IsDestroyRequested()) {
        Instance() = found;
        return found;
    }
    if (!engine::Application::isPlaying()) return nullptr;
    auto* go = engine::GameObject::Create("ShaderPSHelper");
    auto* h = go->AddComponent<ShaderPSHelper>();
    engine::SceneManager::DontDestroyOnLoad(go);
    Instance() = h;
    return h;
}

ShaderPSHelper* ShaderPSHelper::Current() {
    ShaderPSHelper* h = Instance().get();
    return h && !h->IsDestroyRequested() ? h : nullptr;
}

void ShaderPSHelper::Awake() { Instance() = this; }

void ShaderPSHelper::OnDestroy() {
    // A replacement may already be registered when the old instance goes; clearing without this
    // test would lose the new one.
    if (Instance().get() == this) Instance().reset();
}

int ShaderPSHelper::Add() {
    // Amount is read only here, so changing it after the first Add has no effect.
    if (!Matrix4X4List) Matrix4X4List.emplace(Amount);
    return Matrix4X4List->AddOne(engine::Matrix4x4::identity());
}

bool ShaderPSHelper::RemoveAtIndex(int index) { return Matrix4X4List && Matrix4X4List->RemoveAtIndex(index); }

void ShaderPSHelper::SetMatrix(int index, const engine::Matrix4x4& m) {
    if (Matrix4X4List) Matrix4X4List->SetValueAtIndex(index, m);
}

void ShaderPSHelper::Update() {
    if (Matrix4X4List) engine::Shader::SetGlobalMatrixArray(ArrayId(), Matrix4X4List->GetAllDatas());
}

}  // namespace Corvina
