#pragma once

namespace engine {

// A component that repairs or prepares its serialized fields: instantiating a prefab
// and cloning an object call OnAfterDeserialize once every field of the new instance
// is set (before Awake); cloning calls OnBeforeSerialize on the original first.
class ISerializationCallbackReceiver {
public:
    virtual ~ISerializationCallbackReceiver() = default;
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};

}  // namespace engine
