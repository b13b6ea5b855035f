#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <google/protobuf/descriptor.pb.h>

#include "platform/lua/modules/PbOptions.h"
#include "platform/lua/modules/PbSchema.h"

struct lua_State;

namespace lua::modules::pb {

// What one Lua state's "pb" module knows: the loaded files, the schema built
// from them, the Lua table of interned names the decoder uses, the encoder's
// plans of the types, and the options.
class PbState {
public:
    PbState() = default;
    PbState(const PbState&) = delete;
    PbState& operator=(const PbState&) = delete;

    // Adds the files of a serialized FileDescriptorSet (replacing files of the
    // same name) and rebuilds the schema. On failure nothing changes and error says why.
    bool Load(lua_State* L, const char* data, size_t size, std::string& error);
    // Forgets every file and type.
    void Clear(lua_State* L);
    // Hides one message or enum type until a later load defines it again.
    void ClearType(std::string_view name);

    // Lookups by name, with or without the leading dot; null when unknown.
    const PbType* FindType(std::string_view name) const;
    const PbEnum* FindEnum(std::string_view name) const;
    bool Hidden(std::string_view fullNameWithDot) const;

    // The schema, kept alive by the caller while it works on it (may be null).
    std::shared_ptr<const PbSchema> Schema() const { return schema_; }
    // Pushes the names table that goes with Schema().
    void PushNames(lua_State* L) const;
    // Pushes the encoder's plan of a visible type (see PushPlans); false when unknown.
    bool PushPlan(lua_State* L, std::string_view name) const;

    PbOptions options;

private:
    // Types a newly loaded file defines are visible again.
    void Unhide(const google::protobuf::FileDescriptorProto& file);

    std::map<std::string, google::protobuf::FileDescriptorProto> files_;
    std::shared_ptr<const PbSchema> schema_;
    int namesRef_ = -1; // LUA_NOREF
    int plansRef_ = -1;
    std::set<std::string, std::less<>> hidden_; // full names without the dot
};

} // namespace lua::modules::pb
