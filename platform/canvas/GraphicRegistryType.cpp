/*
 * Builds a fixed table from field names to reader functions for the registry's stores, then
 * answers lookups by name.
 */
#include "platform/canvas/GraphicRegistryType.h"

namespace engine::ui {

GraphicRegistryType::GraphicRegistryType(std::string name, std::vector<std::pair<std::string, FieldInfo>> fields)
    : name_(std::move(name)), fields_(std::move(fields)) {}

const GraphicRegistryType& GraphicRegistryType::Of() {
    using R = GraphicRegistry;
    // Each entry sets one reader and leaves the other null, so a caller must check which it got.
    // The lambdas capture nothing, which lets them become plain function pointers.
    static const GraphicRegistryType type(
        "GraphicRegistry",
        {
            {"m_Graphics", {[](const R* r) { return r ? &r->m_Graphics : nullptr; }, nullptr}},
            {"m_RaycastableGraphics", {[](const R* r) { return r ? &r->m_RaycastableGraphics : nullptr; }, nullptr}},
            {"m_Graphics1", {[](const R* r) { return r ? &r->m_Graphics1 : nullptr; }, nullptr}},
            {"m_RaycastableGraphics1", {[](const R* r) { return r ? &r->m_RaycastableGraphics1 : nullptr; }, nullptr}},
            {"m_CanvasIndices", {nullptr, [](const R* r) { return r ? &r->m_CanvasIndices : nullptr; }}},
            {"m_RaycastableCanvasIndices",
             {nullptr, [](const R* r) { return r ? &r->m_RaycastableCanvasIndices : nullptr; }}},
        });
    return type;
}

const GraphicRegistryType::FieldInfo* GraphicRegistryType::GetField(std::string_view name) const {
    // Names must match exactly. The returned pointer leads into fields_, which is not altered
    // after construction.
    for (const auto& [n, f] : fields_)
        if (n == name) return &f;
    return nullptr;
}

}  // namespace engine::ui
