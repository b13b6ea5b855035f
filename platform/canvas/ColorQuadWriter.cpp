/*
 * Appends flat quads to a VertexHelper, from two corners or from four points, and single vertices
 * without triangles.
 */
#include "platform/canvas/ColorQuadWriter.h"

#include "platform/canvas/Graphic.h"
#include "platform/canvas/VertexHelper.h"

namespace engine::ui {

void ColorQuadWriter::AddCornerQuad(VertexHelper& vh, Vector2 posMin, Vector2 posMax, Color32 c, Vector2 uvMin,
                                    Vector2 uvMax) {
    // Taken before the vertices are added, so the indices point at the new ones: with 8 present,
    // the triangles are (8, 9, 10) and (10, 11, 8).
    const int v = vh.currentVertCount();
    vh.AddVert(Vector3{posMin.x, posMin.y, 0.0f}, c, uvMin);
    vh.AddVert(Vector3{posMin.x, posMax.y, 0.0f}, c, Vector2{uvMin.x, uvMax.y});
    vh.AddVert(Vector3{posMax.x, posMax.y, 0.0f}, c, uvMax);
    vh.AddVert(Vector3{posMax.x, posMin.y, 0.0f}, c, Vector2{uvMax.x, uvMin.y});
    vh.AddTriangle(v, v + 1, v + 2);
    vh.AddTriangle(v + 2, v + 3, v);
}

void ColorQuadWriter::AddPointQuad(VertexHelper& vh, const Vector3 (&pos)[4], Color32 c, const Vector3 (&uv)[4]) {
    const int v = vh.currentVertCount();
    // The points must run in order around the outline, because the two triangles share the edge
    // from the first to the third.
    for (int i = 0; i < 4; ++i) vh.AddVert(Vector3{pos[i].x, pos[i].y, 0.0f}, c, Vector2{uv[i].x, uv[i].y});
    vh.AddTriangle(v, v + 1, v + 2);
    vh.AddTriangle(v + 2, v + 3, v);
}

void ColorQuadWriter::AddMeshVertex(VertexHelper& vh, Vector2 pos, Vector2 uv) {
    vh.AddVert(Vector3{pos.x, pos.y, 0.0f}, graphic_.color32(), uv);
}

}  // namespace engine::ui
