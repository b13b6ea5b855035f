#pragma once
#include "platform/canvas/Graphic.h"

namespace engine::ui {

// A graphic that masks may clip. No mask component exists yet, so masking
// changes nothing drawn; the flag is kept for the graphics built on it.
class MaskableGraphic : public Graphic {
public:
    bool maskable() const { return m_Maskable; }
    // Stores and requests a material rebuild when changed.
    void set_maskable(bool on);
    // True when this graphic is itself a mask's graphic.
    bool isMaskingGraphic = false;

protected:
    bool m_Maskable = true;
};

}  // namespace engine::ui
