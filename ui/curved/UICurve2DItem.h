#pragma once
#include <vector>

#include "platform/canvas/BaseMeshEffect.h"
#include "platform/canvas/UIVertex.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

namespace Corvina {

// A mesh effect that bends any graphic's mesh like the reel it sits on: every
// triangle is cut into horizontal strips pixelVertical high and every vertex moved
// sideways by its distance from the reference line (offsetY above the reference
// object), to the power angleFactor (held within 1..6). Everything is recomputed
// on each rebuild of the graphic; suits items rebuilt rarely. Main thread only.
class UICurve2DItem : public engine::ui::BaseMeshEffect {
public:
    // Public fields, set by the editor, Lua or SetParentTransform.
    engine::Vector3 parentPos;  // the reference object in the graphic's parent space
    int pixelVertical = 10;     // strip height; never below 4 once used
    int offsetX = 0, offsetY = 0;
    float angle = 0, depth = 0;
    int angleFactor = 2;

    // Asks the graphic on the same object for new vertices.
    void Refresh();
    // Takes trans as the reference (and the bend of its curved skeleton graphic, if any), then Refresh.
    void SetParentTransform(engine::Transform* trans);
    engine::Transform* parentTransform() const { return _parentTrans.get(); }

    // Cuts and bends the graphic's mesh (nothing while inactive).
    void ModifyMesh(engine::ui::VertexHelper& vh) override;
    using BaseMeshEffect::ModifyMesh;

private:
    engine::Handle<engine::Transform> _parentTrans;
};

}  // namespace Corvina
