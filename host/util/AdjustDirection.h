#pragma once
#include <cstdint>

namespace Corvina::UI {

// Which side of a rectangle a size rule uses.
enum class AdjustDirection : int32_t { Auto = 0, Width = 1, Height = 2 };

}  // namespace Corvina::UI
