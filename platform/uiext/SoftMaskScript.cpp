/*
 * Builds a mask material at start, copies the settings into it and only then puts it on the
 * graphic, replacing whatever material was there. Without a graphic it logs an error and mat_
 * stays null.
 */
#include "platform/uiext/SoftMaskScript.h"

#include "platform/canvas/Graphic.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/uiext/ShaderSource.h"

namespace engine::ui::extensions {

void SoftMaskScript::Start() {
    auto* g = GetComponent<Graphic>();
    if (!g) {
        Debug::LogError("Please attach component to a Graphical UI component");
        return;
    }
    mat_ = std::make_shared<Material>(ShaderSource::Load(kShaderPath));
    mat_->SetTexture("_AlphaMask", AlphaMask);
    mat_->SetFloat("_CutOff", CutOff);
    mat_->SetFloat("_HardBlend", HardBlend ? 1.0f : 0.0f);
    mat_->SetFloat("_FlipAlphaMask", FlipAlphaMask ? 1.0f : 0.0f);
    g->set_material(mat_);
}

}  // namespace engine::ui::extensions
