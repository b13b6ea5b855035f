#pragma once

namespace Corvina {

// Installs what the game's art brings for the soft masks and shader effects, as
// CPU stand-ins: the built-in programs of the shaders they name (with the
// properties and keywords each declares) and the generator material under the
// built-in resource "SDFSoftMask/SDFGenerator". Idempotent; main thread.
void InstallEffectShaderPrograms();

}  // namespace Corvina
