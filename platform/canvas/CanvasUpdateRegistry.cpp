#include "platform/canvas/CanvasUpdateRegistry.h"

#include <algorithm>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Debug.h"
#include "platform/core/PlayerLoop.h"

namespace engine::ui {

namespace {
struct State {
    std::vector<Handle<Graphic>> queue;
    std::vector<Handle<Graphic>> batch;  // kept between updates so a steady UI allocates nothing
    bool rebuilding = false;
    bool scheduled = false;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(Graphic* g) {
    if (!g) return;
    EnsureScheduled();
    auto& q = S().queue;
    std::erase_if(q, [](const Handle<Graphic>& h) { return !h; });
    if (std::none_of(q.begin(), q.end(), [&](const Handle<Graphic>& h) { return h.get() == g; })) q.emplace_back(g);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(Graphic* g) {
    std::erase_if(S().queue, [&](const Handle<Graphic>& h) { return !h || h.get() == g; });
}

void CanvasUpdateRegistry::PerformUpdate() {
    State& s = S();
    if (s.rebuilding) return;
    s.rebuilding = true;
    s.batch.swap(s.queue);
    s.queue.clear();
    for (auto& h : s.batch) {
        Graphic* g = h.get();
        if (!g || !g->IsActive()) continue;
        try {
            g->Rebuild();
        } catch (const std::exception& e) {
            Debug::LogException(e, g);
        }
    }
    s.batch.clear();
    s.rebuilding = false;
}

bool CanvasUpdateRegistry::IsRebuildingGraphics() { return S().rebuilding; }

size_t CanvasUpdateRegistry::pendingCount() {
    auto& q = S().queue;
    return static_cast<size_t>(std::count_if(q.begin(), q.end(), [](const Handle<Graphic>& h) { return bool(h); }));
}

void CanvasUpdateRegistry::EnsureScheduled() {
    if (S().scheduled) return;
    S().scheduled = true;
    PlayerLoop::Get().AddSystem(LoopPhase::PostLateUpdate, [] { Canvas::ForceUpdateCanvases(); });
}

}  // namespace engine::ui
