#pragma once
#include "animation/controllers/IndexList.h"
#include "platform/core/Object.h"

namespace Corvina {

class AnimationCtrllerBase;

// The registry's slot list of controllers; a destroyed controller reads as empty.
class IndexListACB : public IndexList<engine::Handle<AnimationCtrllerBase>> {
public:
    using IndexList::IndexList;
};

}  // namespace Corvina
