#pragma once
#include <cstdint>

namespace Corvina::UI {

// How ScaleToParent fits a rectangle into its parent: cover it or fit inside it.
enum class MatchMode : int32_t { Expand = 0, Shrink = 1 };

}  // namespace Corvina::UI
