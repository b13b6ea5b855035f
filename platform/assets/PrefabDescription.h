#pragma once
// The readable prefab description (docs/prefab.md): one root object with its
// transform or rect transform, its components by exposed class name with their
// serialized fields by m_ name, and its children. Parsed and checked for structure
// here, without the binding (the packer checks descriptions with it); PrefabAsset
// compiles it against the exposed classes.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

namespace engine {

// A fault in a prefab description or its instance; the message names the prefab,
// the object path and the field.
struct PrefabError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PrefabDescription {
public:
    struct Field {
        std::string name;
        const rapidjson::Value* value;  // into the description's document
    };
    struct Component {
        std::string type;  // exposed full class name, "Engine.UI.Image"
        std::string id;    // empty: not referenced
        bool enabled = true;
        std::vector<Field> fields;  // in description order
    };
    struct Object {
        std::string name;
        std::string path;  // "Root/Child/Leaf", for messages
        std::string id;
        bool active = true;
        bool rect = false;               // has a rect transform
        std::vector<Field> transform;    // the transform block's values
        std::vector<Component> components;
        int parent = -1;                 // index into objects(), -1 for the root
    };

    // Parses text; throws PrefabError naming assetPath and what is wrong (invalid JSON,
    // nesting deeper than 64, a missing name, a misshapen block, a duplicate id, a
    // reference {"ref": id} to no id of this prefab).
    static std::unique_ptr<PrefabDescription> Parse(std::string_view assetPath, std::string_view text);

    const std::string& assetPath() const { return assetPath_; }
    // Depth first, parents before children; objects()[0] is the root.
    const std::vector<Object>& objects() const { return objects_; }

private:
    PrefabDescription() = default;
    std::string assetPath_;
    rapidjson::Document doc_;
    std::vector<Object> objects_;
};

// The packer's check: false with a reason when text is no valid prefab description.
bool CheckPrefabDescription(std::string_view assetPath, std::string_view text, std::string* error);

}  // namespace engine
