#pragma once
#include <cstddef>

namespace engine::ui {

class Graphic;

// The graphics waiting for a rebuild. Once per frame, after the late
// callbacks, the canvases update: root canvases follow the screen and every
// queued graphic that is still active rebuilds. A graphic dirtied while the
// rebuild runs waits for the next one.
class CanvasUpdateRegistry {
public:
    // Queues g (once) for the next canvas update.
    static void RegisterCanvasElementForGraphicRebuild(Graphic* g);
    static void UnRegisterCanvasElementForRebuild(Graphic* g);
    // Rebuilds the queued graphics now; a rebuild that throws is logged and the rest go on.
    static void PerformUpdate();
    static bool IsRebuildingGraphics();
    static size_t pendingCount();
    // Hooks the canvas update into the frame (once per process).
    static void EnsureScheduled();
};

}  // namespace engine::ui
