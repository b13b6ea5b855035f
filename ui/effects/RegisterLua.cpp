#include "ui/effects/RegisterLua.h"

#include "host/util/ShaderUtil.h"
#include "platform/lua/Registry.h"
#include "platform/uiext/ShaderSource.h"

namespace Corvina {

void ExposeSDFSoftMask(lua::Registry& r);
void ExposeSDFSoftMaskable(lua::Registry& r);
void ExposeInnerShadow(lua::Registry& r);
void ExposeUIEffects(lua::Registry& r);
void ExposeCurvedGraphicHor(lua::Registry& r);

void RegisterUiEffectsLua(lua::Registry& r) {
    ExposeSDFSoftMask(r);
    ExposeSDFSoftMaskable(r);
    ExposeInnerShadow(r);
    ExposeUIEffects(r);
    ExposeCurvedGraphicHor(r);
    // The package effects take their shaders by project path through the asset manager.
    engine::ui::extensions::ShaderSource::SetLoader(
        [](const std::string& path) { return ShaderUtil::LoadShader(path); });
}

}  // namespace Corvina
