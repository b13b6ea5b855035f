/*
 * An unchanged maskable flag returns early and requests no material rebuild.
 */
#include "platform/canvas/MaskableGraphic.h"

namespace engine::ui {

void MaskableGraphic::set_maskable(bool on) {
    if (m_Maskable == on) return;
    m_Maskable = on;
    SetMaterialDirty();
}

}  // namespace engine::ui
