/*
 * Passes one Lua registry through six Expose functions, the two base ones first. They are declared
 * by hand here, so a new one needs both a declaration and a call.
 */
#include "ui/graphics/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeSpriteGraphicBase(lua::Registry& r);
void ExposeTextureGraphicBase(lua::Registry& r);
void ExposeImageShaderAnim(lua::Registry& r);
void ExposeImageShape(lua::Registry& r);
void ExposeImageAtlasMat(lua::Registry& r);
void ExposeImageSingleAtlasTex(lua::Registry& r);

void RegisterUiGraphicsLua(lua::Registry& r) {
    ExposeSpriteGraphicBase(r);
    ExposeTextureGraphicBase(r);
    ExposeImageShaderAnim(r);
    ExposeImageShape(r);
    ExposeImageAtlasMat(r);
    ExposeImageSingleAtlasTex(r);
}

}  // namespace Corvina
