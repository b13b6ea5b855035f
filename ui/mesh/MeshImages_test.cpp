/*
 * Exercises mesh images by building graphics in the dice fixture, rebuilding them with Drawn and
 * comparing the resulting mesh, log or material. The cases cover the fit to the rect, the fallback
 * quad, refused meshes and the matrices handed to shaders. The fixture's log is shared by the loop
 * over bad meshes, so it is emptied before each one is drawn.
 */
#include <cmath>

#include "ui/mesh/DiceTestSupport.h"
#include "ui/mesh/ImageMesh.h"

namespace Corvina {
namespace {

using engine::Vector3;
using engine::Vector4;

struct MeshImagesTest : testing::DiceFixture {
    // Sets the sprite as well as the mesh, since a graphic without a sprite would draw the plain
    // quad. A null mesh is allowed and leads to that same quad. The colour's 0.5 green channel is
    // expected as byte 128 in the drawn vertices.
    ImageMesh* MeshImage(float w, float h, std::shared_ptr<engine::Mesh> mesh) {
        auto* g = Make<ImageMesh>(w, h);
        g->m_Mesh = std::move(mesh);
        g->set_sprite(sprite);
        g->set_color(engine::Color(1, 0.5f, 0, 1));
        return g;
    }
};

TEST_F(MeshImagesTest, TheMeshIsFittedToTheRectWidthByItsLargestExtent) {
    struct Case {
        Vector3 bounds, meshScale;
        float fit;  // expected s
    };
    const Case cases[] = {
        {{2, 1, 0.5f}, {1, 1, 1}, 100},   // its width fills 200
        {{1, 1, 4}, {1, 1, 1}, 50},       // deeper than wide: the depth decides
        {{1, 8, 1}, {1, 1, 1}, 25},       // tall: may overflow the rect's height
        {{2, 1, 0.5f}, {1, -1, 1}, 100},  // mirrored vertically, same fit
    };
    for (const Case& c : cases) {
        auto mesh = BoxMesh(c.bounds);
        // 200 / 2, 200 / 4 and 200 / 8 are exact in floating point, so plain equality is enough
        // here.
        EXPECT_EQ(MeshImageBase::FitScale(*mesh, 200), c.fit);
        auto* g = MeshImage(200, 80, mesh);
        g->m_MeshScale = c.meshScale;
        const engine::Mesh& m = Drawn(g);
        ASSERT_EQ(m.vertexCount(), 4);
        for (int i = 0; i < 4; ++i) {
            const Vector3 v = mesh->vertices[i];
            EXPECT_EQ(m.vertices[i], Vector3(v.x * c.meshScale.x * c.fit, v.y * c.meshScale.y * c.fit, v.z * c.meshScale.z * c.fit))
                << "vertex " << i << ": mesh origin at the pivot, no offset";
            EXPECT_EQ(m.normals[i], mesh->normals[i]) << "normals are not scaled";
            EXPECT_EQ(m.uvs[0][i], mesh->uvs[0][i]);
            EXPECT_EQ(m.tangents[i], Vector4(0, 0, 0, 0));
            EXPECT_EQ(m.colors32[i], engine::Color32(255, 128, 0, 255));
        }
        EXPECT_EQ(m.triangles, mesh->triangles);
    }
}

TEST_F(MeshImagesTest, WithoutMeshOrSpriteThePlainQuadIsDrawn) {
    // Built without the helper, because the helper always sets a sprite.
    auto* noSprite = Make<ImageMesh>(200, 80);
    noSprite->m_Mesh = BoxMesh({1, 1, 1});
    auto* noMesh = MeshImage(200, 80, nullptr);
    for (ImageMesh* g : {noSprite, noMesh}) {
        const engine::Mesh& m = Drawn(g);
        testing::ExpectQuads(m, {{0, 0, 200, 80, 0, 0, 1, 1}});
    }
}

TEST_F(MeshImagesTest, MeshesOutsideTheModelDrawNothingAndAreReportedOnce) {
    struct Case {
        const char* what;
        void (*spoil)(engine::Mesh&);
        const char* logged;
    };
    // Fault reports only the first broken rule, so each entry must leave the rules checked before
    // its own intact. Index 9, for example, is out of range only because the mesh has fewer than
    // ten vertices, while the list still comes in threes.
    const Case cases[] = {
        {"no normals", [](engine::Mesh& m) { m.normals.clear(); }, "no normal"},
        {"no texture coordinates", [](engine::Mesh& m) { m.uvs[0].pop_back(); }, "no texture coordinate"},
        {"broken triangle list", [](engine::Mesh& m) { m.triangles.pop_back(); }, "not in threes"},
        {"index out of range", [](engine::Mesh& m) { m.triangles[1] = 9; }, "does not have"},
        {"no extent", [](engine::Mesh& m) {
             // Collapsing the vertices is not enough: the check reads bounds.size, which changes
             // only once the bounds are recalculated.
             for (auto& v : m.vertices) v = Vector3(1, 1, 1);
             m.RecalculateBounds();
         }, "no extent"},
    };
    for (const Case& c : cases) {
        auto mesh = BoxMesh({1, 1, 1});
        c.spoil(*mesh);
        auto* g = MeshImage(200, 80, mesh);
        logged.clear();
        EXPECT_EQ(Drawn(g).vertexCount(), 0) << c.what;
        // Requests a second rebuild of the same bad mesh. The fault text equals the one kept in
        // meshFault_, so the log must still hold one entry afterwards.
        g->SetAllDirty();
        EXPECT_EQ(Drawn(g).vertexCount(), 0) << c.what;
        ASSERT_EQ(logged.size(), 1u) << c.what;
        EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
        // With start position 0, rfind can match only at the beginning, so the message must open
        // with the label given to the base constructor.
        EXPECT_EQ(logged[0].rfind("ImageMesh: ", 0), 0u) << logged[0];
    }
}

TEST_F(MeshImagesTest, TheModifiedMatrixGoesOnlyIntoTheGraphicsOwnMaterial) {
    // No material is assigned, so ownMaterial() is null and the scale matrix must not turn up in
    // the default material.
    auto* shared = MeshImage(200, 80, BoxMesh({1, 1, 1}));
    shared->m_ModifiedMatrix = engine::Matrix4x4::Scale({2, 2, 2});
    Drawn(shared);
    EXPECT_EQ(engine::ui::Graphic::defaultGraphicMaterial()->GetMatrix("_ModifiedMatrix"), engine::Matrix4x4::zero())
        << "the canvas system's default material is shared by every graphic";

    // The counterpart: once a material is assigned, the same kind of write must arrive in it.
    auto* own = MeshImage(200, 80, BoxMesh({1, 1, 1}));
    own->set_material(std::make_shared<engine::Material>(engine::Shader::Create("Custom/UI/Mesh")));
    own->m_ModifiedMatrix = engine::Matrix4x4::Scale({2, 2, 2});
    Drawn(own);
    EXPECT_EQ(own->assignedMaterial()->GetMatrix(ImageMesh::s_modifiedId()), own->m_ModifiedMatrix);
}

TEST_F(MeshImagesTest, ADieHandsTheShaderItsPlacement) {
    DicesCtrller* table = Table();
    // The offsets of table (30, 40) and die (10, 20) keep their matrices apart, so handing over
    // the wrong one would fail the comparisons below.
    table->transform()->localPosition = {30, 40, 0};
    ImageDice* d = Die(table, {10, 20, 0});
    d->rectTransform()->set_sizeDelta({120, 90});
    Drawn(d);
    EXPECT_EQ(d->curRadius, 120);
    const engine::Matrix4x4 parent = table->transform()->localToWorldMatrix();
    EXPECT_EQ(d->assignedMaterial()->GetMatrix("objectToWorld"), parent);
    // Read right to left: from the die's local space to world, then from world into the canvas's
    // local space. objectToWorld above is instead the parent's matrix alone.
    const engine::Matrix4x4 M = canvas->transform()->worldToLocalMatrix() * d->transform()->localToWorldMatrix();
    EXPECT_EQ(d->assignedMaterial()->GetMatrix("diceLocalToCanvasLocal"), M);
    EXPECT_EQ(d->assignedMaterial()->GetMatrix("diceLocalToCanvasLocalInverse"), M.inverse());
}

}  // namespace
}  // namespace Corvina
