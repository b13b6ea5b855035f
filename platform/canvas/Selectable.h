#pragma once
#include "platform/canvas/Graphic.h"
#include "platform/core/Behaviour.h"

namespace engine::ui {

// Base of the UI controls the user operates.
class Selectable : public Behaviour {
public:
    bool interactable() const { return m_Interactable; }
    void set_interactable(bool on) { m_Interactable = on; }
    // The graphic that shows the control's state (may be null).
    Graphic* targetGraphic() const { return m_TargetGraphic.get(); }
    void set_targetGraphic(Graphic* g) { m_TargetGraphic = Handle<Graphic>(g); }
    // Whether the control accepts input now.
    virtual bool IsInteractable() const { return m_Interactable; }
    bool IsActive() const { return isActiveAndEnabled(); }

protected:
    bool m_Interactable = true;
    Handle<Graphic> m_TargetGraphic;
};

}  // namespace engine::ui
