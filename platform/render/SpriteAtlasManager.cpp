/*
 * Connects sprites to atlas textures whichever of the two appears first. A sprite created later
 * looks through the registered atlases at once; one created earlier sits in the waiting list until
 * Register finds it a match. Atlases are held strongly and waiting sprites weakly, so waiting does
 * not keep a sprite alive.
 */
#include "platform/render/SpriteAtlasManager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteAtlas.h"

namespace engine {

namespace {
struct State {
    std::vector<std::shared_ptr<SpriteAtlas>> atlases;  // registered atlases stay, as in the engine
    std::vector<std::weak_ptr<Sprite>> waiting;
    std::vector<std::pair<int, SpriteAtlasManager::Listener>> listeners;
    int nextId = 1;
};
State& S() {
    static State s;
    return s;
}
void Bind(Sprite& s, const SpriteAtlas& a) { s.BindTexture(a.texture(), a.alphaTexture()); }
}  // namespace

void SpriteAtlasManager::Register(const std::shared_ptr<SpriteAtlas>& atlas) {
    if (!atlas) return;
    State& st = S();
    // Keeps at most one atlas for a tag. Sprites bound to the replaced atlas have left the waiting
    // list, so they keep their old texture.
    std::erase_if(st.atlases, [&](const std::shared_ptr<SpriteAtlas>& a) {
        return a->IsDestroyed() || a->tag() == atlas->tag();
    });
    // Added before the listeners run, so a sprite that a listener creates can bind immediately.
    st.atlases.push_back(atlas);
    // An entry leaves the list when its sprite is gone or has just been bound; sprites this atlas
    // cannot serve stay for a later one.
    std::erase_if(st.waiting, [&](const std::weak_ptr<Sprite>& w) {
        auto s = w.lock();
        if (!s || s->IsDestroyed()) return true;
        if (!atlas->CanBindTo(s.get())) return false;
        Bind(*s, *atlas);
        return true;
    });
    // Copies: a listener may subscribe another one.
    auto listeners = st.listeners;
    for (auto& [id, fn] : listeners) {
        // Catching inside the loop lets the remaining listeners run after one throws a
        // std::exception.
        try {
            fn(atlas.get());
        } catch (const std::exception& e) {
            Debug::LogException(e, atlas.get());
        }
    }
}

void SpriteAtlasManager::WaitForAtlas(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite) return;
    if (SpriteAtlas* a = FindAtlasFor(sprite.get())) {
        Bind(*sprite, *a);
        return;
    }
    S().waiting.push_back(sprite);
}

SpriteAtlas* SpriteAtlasManager::FindAtlasFor(const Sprite* sprite) {
    for (auto& a : S().atlases)
        if (!a->IsDestroyed() && a->CanBindTo(sprite)) return a.get();
    return nullptr;
}

int SpriteAtlasManager::AddAtlasRegistered(Listener listener) {
    State& st = S();
    // The id is stored before the increment, so the returned value matches the entry.
    st.listeners.emplace_back(st.nextId, std::move(listener));
    return st.nextId++;
}

void SpriteAtlasManager::RemoveAtlasRegistered(int id) {
    std::erase_if(S().listeners, [&](const auto& p) { return p.first == id; });
}

int SpriteAtlasManager::waitingCount() {
    auto& w = S().waiting;
    // Counts sprites that are still owned somewhere, including destroyed ones until the next
    // Register drops them.
    return static_cast<int>(std::count_if(w.begin(), w.end(), [](const std::weak_ptr<Sprite>& s) { return !s.expired(); }));
}

void SpriteAtlasManager::ResetForTests() {
    S().atlases.clear();
    S().waiting.clear();
}

}  // namespace engine
