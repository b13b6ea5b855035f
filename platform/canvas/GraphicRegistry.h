#pragma once
#include <vector>

#include "platform/core/Object.h"

namespace engine {
class Canvas;
}

namespace engine::ui {

class Graphic;

// The per-canvas record of the graphics to draw and of those taking part in
// hit tests. Entries are kept in registration order; a canvas entry goes when
// its last graphic leaves. Destroyed canvases and graphics stay listed until
// unregistered, so diagnostics can find them.
class GraphicRegistry {
public:
    struct CanvasGraphics {
        Handle<Canvas> canvas;
        std::vector<Handle<Graphic>> graphics;
    };

    static GraphicRegistry& instance();

    // Adds g to canvas c's set (once). Null arguments are ignored.
    static void RegisterGraphicForCanvas(const Handle<Canvas>& c, Graphic* g);
    // Removes g from c's set; c may already be destroyed.
    static void UnregisterGraphicForCanvas(const Handle<Canvas>& c, Graphic* g);
    static void RegisterRaycastGraphicForCanvas(const Handle<Canvas>& c, Graphic* g);
    static void UnregisterRaycastGraphicForCanvas(const Handle<Canvas>& c, Graphic* g);

    // The live graphics of canvas c, in registration order.
    static std::vector<Graphic*> GetGraphicsForCanvas(const Canvas* c);
    static std::vector<Graphic*> GetRaycastableGraphicsForCanvas(const Canvas* c);

    // The stores as they stand (valid until the next registration change).
    const std::vector<CanvasGraphics>& graphics() const { return m_Graphics; }
    const std::vector<CanvasGraphics>& raycastableGraphics() const { return m_RaycastableGraphics; }

private:
    std::vector<CanvasGraphics> m_Graphics;
    std::vector<CanvasGraphics> m_RaycastableGraphics;
};

}  // namespace engine::ui
