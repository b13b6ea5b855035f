#pragma once
// A diagnostic Lua runs to find destroyed canvases and graphics still listed in the
// canvas's graphic registry. Usage (Lua): GraphicRegistryChecker.GetInstance():Log()
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/canvas/GraphicRegistryType.h"

namespace Corvina {

// Reads the registry's stores by field name through its type, collects its
// findings under fixed keys and writes each as an engine error line (which
// becomes a non-fatal crash report). It changes nothing in the registry. Main
// thread only.
class GraphicRegistryChecker {
public:
    static constexpr std::string_view concat = "   ";  // written after every listed entry

    // The instance over the canvas's registry, made on first use.
    static GraphicRegistryChecker* GetInstance();
    // The instance, or null before the first GetInstance.
    static GraphicRegistryChecker* s_Instance() { return instance_.get(); }

    // A checker over registry (may be null) whose stores type names.
    GraphicRegistryChecker(const engine::ui::GraphicRegistry* registry, const engine::ui::GraphicRegistryType* type);
    GraphicRegistryChecker(const GraphicRegistryChecker&) = delete;
    GraphicRegistryChecker& operator=(const GraphicRegistryChecker&) = delete;

    // Runs the four checks afresh, then writes one error line per finding, in the
    // order found: the key, ":", the listed entries. A store that cannot be read
    // is reported by its own error line and its check ends there.
    void Log();

    // The findings of the last run, in the order found (valid until the next Log).
    const std::vector<std::pair<std::string, std::string>>& errors() const { return errors_; }
    const engine::ui::GraphicRegistry* graphicRegistry() const { return graphicRegistry_; }
    const engine::ui::GraphicRegistryType* typeInfo() const { return typeInfo_; }

private:
    struct StoreNames;
    struct SetStoreNames;
    struct SlotStoreNames;
    // The store a field names, or null after writing why it cannot be read.
    template <class Store>
    const Store* Read(const StoreNames& names,
                      const Store* (*engine::ui::GraphicRegistryType::FieldInfo::*reader)(const engine::ui::GraphicRegistry*)) const;
    void CheckSets(const SetStoreNames& names);
    void CheckSlots(const SlotStoreNames& names);
    // Adds the builder's list under key unless it is empty.
    void AddFinding(std::string_view key);
    void ListEntry(size_t n);
    void ListEntry(size_t n, size_t count);

    static inline std::unique_ptr<GraphicRegistryChecker> instance_;
    std::vector<std::pair<std::string, std::string>> errors_;  // key → finding
    const engine::ui::GraphicRegistry* graphicRegistry_;       // what is checked
    const engine::ui::GraphicRegistryType* typeInfo_;          // how its stores are found
    std::string results_;                                      // the list being built
};

}  // namespace Corvina
