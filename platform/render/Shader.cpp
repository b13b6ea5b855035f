#include "platform/render/Shader.h"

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
std::set<std::string>& GlobalKeywords() {
    static std::set<std::string> k;
    return k;
}
}  // namespace

std::shared_ptr<Shader> Shader::Create(const std::string& name, int renderQueue) {
    auto s = std::make_shared<Shader>();
    s->name = name;
    s->renderQueue = renderQueue;
    ByName()[name] = s;
    return s;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    auto it = ByName().find(name);
    if (it == ByName().end()) return nullptr;
    auto s = it->second.lock();
    if (!s || s->IsDestroyed()) {
        ByName().erase(it);
        return nullptr;
    }
    return s;
}

int Shader::PropertyToID(std::string_view name) {
    Ids& ids = PropertyIds();
    std::lock_guard lock(ids.mu);
    auto [it, added] = ids.byName.try_emplace(std::string(name), static_cast<int>(ids.names.size()));
    if (added) ids.names.emplace_back(name);
    return it->second;
}

std::string Shader::IDToProperty(int id) {
    Ids& ids = PropertyIds();
    std::lock_guard lock(ids.mu);
    return id > 0 && static_cast<size_t>(id) < ids.names.size() ? ids.names[id] : std::string();
}

void Shader::EnableKeyword(const std::string& k) { GlobalKeywords().insert(k); }
void Shader::DisableKeyword(const std::string& k) { GlobalKeywords().erase(k); }
bool Shader::IsKeywordEnabled(const std::string& k) { return GlobalKeywords().count(k) != 0; }

}  // namespace engine
