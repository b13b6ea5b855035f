/*
 * Binds UITextSpacer to Lua as a Behaviour: the two properties go through getters and setters,
 * while the serialized entries point straight at the fields, with no setter involved.
 */
#include "platform/lua/Registry.h"
#include "ui/text/UITextSpacer.h"

namespace Corvina {

void ExposeUITextSpacer(lua::Registry& r) {
    r.Class<UITextSpacer, engine::Behaviour>("UITextSpacer")
        .Property("TextSpacing", &UITextSpacer::TextSpacing, &UITextSpacer::set_TextSpacing)
        .Property("horizontalOverflow", &UITextSpacer::horizontalOverflow, &UITextSpacer::set_horizontalOverflow)
        .SerializedField("textSpacing", &UITextSpacer::textSpacing)
        .SerializedField("horizontalWrapMode", &UITextSpacer::horizontalWrapMode);
}

}  // namespace Corvina
