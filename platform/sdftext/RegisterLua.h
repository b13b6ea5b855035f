#pragma once

namespace lua { class Registry; }

namespace engine::sdftext {

// Exposes the distance-field text component and its font assets under "Engine".
// Needs the canvas and text classes exposed first. Call once per process.
void RegisterSdfTextLua(lua::Registry& r);

}  // namespace engine::sdftext
