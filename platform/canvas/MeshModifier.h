#pragma once
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine::ui {

class VertexHelper;

// A component that changes a graphic's mesh after the graphic filled it. Every
// modifier on the graphic's object is called, in component order; a modifier
// that is disabled decides itself to do nothing.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
    // The legacy path hands over the finished mesh; by default it is edited
    // through a VertexHelper and written back.
    virtual void ModifyMesh(Mesh& mesh);
};

// A component that replaces the material a graphic renders with (masks, effects).
class IMaterialModifier {
public:
    virtual ~IMaterialModifier() = default;
    virtual std::shared_ptr<Material> GetModifiedMaterial(std::shared_ptr<Material> baseMaterial) = 0;
};

}  // namespace engine::ui
