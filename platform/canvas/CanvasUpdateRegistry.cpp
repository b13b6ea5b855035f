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

// The graphic's own flags say whether it wants a rebuild and whether the queue holds
// it, so queuing and unqueuing cost the same whatever the queue's length; the entry
// of an unqueued graphic stays and is skipped.
void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(Graphic* g) {
    if (!g) return;
    EnsureScheduled();
    g->rebuildQueued_ = true;
    if (g->rebuildEntry_) return;
    g->rebuildEntry_ = true;
    S().queue.emplace_back(g);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(Graphic* g) {
    if (g) g->rebuildQueued_ = false;
}

void CanvasUpdateRegistry::PerformUpdate() {
    State& s = S();
    if (s.rebuilding) return;
    s.rebuilding = true;
    s.batch.swap(s.queue);
    s.queue.clear();
    for (auto& h : s.batch)
        if (Graphic* g = h.get()) g->rebuildEntry_ = false;  // dirtied from here on: queued for the next update
    for (auto& h : s.batch) {
        Graphic* g = h.get();
        if (!g || !g->rebuildQueued_) continue;  // gone or unqueued
        g->rebuildQueued_ = false;
        if (!g->IsActive()) continue;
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
    return static_cast<size_t>(std::count_if(q.begin(), q.end(), [](const Handle<Graphic>& h) {
        const Graphic* g = h.get();
        return g && g->rebuildQueued_;
    }));
}

void CanvasUpdateRegistry::EnsureScheduled() {
    if (S().scheduled) return;
    S().scheduled = true;
    PlayerLoop::Get().AddSystem(LoopPhase::PostLateUpdate, [] { Canvas::ForceUpdateCanvases(); });
}

}  // namespace engine::ui
