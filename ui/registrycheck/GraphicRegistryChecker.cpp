/*
 * Walks the four stores of a graphic registry and reports entries whose canvas or graphics are
 * gone. Log runs two checks on plain set stores and two on slot stores, each of which fetches its
 * stores through Read, builds a list in results_ with ListEntry and files it under a key with
 * AddFinding. results_ is shared scratch space, so every pass clears it before listing. Findings
 * gather in errors_ and are written together at the end, whereas a store that cannot be read is
 * reported at once.
 */
#include "ui/registrycheck/GraphicRegistryChecker.h"

#include <algorithm>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/GraphicRegistry.h"
#include "platform/canvas/GraphicRegistryType.h"
#include "platform/core/Debug.h"

namespace Corvina {

using engine::ui::GraphicRegistry;
using engine::ui::GraphicRegistryType;

// A store's field name and the error lines when it cannot be read.
struct GraphicRegistryChecker::StoreNames {
    // The notFound line also covers a field that exists but offers no reader of the wanted kind.
    const char* field;
    const char* notFound;
    const char* isNull;
};

// A map store from canvas to graphics and the keys of its findings.
struct GraphicRegistryChecker::SetStoreNames {
    StoreNames store;
    const char* canvasKey;
    const char* graphicKey;
};

// A slot store: the array of canvas sets, the canvas → slot map beside it, and the
// keys of its findings.
struct GraphicRegistryChecker::SlotStoreNames {
    StoreNames sets;
    StoreNames map;
    const char* mapCanvasKey;
    const char* invalidSlotKey;
    const char* setCanvasKey;
    const char* setGraphicKey;
};

namespace {
// Counts handles that test false, whatever the state of the objects that are still alive.
size_t DeadGraphics(const GraphicRegistry::CanvasGraphics& set) {
    return static_cast<size_t>(std::count_if(set.graphics.begin(), set.graphics.end(), [](const auto& g) { return !g; }));
}
}  // namespace

// reader points to a member of FieldInfo that is itself a function pointer, so passing
// &FieldInfo::sets or &FieldInfo::slots picks both the reader to call and the Store type returned.
// A missing type, field or reader gives the notFound line; a reader that returns null gives the
// isNull line.
template <class Store>
const Store* GraphicRegistryChecker::Read(const StoreNames& names,
                                          const Store* (*GraphicRegistryType::FieldInfo::*reader)(const GraphicRegistry*)) const {
    const GraphicRegistryType::FieldInfo* field = typeInfo_ ? typeInfo_->GetField(names.field) : nullptr;
    if (!field || !(field->*reader)) {
        engine::Debug::LogError(names.notFound);
        return nullptr;
    }
    const Store* store = (field->*reader)(graphicRegistry_);
    if (!store) engine::Debug::LogError(names.isNull);
    return store;
}

GraphicRegistryChecker* GraphicRegistryChecker::GetInstance() {
    // The check and the creation are not locked, which is enough only because callers stay on the
    // main thread.
    if (!instance_)
        instance_ = std::make_unique<GraphicRegistryChecker>(&GraphicRegistry::instance(), &GraphicRegistryType::Of());
    return instance_.get();
}

GraphicRegistryChecker::GraphicRegistryChecker(const GraphicRegistry* registry, const GraphicRegistryType* type)
    : graphicRegistry_(registry), typeInfo_(type) {}

void GraphicRegistryChecker::Log() {
    // Dropped first, so a finding that has since been resolved does not survive from an earlier
    // run.
    errors_.clear();
    CheckSets({{"m_Graphics", "m_Graphics FieidInfo Is Null!", "m_Graphics Is Null!"}, "GraphicCanvas Is Null",
               "Graphic Is Null!"});
    CheckSets({{"m_RaycastableGraphics", "m_RaycastableGraphics FieldInfo Is Null!", "m_RaycastableGraphics Is Null!"},
               "RaycastableGraphicCanvas Is Null", "RaycastableGraphic Is Null"});
    CheckSlots({{"m_Graphics1", "m_Graphics1 FieldInfo Is Null!", "m_Graphics1 Is Null!"},
                {"m_CanvasIndices", "m_CanvasIndices FieldInfo Is Null!", "m_CanvasIndices Is Null!"},
                "CanvasIndices Canvas Is Null!", "CanvasIndices Index Is Invalid", "Graphic1 Canvas Is Null!",
                "Graphic1 Graphic Is Null!"});
    CheckSlots({{"m_RaycastableGraphics1", "m_RaycastableGraphics1 FieldInfo Is Null!",
                 "m_RaycastableGraphics1 Is Null!"},
                {"m_RaycastableCanvasIndices", "m_RaycastableCanvasIndices FieldInfo Is Null!",
                 "m_RaycastableCanvasIndices Is Null!"},
                "RaycastableCanvasIndices Canvas Is Null!", "RaycastableGraphicIndices Index Is Null!",
                "RaycastableGraphic1 Canvas Is Null!", "RaycastableGraphic1 Graphic Is Null!"});
    // Comes after all four checks, so lines about unreadable stores precede every finding in the
    // log.
    for (const auto& [key, finding] : errors_) engine::Debug::LogError(key + ":" + finding);
}

// Makes two passes over the same store, one per key, so a set that lost both its canvas and some
// graphics appears in both lists. Entries are named by their position in the store.
void GraphicRegistryChecker::CheckSets(const SetStoreNames& names) {
    const auto* store = Read(names.store, &GraphicRegistryType::FieldInfo::sets);
    if (!store) return;

    results_.clear();
    for (size_t i = 0; i < store->size(); ++i)
        if (!(*store)[i].canvas) ListEntry(i);
    AddFinding(names.canvasKey);

    results_.clear();
    for (size_t i = 0; i < store->size(); ++i)
        if (size_t dead = DeadGraphics((*store)[i])) ListEntry(i, dead);
    AddFinding(names.graphicKey);
}

void GraphicRegistryChecker::CheckSlots(const SlotStoreNames& names) {
    const auto* sets = Read(names.sets, &GraphicRegistryType::FieldInfo::sets);
    // Stopping here means an unreadable array yields one line, and its map is not asked for at
    // all.
    if (!sets) return;
    const auto* map = Read(names.map, &GraphicRegistryType::FieldInfo::slots);
    if (!map) return;

    // Guards the indexing in the last two passes. With two sets, slots 5, -1 and 2 fail and slot 1
    // passes.
    auto valid = [&](const GraphicRegistry::CanvasSlot& e) {
        return e.slot >= 0 && static_cast<size_t>(e.slot) < sets->size();
    };
    results_.clear();
    // This pass and the next list positions in the map; the two after them list slot numbers in
    // the array, so the same number can mean different things under different keys.
    for (size_t i = 0; i < map->size(); ++i)
        if (!(*map)[i].canvas) ListEntry(i);
    AddFinding(names.mapCanvasKey);

    results_.clear();
    for (size_t i = 0; i < map->size(); ++i)
        if (!valid((*map)[i])) ListEntry(i);
    AddFinding(names.invalidSlotKey);

    results_.clear();
    // Goes through the map instead of the array, so a slot that no canvas occupies is not reported
    // for its empty canvas.
    for (const auto& e : *map)
        if (valid(e) && !(*sets)[e.slot].canvas) ListEntry(static_cast<size_t>(e.slot));
    AddFinding(names.setCanvasKey);

    results_.clear();
    for (const auto& e : *map)
        if (valid(e))
            if (size_t dead = DeadGraphics((*sets)[e.slot])) ListEntry(static_cast<size_t>(e.slot), dead);
    AddFinding(names.setGraphicKey);
}

// Copies the list and leaves results_ as it is; the next pass has to clear it.
void GraphicRegistryChecker::AddFinding(std::string_view key) {
    if (results_.empty()) return;
    // Every key is used once per run; a repeated one would replace, never duplicate.
    auto it = std::find_if(errors_.begin(), errors_.end(), [&](const auto& e) { return e.first == key; });
    if (it != errors_.end()) it->second = results_;
    else errors_.emplace_back(std::string(key), results_);
}

void GraphicRegistryChecker::ListEntry(size_t n) {
    results_ += std::to_string(n);
    results_ += concat;
}

// Writes position and count: two dead graphics in set 0 become "0-2" followed by the separator.
void GraphicRegistryChecker::ListEntry(size_t n, size_t count) {
    results_ += std::to_string(n);
    results_ += '-';
    results_ += std::to_string(count);
    results_ += concat;
}

}  // namespace Corvina
