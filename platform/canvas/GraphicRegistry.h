#pragma once
#include <vector>

#include "platform/core/Object.h"

namespace engine {
class Canvas;
}

namespace engine::ui {

class Graphic;
class GraphicRegistryType;

// The per-canvas record of the graphics to draw and of those taking part in
// hit tests. Entries are kept in registration order; a canvas entry goes when
// its last graphic leaves. Destroyed canvases and graphics stay listed until
// unregistered, so diagnostics can find them.
//
// Beside the two stores sits a second, slot-based form of each: an array of
// canvas sets (128 slots to start, doubling when full) with a stack of free slots
// (the most recently freed is taken first) and a canvas → slot map. Graphics of
// the canvas do not register there; only the Add…ToSlots calls fill it.
class GraphicRegistry {
public:
    struct CanvasGraphics {
        Handle<Canvas> canvas;
        std::vector<Handle<Graphic>> graphics;
    };
    // One entry of a canvas → slot map.
    struct CanvasSlot {
        Handle<Canvas> canvas;
        int slot = -1;
    };
    static constexpr int kInitialSlots = 128;

    GraphicRegistry();
    GraphicRegistry(const GraphicRegistry&) = delete;
    GraphicRegistry& operator=(const GraphicRegistry&) = delete;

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

    // The same on this registry (the statics act on instance()).
    void AddGraphic(const Handle<Canvas>& c, Graphic* g);
    void RemoveGraphic(const Handle<Canvas>& c, Graphic* g);
    void AddRaycastGraphic(const Handle<Canvas>& c, Graphic* g);
    void RemoveRaycastGraphic(const Handle<Canvas>& c, Graphic* g);

    // The slot stores: g joins (or leaves) c's set, c taking a free slot on its
    // first graphic and giving it back after its last. Null arguments are ignored.
    void AddGraphicToSlots(const Handle<Canvas>& c, Graphic* g);
    void RemoveGraphicFromSlots(const Handle<Canvas>& c, Graphic* g);
    void AddRaycastGraphicToSlots(const Handle<Canvas>& c, Graphic* g);
    void RemoveRaycastGraphicFromSlots(const Handle<Canvas>& c, Graphic* g);

    // The stores as they stand (valid until the next registration change).
    const std::vector<CanvasGraphics>& graphics() const { return m_Graphics; }
    const std::vector<CanvasGraphics>& raycastableGraphics() const { return m_RaycastableGraphics; }

private:
    friend class GraphicRegistryType;  // reads the stores by field name
    struct SlotStore {
        std::vector<CanvasGraphics>& sets;
        std::vector<int>& freeSlots;
        std::vector<CanvasSlot>& indices;
    };
    static void AddToSlots(SlotStore s, const Handle<Canvas>& c, Graphic* g);
    static void RemoveFromSlots(SlotStore s, const Handle<Canvas>& c, Graphic* g);

    std::vector<CanvasGraphics> m_Graphics;
    std::vector<CanvasGraphics> m_RaycastableGraphics;
    std::vector<CanvasGraphics> m_Graphics1;              // slot → canvas set
    std::vector<CanvasGraphics> m_RaycastableGraphics1;
    std::vector<int> m_FreeSlots1;                        // top = next slot handed out
    std::vector<int> m_RaycastableFreeSlots1;
    std::vector<CanvasSlot> m_CanvasIndices;              // canvas → slot, in the order added
    std::vector<CanvasSlot> m_RaycastableCanvasIndices;
};

}  // namespace engine::ui
