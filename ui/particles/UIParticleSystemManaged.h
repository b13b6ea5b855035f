#pragma once
#include "ui/particles/UIParticleSystem.h"

namespace Corvina {

// The canvas particle renderer for an outside driver: the engine does not call its
// steps; whoever animates it calls update() every frame and lateUpdate() late in
// every frame. A Custom simulation space is placed as World.
class UIParticleSystemManaged final : public UIParticleSystem {
protected:
    bool engineDriven() const override { return false; }
    bool customSpaceAsWorld() const override { return true; }
};

}  // namespace Corvina
