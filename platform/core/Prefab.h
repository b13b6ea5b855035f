#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Object.h"

namespace engine {

class GameObject;

// A template object: instantiating it builds a fresh hierarchy under a parent.
class Prefab : public Object {
public:
    using Builder = std::function<GameObject*(GameObject* parent)>;
    explicit Prefab(std::string n, Builder b) : build_(std::move(b)) { name = std::move(n); }
    // Builds a new instance under parent (null = scene root). Never null unless the builder fails.
    virtual GameObject* Instantiate(GameObject* parent = nullptr) const;

protected:
    explicit Prefab(std::string n) { name = std::move(n); }

private:
    Builder build_;
};

}  // namespace engine
