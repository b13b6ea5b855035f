/*
 * Routes the mesh overload through the VertexHelper one, which modifiers must implement.
 */
#include "platform/canvas/MeshModifier.h"

#include "platform/canvas/VertexHelper.h"

namespace engine::ui {

void IMeshModifier::ModifyMesh(Mesh& mesh) {
    VertexHelper vh(mesh);
    ModifyMesh(vh);
    vh.FillMesh(mesh);
}

}  // namespace engine::ui
