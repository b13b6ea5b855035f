/*
 * Makes the sprite setter usable from Lua as a Behaviour, with the shared setter members first and
 * SetSprite chained after them.
 */
#include "host/content/WebSetterBase_lua.h"
#include "host/content/WebSpriteSetter.h"

namespace Corvina {

void ExposeWebSpriteSetter(lua::Registry& r) {
    auto c = r.Class<WebSpriteSetter, engine::Behaviour>("WebSpriteSetter");
    ExposeWebSetterMembers(c).Method("SetSprite", &WebSpriteSetter::SetSprite);
}

}  // namespace Corvina
