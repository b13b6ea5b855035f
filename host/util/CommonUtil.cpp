/*
 * Implements the engine-facing helpers: null tests, a full memory collection, layout numbers taken
 * from the screen or a rect, and screenshots. The methods are independent of one another and share
 * only the static settings of the class. GC and TakeScreenShot depend on their step order, because
 * later steps use or release what earlier ones left behind.
 */
#include "host/util/CommonUtil.h"

#include <stdexcept>

#include "host/util/FileUtil.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Resources.h"
#include "platform/device/SystemInfo.h"
#include "platform/lua/Env.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace Corvina {

bool CommonUtil::IsEngineObjectNull(const engine::Object* obj) { return !obj || obj->IsDestroyed(); }

void CommonUtil::GC() {
    engine::GC::Collect();
    // An unset source is treated like a source that returns null, since calling an empty
    // std::function would throw a different exception.
    lua::Env* env = luaEnvSource ? luaEnvSource() : nullptr;
    if (!env || !env->alive()) throw std::runtime_error("CommonUtil.GC: object reference not set (no Lua environment)");
    env->FullGc();
    // The binding's release step: our binding drops host references as soon as Lua
    // collects their userdata, so the first collection already released them.
    env->FullGc();
    // Unloading comes last, so that assets held only by Lua garbage have already lost those
    // references.
    engine::Resources::UnloadUnusedAssets();
}

float CommonUtil::GetExtraPadding() {
    // Both casts matter: integer division would turn 2400 / 1080 into 2 and miss the threshold,
    // while the float ratio 2.22 passes it.
    const float ratio = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    return ratio > ASPECT_RATIO_THRESHOLD ? IphoneXTopOffset : 0.0f;
}

float CommonUtil::SelectTransValueByDirection(UI::AdjustDirection direction, const engine::RectTransform* trans) {
    if (!trans) throw std::invalid_argument("SelectTransValueByDirection: trans is null");
    const engine::Rect r = trans->rect();
    return direction == UI::AdjustDirection::Width ? r.width : r.height;
}

void CommonUtil::TakeScreenShot(const std::string& savePath, engine::Camera* camera) {
    const std::string& dataPath = engine::Application::dataPath();
    // Every string starts with an empty prefix, so without the first test an unset data path would
    // refuse every save.
    if (!dataPath.empty() && savePath.starts_with(dataPath)) {
        engine::Debug::LogError("截图不能保存在项目的Assets目录下，请换一个保存路径");
        return;
    }
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (!camera) camera = engine::Camera::main();
    if (!camera) throw std::runtime_error("TakeScreenShot: object reference not set (no camera)");
    auto rt = std::make_shared<engine::RenderTexture>(w, h, 24);
    camera->targetTexture = rt;
    auto shot = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::ARGB32, false);
    camera->Render();
    // ReadPixels takes its pixels from the active target, so rt must be active after the render
    // and before the read.
    engine::RenderTexture::set_active(rt.get());
    shot->ReadPixels(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    camera->targetTexture = nullptr;
    // The active target was set through a raw pointer, so it is cleared before rt goes out of
    // scope. Both resets also precede the file write, so a failed write leaves the camera
    // detached.
    engine::RenderTexture::set_active(nullptr);
    FileUtil::WriteAllBytes(savePath, shot->EncodeToPNG());
}

}  // namespace Corvina
