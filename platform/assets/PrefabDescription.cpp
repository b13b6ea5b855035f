/*
 * Turns the JSON text of a prefab into a flat, depth-first list of objects and throws PrefabError
 * at the first structural fault. Parse loads the text into the document that the result owns, then
 * a parser walks that document, appending objects to the result while it gathers ids and
 * references on the side. References are checked only after the walk, because one may name an
 * object that comes later. Field values point into the JSON document instead of being copied, so
 * they live only as long as the description.
 */
#include "platform/assets/PrefabDescription.h"

#include <set>

#include "platform/core/JsonParse.h"

namespace engine {

namespace {

// Prefab trees and their values nest far less deeply than outside JSON in general.
constexpr size_t kMaxDepth = 64;

// Serves a single parse: ids_ and refs_ grow during the walk and are never cleared, so a second
// Root on the same instance would still hold the ids of the first.
class Parser {
public:
    Parser(std::string_view path, std::vector<PrefabDescription::Object>& out) : path_(path), out_(out) {}

    void Root(const rapidjson::Value& v) {
        ObjectAt(v, -1, "");
        for (const auto& [where, id] : refs_)
            if (!ids_.count(id)) Fail(where, "reference to \"" + id + "\", which no object or component of this prefab has");
    }

private:
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw PrefabError("prefab " + path_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    // Returns an empty string when the key is absent, so an explicit empty id is refused: the two
    // could not be told apart later. Objects and components share one id set, so a component can't
    // reuse an object's id.
    std::string Id(const rapidjson::Value& v, const std::string& where) {
        auto it = v.FindMember("id");
        if (it == v.MemberEnd()) return {};
        if (!it->value.IsString() || it->value.GetStringLength() == 0) Fail(where, "\"id\" must be a non-empty string");
        std::string id = it->value.GetString();
        if (!ids_.insert(id).second) Fail(where, "id \"" + id + "\" is used twice");
        return id;
    }

    // A missing key means true, the same as the defaults of active and enabled.
    bool Flag(const rapidjson::Value& v, const char* key, const std::string& where) {
        auto it = v.FindMember(key);
        if (it == v.MemberEnd()) return true;
        if (!it->value.IsBool()) Fail(where, std::string("\"") + key + "\" must be true or false");
        return it->value.GetBool();
    }

    // Values keep their JSON; references are collected to check once every id is known.
    void CollectRefs(const rapidjson::Value& v, const std::string& where) {
        // An object with a "ref" member counts as a reference wherever it stands inside a value,
        // so it must hold nothing else. {"ref": "a"} records a, while {"ref": "a", "x": 1} is
        // refused.
        if (v.IsObject()) {
            auto r = v.FindMember("ref");
            if (r != v.MemberEnd()) {
                if (!r->value.IsString() || v.MemberCount() != 1) Fail(where, "a reference is {\"ref\": \"<id>\"}");
                refs_.emplace_back(where, r->value.GetString());
                return;
            }
            // Nested values keep the path of the outermost field, so a message names the field but
            // not the position inside it.
            for (const auto& m : v.GetObject()) CollectRefs(m.value, where);
        } else if (v.IsArray()) {
            for (const auto& e : v.GetArray()) CollectRefs(e, where);
        }
    }

    std::vector<PrefabDescription::Field> Fields(const rapidjson::Value& block, const std::string& where) {
        if (!block.IsObject()) Fail(where, "must be an object of field values");
        std::vector<PrefabDescription::Field> out;
        for (const auto& m : block.GetObject()) {
            std::string name(m.name.GetString(), m.name.GetStringLength());
            // For a root named Root, a bad value under x in its transform block is reported at
            // "object Root: transform.x".
            CollectRefs(m.value, where + "." + name);
            // The pointer stays valid because the walk only reads the document, which the
            // description keeps together with its objects.
            out.push_back({name, &m.value});
        }
        return out;
    }

    // Checks one object, appends it, then recurses into its children. A root A with children B and
    // D, where B holds C, gives the order A, B, C, D with parent indices -1, 0, 1, 0.
    void ObjectAt(const rapidjson::Value& v, int parent, const std::string& parentPath) {
        std::string where = parentPath.empty() ? "the root object" : "a child of " + parentPath;
        if (!v.IsObject()) Fail(where, "is not an object");
        auto n = v.FindMember("name");
        if (n == v.MemberEnd() || !n->value.IsString()) Fail(where, "has no \"name\"");
        PrefabDescription::Object o;
        o.name = n->value.GetString();
        o.path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
        where = "object " + o.path;
        // A misspelt key fails here instead of being silently ignored.
        for (const auto& m : v.GetObject()) {
            std::string k = m.name.GetString();
            static const std::set<std::string> known = {"name", "id", "active", "transform", "rectTransform",
                                                        "components", "children"};
            if (!known.count(k)) Fail(where, "unknown key \"" + k + "\"");
        }
        o.id = Id(v, where);
        o.active = Flag(v, "active", where);
        o.parent = parent;
        auto t = v.FindMember("transform");
        auto rt = v.FindMember("rectTransform");
        if (t != v.MemberEnd() && rt != v.MemberEnd()) Fail(where, "has both \"transform\" and \"rectTransform\"");
        // With neither block present the transform list stays empty and rect stays false.
        if (rt != v.MemberEnd()) {
            o.rect = true;
            o.transform = Fields(rt->value, where + ": rectTransform");
        } else if (t != v.MemberEnd()) {
            o.transform = Fields(t->value, where + ": transform");
        }
        auto cs = v.FindMember("components");
        if (cs != v.MemberEnd()) {
            if (!cs->value.IsArray()) Fail(where, "\"components\" must be an array");
            for (const auto& c : cs->value.GetArray()) o.components.push_back(ComponentAt(c, where));
        }
        // The move below empties o, so its path is copied first. Children get the index and not a
        // reference, because their own appends can reallocate the vector.
        std::string path = o.path;
        int self = static_cast<int>(out_.size());
        out_.push_back(std::move(o));
        auto ch = v.FindMember("children");
        if (ch != v.MemberEnd()) {
            if (!ch->value.IsArray()) Fail(where, "\"children\" must be an array");
            for (const auto& c : ch->value.GetArray()) ObjectAt(c, self, path);
        }
    }

    // Accepts any non-empty string as the type; whether such a class exists is not checked here.
    PrefabDescription::Component ComponentAt(const rapidjson::Value& v, const std::string& where) {
        if (!v.IsObject()) Fail(where, "a component is not an object");
        auto t = v.FindMember("type");
        if (t == v.MemberEnd() || !t->value.IsString() || t->value.GetStringLength() == 0)
            Fail(where, "a component has no \"type\"");
        PrefabDescription::Component c;
        c.type = t->value.GetString();
        std::string at = where + ": " + c.type;
        for (const auto& m : v.GetObject()) {
            std::string k = m.name.GetString();
            if (k != "type" && k != "id" && k != "enabled" && k != "fields") Fail(at, "unknown key \"" + k + "\"");
        }
        c.id = Id(v, at);
        c.enabled = Flag(v, "enabled", at);
        auto f = v.FindMember("fields");
        if (f != v.MemberEnd()) c.fields = Fields(f->value, at);
        return c;
    }

    std::string path_;
    std::vector<PrefabDescription::Object>& out_;
    std::set<std::string> ids_;
    std::vector<std::pair<std::string, std::string>> refs_;  // where, id
};

}  // namespace

std::unique_ptr<PrefabDescription> PrefabDescription::Parse(std::string_view assetPath, std::string_view text) {
    std::unique_ptr<PrefabDescription> d(new PrefabDescription());
    d->assetPath_ = assetPath;
    // ParseJson returns an empty string on success. The depth limit also bounds the recursion in
    // ObjectAt and CollectRefs, which have none of their own.
    std::string why = ParseJson(text, d->doc_, kMaxDepth);
    if (!why.empty()) throw PrefabError("prefab " + d->assetPath_ + ": description is not valid JSON: " + why);
    if (!d->doc_.IsObject()) throw PrefabError("prefab " + d->assetPath_ + ": description is not a JSON object");
    // Objects are written straight into the description. If the walk throws, d destroys the
    // half-filled result and the caller gets nothing.
    Parser(d->assetPath_, d->objects_).Root(d->doc_);
    return d;
}

// Runs the whole parse and drops the result, so it accepts exactly what Parse accepts. Only
// PrefabError turns into false; other exceptions, such as std::bad_alloc, pass through. The error
// string may be null and is left untouched on success.
bool CheckPrefabDescription(std::string_view assetPath, std::string_view text, std::string* error) {
    try {
        PrefabDescription::Parse(assetPath, text);
        return true;
    } catch (const PrefabError& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace engine
