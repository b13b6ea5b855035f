/*
 * Makes active copies of template objects through a Lua environment that is created at the first
 * copy and reused until the cloner dies.
 */
#include "pinball/recorder/TemplateCloner.h"

#include "platform/core/GameObject.h"
#include "platform/lua/Env.h"
#include "platform/lua/ObjectCloner.h"

namespace Corvina {

TemplateCloner::TemplateCloner() = default;

TemplateCloner::~TemplateCloner() {
    // Null when nothing was ever cloned.
    if (env_) env_->Dispose();
}

engine::GameObject* TemplateCloner::CloneUnder(engine::GameObject* tpl, engine::GameObject* parent) {
    if (!env_) env_ = lua::Env::Create();
    engine::GameObject* copy = lua::CloneGameObject(env_->L(), tpl, parent);
    copy->name = tpl->name;
    copy->SetActive(true);
    return copy;
}

}  // namespace Corvina
