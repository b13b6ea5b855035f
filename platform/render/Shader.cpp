/*
 * Keeps the process-wide tables behind shaders: property ids, shaders by name, built-in programs
 * and global keywords. Create and RegisterBuiltin fill the name tables, and Find looks among
 * created shaders before it falls back to the built-ins. A shader stores its properties as ids, so
 * lookups by name go through PropertyToID first. Each table is a function-local static, built on
 * first use, so registration during static initialization finds it ready.
 */
#include "platform/render/Shader.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {
struct Ids {
    std::mutex mu;
    std::unordered_map<std::string, int> byName;
    std::vector<std::string> names{""};  // id 0 is never handed out
};
Ids& PropertyIds() {
    static Ids ids;
    return ids;
}
std::map<std::string, std::weak_ptr<Shader>>& ByName() {
    static std::map<std::string, std::weak_ptr<Shader>> m;
    return m;
}
// The programs the application ships: always found by name.
std::map<std::string, std::shared_ptr<Shader>>& Builtins() {
    static std::map<std::string, std::shared_ptr<Shader>> m;
    return m;
}
std::set<std::string>& GlobalKeywords() {
    static std::set<std::string> k;
    return k;
}
}  // namespace

std::shared_ptr<Shader> Shader::Create(const std::string& name, int renderQueue) {
    auto s = std::make_shared<Shader>();
    s->name = name;
    s->renderQueue = renderQueue;
    // The declarations are copied, so what is declared on the built-in later does not reach this
    // shader. The queue stays the one passed in.
    if (auto b = Builtins().find(name); b != Builtins().end()) {
        s->properties_ = b->second->properties_;
        s->keywords_ = b->second->keywords_;
    }
    // The table holds a weak_ptr, so the caller must keep the shader alive. A second Create with
    // the same name takes over the entry.
    ByName()[name] = s;
    return s;
}

std::shared_ptr<Shader> Shader::RegisterBuiltin(const std::string& name, const ShaderDeclaration& d) {
    auto s = std::make_shared<Shader>();
    s->name = name;
    s->renderQueue = d.renderQueue;
    s->Declare(d);
    Builtins()[name] = s;
    return s;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    if (auto it = ByName().find(name); it != ByName().end()) {
        auto s = it->second.lock();
        if (s && !s->IsDestroyed()) return s;
        // An expired or destroyed shader is dropped here, which uncovers a built-in of that name.
        ByName().erase(it);
    }
    auto b = Builtins().find(name);
    return b == Builtins().end() ? nullptr : b->second;
}

int Shader::PropertyToID(std::string_view name) {
    Ids& ids = PropertyIds();
    std::lock_guard lock(ids.mu);
    // The next id is the size of names, so an id is also its index there: the first name gets 1,
    // the second 2, and asking for the first again returns 1.
    auto [it, added] = ids.byName.try_emplace(std::string(name), static_cast<int>(ids.names.size()));
    if (added) ids.names.emplace_back(name);
    return it->second;
}

std::string Shader::IDToProperty(int id) {
    Ids& ids = PropertyIds();
    std::lock_guard lock(ids.mu);
    return id > 0 && static_cast<size_t>(id) < ids.names.size() ? ids.names[id] : std::string();
}

void Shader::Declare(const ShaderDeclaration& d) {
    for (const auto& p : d.properties) DeclareProperty(p);
    for (const auto& k : d.keywords)
        if (!HasKeyword(k)) keywords_.push_back(k);
}

void Shader::DeclareProperty(std::string_view name) {
    int id = PropertyToID(name);
    if (!HasProperty(id)) properties_.push_back(id);
}

bool Shader::HasProperty(int id) const { return std::find(properties_.begin(), properties_.end(), id) != properties_.end(); }

int Shader::FindPropertyIndex(std::string_view name) const {
    // Even a name no shader declares receives an id here, and the search then gives -1.
    auto it = std::find(properties_.begin(), properties_.end(), PropertyToID(name));
    return it == properties_.end() ? -1 : static_cast<int>(it - properties_.begin());
}

std::string Shader::GetPropertyName(int index) const {
    return index >= 0 && index < GetPropertyCount() ? IDToProperty(properties_[static_cast<size_t>(index)]) : std::string();
}

bool Shader::HasKeyword(std::string_view k) const { return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end(); }

void Shader::EnableKeyword(const std::string& k) { GlobalKeywords().insert(k); }
void Shader::DisableKeyword(const std::string& k) { GlobalKeywords().erase(k); }
bool Shader::IsKeywordEnabled(const std::string& k) { return GlobalKeywords().count(k) != 0; }

}  // namespace engine
