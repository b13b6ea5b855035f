#pragma once
#include <functional>
#include <memory>

namespace engine {

class Sprite;
class SpriteAtlas;

// Late binding of atlas sprites. A sprite made without a texture waits here for
// the atlas its tag names; Register keeps the atlas, binds the waiting sprites (and later ones) to
// the atlas's texture and then tells every atlasRegistered listener. Main thread only.
class SpriteAtlasManager {
public:
    using Listener = std::function<void(SpriteAtlas* atlas)>;

    // Registers atlas (replacing an earlier one of the same tag), binds the sprites
    // it can bind, then calls the listeners in the order added. Null is ignored.
    static void Register(const std::shared_ptr<SpriteAtlas>& atlas);
    // Binds sprite now when a registered atlas can, else keeps it (weakly) until one registers.
    static void WaitForAtlas(const std::shared_ptr<Sprite>& sprite);
    // The registered atlas that can bind sprite, or null.
    static SpriteAtlas* FindAtlasFor(const Sprite* sprite);
    // The atlas-registered notification. Returns an id for RemoveAtlasRegistered.
    static int AddAtlasRegistered(Listener listener);
    static void RemoveAtlasRegistered(int id);
    // Sprites still waiting (live ones).
    static int waitingCount();
    // Forgets atlases and waiting sprites (listeners stay: their owners subscribe once per process).
    static void ResetForTests();
};

}  // namespace engine
