#include "platform/lua/Registry.h"
#include "ui/graphics/ImageAtlasMat.h"

namespace Corvina {

// Everything it has comes from its base.
void ExposeImageAtlasMat(lua::Registry& r) { r.Class<ImageAtlasMat, SpriteGraphicBase>("ImageAtlasMat"); }

}  // namespace Corvina
