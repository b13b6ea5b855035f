#pragma once

namespace lua { class Registry; }

namespace engine::skeleton {

// Exposes the skeletal runtime under "Engine": the skeleton data asset, the skeleton
// UI graphic, skeletons with their bones and slots, atlas regions and the animation
// state. Call once per process.
void RegisterSkeletonLua(lua::Registry& r);

void ExposeSkeletonGraphic(lua::Registry& r);

}  // namespace engine::skeleton
