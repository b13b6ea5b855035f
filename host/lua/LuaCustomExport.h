#pragma once
#include <array>
#include <string_view>

namespace Corvina {

// The tweening library's types that the Lua binding exposes, in the binding's order.
// Read when the wrappers are generated; nothing reads it at run time.
class LuaCustomExport {
public:
    static constexpr std::array<std::string_view, 23> tweenLuaExportList = {
        "Tween.AutoPlay", "Tween.AxisConstraint", "Tween.Ease", "Tween.LogBehaviour", "Tween.LoopType",
        "Tween.PathMode", "Tween.PathType", "Tween.RotateMode", "Tween.ScrambleMode", "Tween.TweenType",
        "Tween.UpdateType", "Tween.Tweens", "Tween.VirtualTween", "Tween.EaseFactory", "Tween.Tweener",
        "Tween.Tween", "Tween.Sequence", "Tween.TweenParams", "Tween.SequenceableBase", "Tween.TweenCallback",
        "Tween.TweenControlExtensions", "Tween.TweenSettingsExtensions", "Tween.ShortcutExtensions",
    };
};

}  // namespace Corvina
