#pragma once
#include <vector>

#include "platform/core/Object.h"

namespace engine {
class SpriteAtlas;
}

namespace Corvina {

class SpriteGraphicBase;

// One graphic class's list of graphics whose sprite waits for its atlas. The
// first graphic tracked subscribes the list to atlas registration, once per
// process; a registering atlas rebuilds the listed graphics it can bind and
// drops them. A graphic stands on the list at most once, and a destroyed one is
// dropped unseen. Main thread only.
class SpriteAtlasTracking {
public:
    SpriteAtlasTracking() = default;
    SpriteAtlasTracking(const SpriteAtlasTracking&) = delete;
    SpriteAtlasTracking& operator=(const SpriteAtlasTracking&) = delete;

    // Adds g unless it is listed already.
    void Track(SpriteGraphicBase* g);
    // Removes g's entry, if any.
    void Untrack(SpriteGraphicBase* g);
    bool Contains(const SpriteGraphicBase* g) const;
    // Live entries.
    int count() const;
    bool subscribed() const { return subscribed_; }
    // What the atlas-registered notification runs: from the last entry down, rebuilds
    // and removes each graphic whose active sprite atlas can bind.
    void OnAtlasRegistered(engine::SpriteAtlas* atlas);

private:
    std::vector<engine::Handle<SpriteGraphicBase>> list_;
    bool subscribed_ = false;
};

}  // namespace Corvina
