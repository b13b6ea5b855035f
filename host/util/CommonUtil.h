#pragma once
#include <functional>
#include <string>

#include "host/util/AdjustDirection.h"

namespace engine {
class Camera;
class Object;
class RectTransform;
}  // namespace engine
namespace lua { class Env; }

namespace Corvina {

// Engine-object tests, the full collection, the notch padding of very wide
// screens, rect sides by direction and screenshots.
class CommonUtil {
public:
    static inline float ASPECT_RATIO_THRESHOLD = 2.1f;
    static inline float IphoneXTopOffset = 100.0f;

    // How GC reaches the Lua environment (the Lua host installs it); may be empty.
    static inline std::function<lua::Env*()> luaEnvSource;

    // True for null and for an engine object that was destroyed.
    static bool IsEngineObjectNull(const engine::Object* obj);
    // True for any engine object, destroyed or not (the Lua binding also answers
    // false for values that are no engine object).
    static bool IsEngineObject(const engine::Object* obj) { return obj != nullptr; }
    // Host collection, full Lua collection, the binding's release step, a second
    // Lua collection, then an unload of unused assets (not awaited). Throws
    // std::runtime_error after the host collection when there is no Lua environment.
    static void GC();
    // IphoneXTopOffset when screen width / height > ASPECT_RATIO_THRESHOLD, else 0.
    static float GetExtraPadding();
    // The rect's width for Width, its height for Auto and Height. Throws
    // std::invalid_argument for a null transform.
    static float SelectTransValueByDirection(UI::AdjustDirection direction, const engine::RectTransform* trans);
    // Renders camera (the main camera when null) at screen size into a temporary
    // target and writes it to savePath as PNG (created or replaced). A path inside
    // the project data folder is refused with an engine error line. Throws
    // std::runtime_error without a camera, std::filesystem::filesystem_error when
    // the file cannot be written.
    static void TakeScreenShot(const std::string& savePath, engine::Camera* camera);
};

}  // namespace Corvina
