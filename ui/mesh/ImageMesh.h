#pragma once
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "ui/mesh/MeshImageBase.h"

namespace Corvina {

// A plain mesh image: the mesh fitted to the rect width, "_ModifiedMatrix" written
// into its own material when the material is updated.
class ImageMesh : public MeshImageBase {
public:
    ImageMesh();

    // The shader property id of "_ModifiedMatrix", taken once per process.
    static int s_modifiedId();
    // Kept for the Lua game; nothing in the host reads them.
    static std::shared_ptr<engine::Object>& clearDepthCB();
    static std::vector<engine::Handle<engine::Camera>>& cameraCB();
    // Kept for the Lua game: does nothing.
    static void UpdateCB(engine::Camera*) {}

    SpriteAtlasTracking& atlasTracking() const override;
    static SpriteAtlasTracking& Tracking();

protected:
    void UpdateMaterialStep() override;
};

}  // namespace Corvina
