/*
 * Turns a posed skeleton into flat vertex and index lists in two passes over the draw order: the
 * first counts, so that each buffer grows at most once, and the second writes. Bone world
 * transforms must be current before the call, since vertices are placed with them as they stand.
 */
#include "platform/skeleton/MeshGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/skeleton/Skeleton.h"

namespace engine::skeleton {

namespace {
// Clamps first, so a colour product above 1 saturates instead of overflowing the byte. In the
// default rounding mode 0.5 gives 127.5, which rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Changes the size and not just the capacity, because Generate writes by index. A smaller mesh
// leaves old entries at the end.
template <class T>
void Reserve(std::vector<T>& v, size_t n) {
    if (v.size() < n) v.resize(n);
}
}  // namespace

void MeshGenerator::Generate(const Skeleton& skeleton, float scale, SkeletonMesh& out,
                             const ModifyVerticesFn* modifyVertices) {
    // These counts must match what the second pass writes, or it would index past the buffers; a
    // new attachment type needs both passes extended.
    size_t vertices = 0, indices = 0;
    for (int s : skeleton.drawOrder()) {
        const Attachment* a = skeleton.slots()[static_cast<size_t>(s)].attachment;
        if (!a) continue;
        if (a->type == AttachmentType::Region) {
            vertices += 4;
            indices += 6;
        } else {
            auto* m = static_cast<const MeshAttachment*>(a);
            vertices += m->vertices.size() / 2;
            indices += m->triangles.size();
        }
    }
    Reserve(out.positions, vertices);
    Reserve(out.uvs, vertices);
    Reserve(out.colors, vertices);
    Reserve(out.triangles, indices);

    size_t v = 0, t = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto put = [&](const Bone& bone, float lx, float ly, float u, float uv, Color32 c) {
        const float x = (bone.a * lx + bone.b * ly + bone.worldX) * scale;
        const float y = (bone.c * lx + bone.d * ly + bone.worldY) * scale;
        // The first vertex seeds the box, since starting from the zeros would pull the origin into
        // it. With no vertices the bounds stay zero.
        if (v == 0) minX = maxX = x, minY = maxY = y;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        out.positions[v] = Vector3(x, y, 0);
        out.uvs[v] = Vector2(u, uv);
        out.colors[v] = c;
        ++v;
    };
    const Color& k = skeleton.color;
    for (int s : skeleton.drawOrder()) {
        const Slot& slot = skeleton.slots()[static_cast<size_t>(s)];
        const Attachment* a = slot.attachment;
        if (!a) continue;
        const Bone& bone = skeleton.bones()[static_cast<size_t>(slot.bone)];
        const Color32 c(Byte(k.r * slot.color.r * a->color.r), Byte(k.g * slot.color.g * a->color.g),
                        Byte(k.b * slot.color.b * a->color.b), Byte(k.a * slot.color.a * a->color.a));
        // Attachment indices start at the attachment's own first vertex, so base shifts them: a
        // quad placed after 4 vertices gets 4, 5, 6, 6, 7, 4.
        const int base = static_cast<int>(v);
        if (a->type == AttachmentType::Region) {
            auto* r = static_cast<const RegionAttachment*>(a);
            for (int i = 0; i < 8; i += 2) put(bone, r->offset[i], r->offset[i + 1], r->uvs[i], r->uvs[i + 1], c);
            const int quad[6] = {0, 1, 2, 2, 3, 0};
            for (int q : quad) out.triangles[t++] = base + q;
        } else {
            auto* m = static_cast<const MeshAttachment*>(a);
            for (size_t i = 0; i + 1 < m->vertices.size(); i += 2)
                put(bone, m->vertices[i], m->vertices[i + 1], m->uvs[i], m->uvs[i + 1], c);
            for (uint16_t tri : m->triangles) out.triangles[t++] = base + tri;
        }
    }
    out.vertexCount = static_cast<int>(v);
    out.triangleIndexCount = static_cast<int>(t);
    out.boundsMin = Vector3(minX, minY, 0);
    out.boundsMax = Vector3(maxX, maxY, 0);
    // Positions left by an earlier, larger mesh would otherwise still be visible to the hook,
    // which gets the padding too.
    std::fill(out.positions.begin() + static_cast<std::ptrdiff_t>(v), out.positions.end(), Vector3(0, 0, 0));
    if (modifyVertices && *modifyVertices) (*modifyVertices)(out.positions);
}

}  // namespace engine::skeleton
