#pragma once
#include <memory>

namespace engine { class GameObject; }
namespace lua { class Env; }

namespace Corvina {

// Copies a template object (a ball or a peg kept inactive in the board) under a
// parent, active, as the engine's Instantiate does. Keeps one private Lua
// environment for the copies (they go through the binding's fields), made on first
// use and closed with the cloner.
class TemplateCloner {
public:
    TemplateCloner();
    ~TemplateCloner();
    TemplateCloner(const TemplateCloner&) = delete;
    TemplateCloner& operator=(const TemplateCloner&) = delete;

    // The copy, named as the template, at the template's local values. Throws when
    // a component of the template cannot be copied.
    engine::GameObject* CloneUnder(engine::GameObject* tpl, engine::GameObject* parent);

private:
    std::shared_ptr<lua::Env> env_;
};

}  // namespace Corvina
