#pragma once

namespace lua { class Registry; }

namespace engine {

// Exposes the canvas and its UI types: Engine.RectTransform, Engine.Canvas,
// Engine.CanvasRenderer and Engine.UI.* (graphics, images, text, button, slider).
// Call once per process.
void RegisterCanvasLua(lua::Registry& r);
// Engine.RectTransformUtility (beside its class).
void ExposeRectTransformUtility(lua::Registry& r);

// Engine.UI.Selectable with its state types, Engine.UI.Button, Engine.UI.GraphicRaycaster.
void ExposeSelectable(lua::Registry& r);

}  // namespace engine
