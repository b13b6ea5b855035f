/*
 * Numbers the request methods; the Lua enum table repeats these values.
 */
#pragma once
#include <cstdint>

namespace Corvina::NetworkEx {

enum class HttpMethod : int32_t { Get = 0, Post = 1, Head = 2, Put = 3, Delete = 4 };

}  // namespace Corvina::NetworkEx
