#pragma once
#include "platform/core/Behaviour.h"

namespace Extensions {

// A marker component without fields or behaviour (scenes place it on blit targets).
class ScratchRTBlit : public engine::Behaviour {};

}  // namespace Extensions
