#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes the time-driven UI effects: PlayingWithCanvasBase, FrameAnimation,
// RotatingObject, ShiningImage, ShiningImageLobby, RawImageWithCamera.
void RegisterAnimationEffectsLua(lua::Registry& r);

void ExposePlayingWithCanvas(lua::Registry& r);
void ExposeShiningImages(lua::Registry& r);

}  // namespace Corvina
