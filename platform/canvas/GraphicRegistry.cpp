#include "platform/canvas/GraphicRegistry.h"

#include <algorithm>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"

namespace engine::ui {

namespace {
using Store = std::vector<GraphicRegistry::CanvasGraphics>;

// Same object, even after it was destroyed and freed.
template <class A, class B>
bool Same(const std::weak_ptr<A>& a, const std::weak_ptr<B>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

Store::iterator Find(Store& s, const Handle<Canvas>& c) {
    return std::find_if(s.begin(), s.end(), [&](const auto& e) { return Same(e.canvas.weak(), c.weak()); });
}

void Add(Store& s, const Handle<Canvas>& c, Graphic* g) {
    if (!c || !g) return;
    auto it = Find(s, c);
    if (it == s.end()) it = s.insert(s.end(), GraphicRegistry::CanvasGraphics{c, {}});
    const std::weak_ptr<Object> gw = g->weak_from_this();
    for (auto& h : it->graphics)
        if (Same(h.weak(), gw)) return;
    it->graphics.emplace_back(g);
}

void Remove(Store& s, const Handle<Canvas>& c, Graphic* g) {
    if (!g) return;
    auto it = Find(s, c);
    if (it == s.end()) return;
    const std::weak_ptr<Object> gw = g->weak_from_this();
    std::erase_if(it->graphics, [&](const Handle<Graphic>& h) { return Same(h.weak(), gw); });
    if (it->graphics.empty()) s.erase(it);
}

std::vector<Graphic*> Live(const Store& s, const Canvas* c) {
    std::vector<Graphic*> out;
    for (const auto& e : s)
        if (c && e.canvas.get() == c)
            for (const auto& h : e.graphics)
                if (Graphic* g = h.get()) out.push_back(g);
    return out;
}
}  // namespace

GraphicRegistry& GraphicRegistry::instance() {
    static GraphicRegistry r;
    return r;
}

void GraphicRegistry::RegisterGraphicForCanvas(const Handle<Canvas>& c, Graphic* g) { Add(instance().m_Graphics, c, g); }
void GraphicRegistry::UnregisterGraphicForCanvas(const Handle<Canvas>& c, Graphic* g) { Remove(instance().m_Graphics, c, g); }
void GraphicRegistry::RegisterRaycastGraphicForCanvas(const Handle<Canvas>& c, Graphic* g) {
    Add(instance().m_RaycastableGraphics, c, g);
}
void GraphicRegistry::UnregisterRaycastGraphicForCanvas(const Handle<Canvas>& c, Graphic* g) {
    Remove(instance().m_RaycastableGraphics, c, g);
}
std::vector<Graphic*> GraphicRegistry::GetGraphicsForCanvas(const Canvas* c) { return Live(instance().m_Graphics, c); }
std::vector<Graphic*> GraphicRegistry::GetRaycastableGraphicsForCanvas(const Canvas* c) {
    return Live(instance().m_RaycastableGraphics, c);
}

}  // namespace engine::ui
