/*
 * Makes the setter usable from Lua, adding SetTexture to the members that the web setters have in
 * common.
 */
#include "host/content/WebImageSetter.h"
#include "host/content/WebSetterBase_lua.h"

namespace Corvina {

void ExposeWebImageSetter(lua::Registry& r) {
    auto c = r.Class<WebImageSetter, engine::Behaviour>("WebImageSetter");
    ExposeWebSetterMembers(c).Method("SetTexture", [](WebImageSetter& s, std::shared_ptr<engine::Texture> t) {
        s.SetTexture(std::move(t));
    });
}

}  // namespace Corvina
