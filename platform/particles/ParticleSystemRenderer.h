#pragma once
#include "platform/core/Behaviour.h"

namespace engine {

// The particle system's own renderer. It draws nothing here (there is no scene
// renderer); what it decides is whether the system is seen: the player loop steps
// only systems whose renderer is enabled, so a system drawn by someone else (a
// canvas) with its renderer off advances only when that owner simulates it.
class ParticleSystemRenderer final : public Behaviour {};

}  // namespace engine
