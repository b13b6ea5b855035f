#pragma once

namespace Corvina {

// Draw order of a canvas particle renderer's particles.
enum class ParticleSortType { None = 0, Asc = 1, Desc = 2 };

}  // namespace Corvina
