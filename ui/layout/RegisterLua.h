#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes the layout, sorting and press helpers: UISortingOrderController,
// UISortingOrderItem, Corvina.UI.ResizeUtility, Corvina.UI.ScaleByParent,
// Corvina.UI.ScaleToParent, Corvina.UI.MatchMode, UIButtonClickScale,
// LongPressButton, UIButtonAnim. Call once per process, after the canvas.
void RegisterUiLayoutLua(lua::Registry& r);

void ExposeUISortingOrder(lua::Registry& r);
void ExposeAspectFitters(lua::Registry& r);
void ExposeUIButtonClickScale(lua::Registry& r);
void ExposeLongPressButton(lua::Registry& r);
void ExposeUIButtonAnim(lua::Registry& r);

}  // namespace Corvina
