/*
 * Holds the loaded descriptor files for one Lua state and keeps the schema, the names table and
 * the encoder plans in step with them. Load builds a complete new set from the old files plus the
 * new ones and swaps it in only once the schema build has succeeded. Lookups ask the hidden set
 * first, so a cleared type is out of reach by name although the schema still holds it.
 */
#include "platform/lua/modules/PbState.h"

#include <lua.hpp>

#include "platform/lua/modules/PbPlans.h"

namespace lua::modules::pb {

namespace {

std::string_view WithoutDot(std::string_view name) {
    if (!name.empty() && name[0] == '.') name.remove_prefix(1);
    return name;
}

// scope is empty or ends with a dot, so names join directly. Nested types and enums become visible
// along with their message.
void Unhide(const std::string& scope, const google::protobuf::DescriptorProto& message,
                     std::set<std::string, std::less<>>& hidden) {
    std::string name = scope + message.name();
    hidden.erase(name);
    for (const auto& e : message.enum_type()) hidden.erase(name + "." + e.name());
    for (const auto& nested : message.nested_type()) Unhide(name + ".", nested, hidden);
}

} // namespace

void PbState::Unhide(const google::protobuf::FileDescriptorProto& file) {
    if (hidden_.empty()) return;
    std::string scope = file.package().empty() ? "" : file.package() + ".";
    for (const auto& m : file.message_type()) pb::Unhide(scope, m, hidden_);
    for (const auto& e : file.enum_type()) hidden_.erase(scope + e.name());
}

bool PbState::Load(lua_State* L, const char* data, size_t size, std::string& error) {
    google::protobuf::FileDescriptorSet set;
    if (size > static_cast<size_t>(INT32_MAX) || !set.ParseFromArray(data, static_cast<int>(size))) {
        error = "the bytes are not a FileDescriptorSet";
        return false;
    }
    // Works on a copy, so that a nameless file or a failed build leaves files_ as it was.
    auto files = files_;
    for (const auto& file : set.file()) {
        if (file.name().empty()) {
            error = "a file in the set has no name";
            return false;
        }
        files[file.name()] = file;
    }
    std::shared_ptr<PbSchema> schema = PbSchema::Build(files, error);
    if (!schema) return false;

    const auto& names = schema->Names();
    lua_createtable(L, static_cast<int>(names.size()), 0);
    for (size_t i = 0; i < names.size(); ++i) {
        lua_pushlstring(L, names[i].data(), names[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    // luaL_ref pops the table, so the stack is level again before the plans are pushed.
    int namesRef = luaL_ref(L, LUA_REGISTRYINDEX);
    PushPlans(L, *schema);
    int plansRef = luaL_ref(L, LUA_REGISTRYINDEX);
    if (namesRef_ != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, namesRef_);
    if (plansRef_ != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, plansRef_);
    namesRef_ = namesRef;
    plansRef_ = plansRef;
    files_ = std::move(files);
    // Only names defined by this set come back; other hidden types stay hidden.
    for (const auto& file : set.file()) Unhide(file);
    schema_ = std::move(schema);
    return true;
}

void PbState::Clear(lua_State* L) {
    files_.clear();
    schema_.reset();
    hidden_.clear();
    if (namesRef_ != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, namesRef_);
    if (plansRef_ != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, plansRef_);
    namesRef_ = LUA_NOREF;
    plansRef_ = LUA_NOREF;
}

// The type stays in the schema, so messages with fields of it keep their link.
void PbState::ClearType(std::string_view name) { hidden_.emplace(WithoutDot(name)); }

bool PbState::Hidden(std::string_view name) const {
    return !hidden_.empty() && hidden_.find(WithoutDot(name)) != hidden_.end();
}

const PbType* PbState::FindType(std::string_view name) const {
    if (!schema_ || Hidden(name)) return nullptr;
    return schema_->FindType(name);
}

const PbEnum* PbState::FindEnum(std::string_view name) const {
    if (!schema_ || Hidden(name)) return nullptr;
    return schema_->FindEnum(name);
}

bool PbState::PushPlan(lua_State* L, std::string_view name) const {
    const PbType* type = FindType(name);
    if (!type || plansRef_ == LUA_NOREF) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, plansRef_);
    // lua_getfield needs a terminated string, which a view may not be; fullName provides one, and
    // the + 1 skips its dot.
    lua_getfield(L, -1, type->fullName.c_str() + 1);
    lua_remove(L, -2);
    return lua_istable(L, -1);
}

// Pushes one value in either case, an empty table while nothing is loaded.
void PbState::PushNames(lua_State* L) const {
    if (namesRef_ == LUA_NOREF) lua_newtable(L);
    else lua_rawgeti(L, LUA_REGISTRYINDEX, namesRef_);
}

} // namespace lua::modules::pb
