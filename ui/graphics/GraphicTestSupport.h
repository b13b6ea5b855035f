#pragma once
// Shared fixture of the graphics tests: a canvas, sprites over small textures and
// readers for the mesh a graphic handed its canvas renderer.
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/TestPrinters.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteAtlasManager.h"

namespace Corvina::testing {

// One quad as the writers lay it out: lower-left corner, upper-right corner and
// the texture corners of those two vertices.
struct QuadRow {
    float x0, y0, x1, y1, u0, v0, u1, v1;
};

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// A copy of a mesh's streams (meshes themselves are engine objects, not copied).
struct MeshCopy {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Color32> colors32;
    std::array<std::vector<engine::Vector4>, 4> uvs;
    std::vector<int> triangles;
    int vertexCount() const { return static_cast<int>(vertices.size()); }
};
inline MeshCopy Copy(const engine::Mesh& m) { return {m.vertices, m.colors32, m.uvs, m.triangles}; }

struct GraphicFixture : ::testing::Test {
    engine::TestEngine engine;
    engine::Canvas* canvas = nullptr;
    GraphicFixture() {
        engine::SpriteAtlasManager::ResetForTests();
        canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    }
    ~GraphicFixture() override { engine::SpriteAtlasManager::ResetForTests(); }

    // A graphic of type G on a new object, its rectangle (0, 0, w, h) (pivot at the lower left).
    template <class G>
    G* Make(float w, float h, const char* name = "g") {
        engine::GameObject* go = engine::CreateUIObject(name, canvas->gameObject());
        engine::RectTransform* rt = engine::RectTransform::Ensure(go);
        rt->set_sizeDelta({w, h});
        rt->set_pivot({0, 0});
        return go->AddComponent<G>();
    }
    // A sprite over rect of a size x size texture, pixels per unit 100.
    static std::shared_ptr<engine::Sprite> SpriteOf(int size, engine::Rect rect, engine::Vector4 border = {},
                                                    bool packed = false) {
        engine::Sprite::Desc d;
        d.texture = std::make_shared<engine::Texture2D>(size, size);
        d.rect = rect;
        d.border = border;
        d.packed = packed;
        return engine::Sprite::Create(std::move(d));
    }
    // Rebuilds what is dirty and returns g's mesh.
    template <class G>
    const engine::Mesh& Drawn(G* g) {
        engine::Canvas::ForceUpdateCanvases();
        return g->canvasRenderer()->mesh();
    }
};

// Checks mesh holds exactly rows as corner quads (4 vertices each, in order), the
// texture coordinate in UV0.xy, and the quad indices v, v+1, v+2, v+2, v+3, v.
inline void ExpectQuads(const engine::Mesh& m, const std::vector<QuadRow>& rows, float tol = 0.0f) {
    ASSERT_EQ(m.vertices.size(), rows.size() * 4);
    ASSERT_EQ(m.triangles.size(), rows.size() * 6);
    auto near = [&](float a, float b) { return tol == 0.0f ? a == b : std::abs(a - b) <= tol; };
    for (size_t q = 0; q < rows.size(); ++q) {
        const QuadRow& r = rows[q];
        const float xs[4] = {r.x0, r.x0, r.x1, r.x1}, ys[4] = {r.y0, r.y1, r.y1, r.y0};
        const float us[4] = {r.u0, r.u0, r.u1, r.u1}, vs[4] = {r.v0, r.v1, r.v1, r.v0};
        for (int k = 0; k < 4; ++k) {
            const size_t i = q * 4 + k;
            EXPECT_TRUE(near(m.vertices[i].x, xs[k]) && near(m.vertices[i].y, ys[k]) && m.vertices[i].z == 0.0f)
                << "quad " << q << " vertex " << k << " at (" << m.vertices[i].x << ", " << m.vertices[i].y << ")";
            EXPECT_TRUE(near(m.uvs[0][i].x, us[k]) && near(m.uvs[0][i].y, vs[k]))
                << "quad " << q << " vertex " << k << " uv (" << m.uvs[0][i].x << ", " << m.uvs[0][i].y << ")";
        }
        const int v = static_cast<int>(q * 4);
        const std::vector<int> idx(m.triangles.begin() + q * 6, m.triangles.begin() + q * 6 + 6);
        EXPECT_EQ(idx, (std::vector<int>{v, v + 1, v + 2, v + 2, v + 3, v})) << "quad " << q;
    }
}

}  // namespace Corvina::testing
