/*
 * Runs the five expose functions of the layout helpers on one registry.
 */
#include "ui/layout/RegisterLua.h"

namespace Corvina {

void RegisterUiLayoutLua(lua::Registry& r) {
    ExposeUISortingOrder(r);
    ExposeAspectFitters(r);
    ExposeUIButtonClickScale(r);
    ExposeLongPressButton(r);
    ExposeUIButtonAnim(r);
}

}  // namespace Corvina
