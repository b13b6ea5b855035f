#pragma once
// The graphic registry's stores looked up by their field names, the way a
// diagnostic reaches them without depending on the registry's layout. Usage:
//   if (const auto* f = GraphicRegistryType::Of().GetField("m_Graphics"); f && f->sets)
//       if (const auto* store = f->sets(&GraphicRegistry::instance())) ...
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/canvas/GraphicRegistry.h"

namespace engine::ui {

class GraphicRegistryType {
public:
    using CanvasSets = std::vector<GraphicRegistry::CanvasGraphics>;
    using CanvasSlots = std::vector<GraphicRegistry::CanvasSlot>;
    // One field: the reader of its kind of store, given a registry (the reader
    // returns null when the registry is null or holds no such store).
    struct FieldInfo {
        const CanvasSets* (*sets)(const GraphicRegistry*) = nullptr;    // canvas sets: maps and slot arrays
        const CanvasSlots* (*slots)(const GraphicRegistry*) = nullptr;  // canvas → slot maps
    };

    GraphicRegistryType(std::string name, std::vector<std::pair<std::string, FieldInfo>> fields);
    GraphicRegistryType(const GraphicRegistryType&) = delete;
    GraphicRegistryType& operator=(const GraphicRegistryType&) = delete;

    // GraphicRegistry's own fields: "m_Graphics", "m_RaycastableGraphics", "m_Graphics1",
    // "m_RaycastableGraphics1", "m_CanvasIndices", "m_RaycastableCanvasIndices".
    static const GraphicRegistryType& Of();

    // The field of that name, or null when the type has none (valid while the type lives).
    const FieldInfo* GetField(std::string_view name) const;
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::vector<std::pair<std::string, FieldInfo>> fields_;
};

}  // namespace engine::ui
