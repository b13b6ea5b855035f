/*
 * The boot steps that SlotsGameManager::Update goes through in this order.
 */
#pragma once
#include <cstdint>

namespace Corvina {

enum class GameState : int32_t { Prepare = 0, Loading = 1, LuaLoading = 2 };

}  // namespace Corvina
