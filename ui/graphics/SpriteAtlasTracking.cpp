/*
 * Keeps the list of graphics waiting for an atlas and wakes them when one registers. Track and
 * Untrack edit the list, while OnAtlasRegistered walks it, and the rebuilds it starts may edit it
 * too.
 */
#include "ui/graphics/SpriteAtlasTracking.h"

#include <algorithm>

#include "platform/render/SpriteAtlas.h"
#include "platform/render/SpriteAtlasManager.h"
#include "ui/graphics/SpriteGraphicBase.h"

namespace Corvina {

void SpriteAtlasTracking::Track(SpriteGraphicBase* g) {
    if (!g) return;
    if (!subscribed_) {
        subscribed_ = true;
        // Never undone: the list lives as long as the process.
        engine::SpriteAtlasManager::AddAtlasRegistered([this](engine::SpriteAtlas* a) { OnAtlasRegistered(a); });
    }
    // Entries of destroyed graphics are cleared on each Track, so they do not pile up between
    // atlas registrations.
    std::erase_if(list_, [](const engine::Handle<SpriteGraphicBase>& h) { return !h; });
    if (!Contains(g)) list_.emplace_back(g);
}

void SpriteAtlasTracking::Untrack(SpriteGraphicBase* g) {
    auto it = std::find_if(list_.begin(), list_.end(), [&](const auto& h) { return h.get() == g; });
    if (it != list_.end()) list_.erase(it);
}

bool SpriteAtlasTracking::Contains(const SpriteGraphicBase* g) const {
    return std::any_of(list_.begin(), list_.end(), [&](const auto& h) { return h.get() == g; });
}

int SpriteAtlasTracking::count() const {
    return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const auto& h) { return bool(h); }));
}

void SpriteAtlasTracking::OnAtlasRegistered(engine::SpriteAtlas* atlas) {
    // Counting down means that erasing entry i does not shift the entries still to be visited.
    for (size_t i = list_.size(); i-- > 0;) {
        if (i >= list_.size()) continue;  // a rebuild changed the list
        SpriteGraphicBase* g = list_[i].get();
        if (!g) {
            list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        engine::Sprite* s = g->activeSprite();
        if (s && atlas && atlas->CanBindTo(s)) {
            // The entry goes before SetAllDirty runs, since that call may change the list and
            // leave i pointing at another graphic.
            list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
            g->SetAllDirty();
        }
    }
}

}  // namespace Corvina
