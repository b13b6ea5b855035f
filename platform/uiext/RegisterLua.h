#pragma once

namespace lua {
class Registry;
}

namespace engine::ui::extensions {

// Exposes the UI extension package's classes under Engine.UI.Extensions.
void RegisterUiExtensionsLua(lua::Registry& r);

}  // namespace engine::ui::extensions
