/*
 * Keeps, per canvas, the list of graphics to draw and the list open to hit tests, in two forms.
 * The plain stores are vectors searched linearly, which keeps registration order; the slot stores
 * put each canvas's set at an index taken from a stack of free ones. Static calls go through the
 * shared instance to the plain stores, and both forms use the same helpers to add and remove a
 * graphic. Identity is decided by ownership rather than address, so entries can be removed after
 * their objects have died.
 */
#include "platform/canvas/GraphicRegistry.h"

#include <algorithm>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"

namespace engine::ui {

namespace {
using Store = std::vector<GraphicRegistry::CanvasGraphics>;
using Graphics = std::vector<Handle<Graphic>>;

// Same object, even after it was destroyed and freed.
template <class A, class B>
bool Same(const std::weak_ptr<A>& a, const std::weak_ptr<B>& b) {
    // Compares control blocks, which outlive the object while a weak pointer remains; comparing
    // locked pointers would make all expired ones look alike.
    return !a.owner_before(b) && !b.owner_before(a);
}

Store::iterator Find(Store& s, const Handle<Canvas>& c) {
    return std::find_if(s.begin(), s.end(), [&](const auto& e) { return Same(e.canvas.weak(), c.weak()); });
}

void AddTo(Graphics& set, Graphic* g) {
    const std::weak_ptr<Object> gw = g->weak_from_this();
    for (auto& h : set)
        if (Same(h.weak(), gw)) return;
    set.emplace_back(g);
}

void RemoveFrom(Graphics& set, Graphic* g) {
    const std::weak_ptr<Object> gw = g->weak_from_this();
    // The remaining graphics keep their order, which the queries rely on.
    std::erase_if(set, [&](const Handle<Graphic>& h) { return Same(h.weak(), gw); });
}

void Add(Store& s, const Handle<Canvas>& c, Graphic* g) {
    if (!c || !g) return;
    auto it = Find(s, c);
    // Inserting may move the vector's storage, so the iterator is taken from insert's result.
    if (it == s.end()) it = s.insert(s.end(), GraphicRegistry::CanvasGraphics{c, {}});
    AddTo(it->graphics, g);
}

void Remove(Store& s, const Handle<Canvas>& c, Graphic* g) {
    // Only g is checked: c may name a destroyed canvas, which Find still matches.
    if (!g) return;
    auto it = Find(s, c);
    if (it == s.end()) return;
    RemoveFrom(it->graphics, g);
    // An entry leaves with its last graphic, so no empty set remains in the store.
    if (it->graphics.empty()) s.erase(it);
}

// Destroyed graphics are skipped but not removed. The check on c keeps a null argument from
// matching an entry whose canvas handle now yields null.
std::vector<Graphic*> Live(const Store& s, const Canvas* c) {
    std::vector<Graphic*> out;
    for (const auto& e : s)
        if (c && e.canvas.get() == c)
            for (const auto& h : e.graphics)
                if (Graphic* g = h.get()) out.push_back(g);
    return out;
}

// Slots from..to-1 pushed so that the lowest is handed out first.
void PushFree(std::vector<int>& freeSlots, int from, int to) {
    // For 0 to 128 this pushes 127 first and 0 last, so back() is slot 0.
    for (int i = to - 1; i >= from; --i) freeSlots.push_back(i);
}
}  // namespace

GraphicRegistry::GraphicRegistry()
    : m_Graphics1(kInitialSlots), m_RaycastableGraphics1(kInitialSlots) {
    PushFree(m_FreeSlots1, 0, kInitialSlots);
    PushFree(m_RaycastableFreeSlots1, 0, kInitialSlots);
}

GraphicRegistry& GraphicRegistry::instance() {
    // Built on first use and shared by all static calls.
    static GraphicRegistry r;
    return r;
}

void GraphicRegistry::AddGraphic(const Handle<Canvas>& c, Graphic* g) { Add(m_Graphics, c, g); }
void GraphicRegistry::RemoveGraphic(const Handle<Canvas>& c, Graphic* g) { Remove(m_Graphics, c, g); }
void GraphicRegistry::AddRaycastGraphic(const Handle<Canvas>& c, Graphic* g) { Add(m_RaycastableGraphics, c, g); }
void GraphicRegistry::RemoveRaycastGraphic(const Handle<Canvas>& c, Graphic* g) { Remove(m_RaycastableGraphics, c, g); }

void GraphicRegistry::RegisterGraphicForCanvas(const Handle<Canvas>& c, Graphic* g) { instance().AddGraphic(c, g); }
void GraphicRegistry::UnregisterGraphicForCanvas(const Handle<Canvas>& c, Graphic* g) { instance().RemoveGraphic(c, g); }
void GraphicRegistry::RegisterRaycastGraphicForCanvas(const Handle<Canvas>& c, Graphic* g) {
    instance().AddRaycastGraphic(c, g);
}
void GraphicRegistry::UnregisterRaycastGraphicForCanvas(const Handle<Canvas>& c, Graphic* g) {
    instance().RemoveRaycastGraphic(c, g);
}
std::vector<Graphic*> GraphicRegistry::GetGraphicsForCanvas(const Canvas* c) { return Live(instance().m_Graphics, c); }
std::vector<Graphic*> GraphicRegistry::GetRaycastableGraphicsForCanvas(const Canvas* c) {
    return Live(instance().m_RaycastableGraphics, c);
}

// s is passed by value but holds references, so changes reach the registry's own vectors.
void GraphicRegistry::AddToSlots(SlotStore s, const Handle<Canvas>& c, Graphic* g) {
    if (!c || !g) return;
    auto it = std::find_if(s.indices.begin(), s.indices.end(),
                           [&](const CanvasSlot& e) { return Same(e.canvas.weak(), c.weak()); });
    if (it == s.indices.end()) {
        if (s.freeSlots.empty()) {
            const int n = static_cast<int>(s.sets.size());
            // With 128 sets all taken, this grows to 256 and frees 128 to 255; the new canvas gets
            // 128.
            s.sets.resize(n * 2);
            PushFree(s.freeSlots, n, n * 2);
        }
        const int slot = s.freeSlots.back();
        s.freeSlots.pop_back();
        s.sets[slot] = CanvasGraphics{c, {}};
        it = s.indices.insert(s.indices.end(), CanvasSlot{c, slot});
    }
    AddTo(s.sets[it->slot].graphics, g);
}

void GraphicRegistry::RemoveFromSlots(SlotStore s, const Handle<Canvas>& c, Graphic* g) {
    if (!g) return;
    auto it = std::find_if(s.indices.begin(), s.indices.end(),
                           [&](const CanvasSlot& e) { return Same(e.canvas.weak(), c.weak()); });
    if (it == s.indices.end()) return;
    CanvasGraphics& set = s.sets[it->slot];
    RemoveFrom(set.graphics, g);
    if (!set.graphics.empty()) return;
    // Clears the canvas handle too, so a free slot shows no former owner.
    set = CanvasGraphics{};
    // The slot number is read from the entry, so it must be pushed before the entry is erased.
    s.freeSlots.push_back(it->slot);
    s.indices.erase(it);
}

void GraphicRegistry::AddGraphicToSlots(const Handle<Canvas>& c, Graphic* g) {
    // The three vectors belong together: a slot number from one family means nothing in the
    // other's array.
    AddToSlots({m_Graphics1, m_FreeSlots1, m_CanvasIndices}, c, g);
}
void GraphicRegistry::RemoveGraphicFromSlots(const Handle<Canvas>& c, Graphic* g) {
    RemoveFromSlots({m_Graphics1, m_FreeSlots1, m_CanvasIndices}, c, g);
}
void GraphicRegistry::AddRaycastGraphicToSlots(const Handle<Canvas>& c, Graphic* g) {
    AddToSlots({m_RaycastableGraphics1, m_RaycastableFreeSlots1, m_RaycastableCanvasIndices}, c, g);
}
void GraphicRegistry::RemoveRaycastGraphicFromSlots(const Handle<Canvas>& c, Graphic* g) {
    RemoveFromSlots({m_RaycastableGraphics1, m_RaycastableFreeSlots1, m_RaycastableCanvasIndices}, c, g);
}

}  // namespace engine::ui
