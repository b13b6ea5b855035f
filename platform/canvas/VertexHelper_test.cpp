/*
 * Checks how the vertex lists treat channels that hold only defaults, by filling meshes and
 * comparing sizes and raw bits. One test takes the lazy channels through appending, reading back,
 * overwriting and a round trip through a mesh. The other covers the bulk append of positions and
 * UV0, with colours missing, added afterwards or partly present.
 */
#include "platform/canvas/VertexHelper.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace engine::ui {
namespace {

TEST(VertexHelperChannels, UnusedChannelsStayEmptyAndUsedOnesKeepTheirBits) {
    VertexHelper vh;
    // Compares equal to zero with ==, so only a bitwise comparison sees that it is not the
    // default.
    const Vector4 minusZero{std::bit_cast<float>(0x80000000u), 0, 0, 0};
    vh.AddVert(Vector3{0, 0, 0}, Color32{1, 2, 3, 4}, Vector4{});
    // The second of three vertices fills UV1: the first must be backfilled and the third padded,
    // which gives the size of 3 expected below.
    vh.AddVert(Vector3{1, 0, 0}, Color32{1, 2, 3, 4}, Vector4{}, minusZero, Vector3{0, 0, -1}, Vector4{1, 0, 0, -1});
    vh.AddVert(Vector3{2, 0, 0}, Color32{1, 2, 3, 4}, Vector4{});
    Mesh m;
    vh.FillMesh(m);
    EXPECT_TRUE(m.normals.empty());
    EXPECT_TRUE(m.uvs[2].empty());
    ASSERT_EQ(m.uvs[1].size(), 3u) << "a -0 pattern is not the default";
    EXPECT_EQ(std::bit_cast<uint32_t>(m.uvs[1][1].x), 0x80000000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(m.uvs[1][0].x), 0u);

    // Reading back and overwriting go through the defaults.
    UIVertex v;
    vh.PopulateUIVertex(v, 2);
    EXPECT_EQ(v.normal, Vector3(0, 0, -1));
    v.uv3 = Vector4{1, 2, 3, 4};
    vh.SetUIVertex(v, 2);
    // back holds its own copies of the streams, so it can write into the very mesh it was built
    // from.
    VertexHelper back(m);
    back.FillMesh(m);
    EXPECT_EQ(m.uvs[1].size(), 3u);
    vh.FillMesh(m);
    ASSERT_EQ(m.uvs[3].size(), 3u);
    EXPECT_EQ(m.uvs[3][2], Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.uvs[3][0], Vector4());
}

TEST(VertexHelperChannels, PositionUv0StreamWritesOnlyThoseAndOneIndexPerVertex) {
    std::vector<UIVertex> stream(3);
    // A NaN never equals itself, so its survival is checked on the bits.
    const float nanPattern = std::bit_cast<float>(0x7fc01234u);
    for (int i = 0; i < 3; ++i) {
        stream[i].position = Vector3(float(i), 1, 0);
        stream[i].uv0 = Vector4(0.5f, float(i), 2, nanPattern);
        stream[i].uv1 = Vector4(9, 9, 9, 9);
        stream[i].color = Color32{9, 9, 9, 9};
        stream[i].normal = Vector3(1, 0, 0);
    }
    VertexHelper vh;
    vh.AddUIVertexTriangleStreamPIUV0(nullptr);
    EXPECT_EQ(vh.currentVertCount(), 0);
    vh.AddUIVertexTriangleStreamPIUV0(&stream);
    EXPECT_EQ(vh.indices(), (std::vector<int>{0, 1, 2}));
    Mesh m;
    vh.FillMesh(m);
    EXPECT_EQ(m.vertices[2], Vector3(2, 1, 0));
    EXPECT_EQ(std::bit_cast<uint32_t>(m.uvs[0][1].w), 0x7fc01234u);
    EXPECT_TRUE(m.colors32.empty());
    EXPECT_TRUE(m.uvs[1].empty());
    EXPECT_TRUE(m.normals.empty());
    UIVertex v;
    vh.PopulateUIVertex(v, 1);
    EXPECT_EQ(v.color, (Color32{255, 255, 255, 255})) << "a vertex without colour reads white";

    // Colours come afterwards, channel by channel.
    vh.AddColors(Color32{10, 20, 30, 40}, 3);
    vh.FillMesh(m);
    EXPECT_EQ(m.colors32, std::vector<Color32>(3, Color32{10, 20, 30, 40}));

    // Appending after full vertices keeps the used lazy channels in step.
    VertexHelper mixed;
    // This vertex has a non-default UV1 and so fills that channel; the bulk append must then add
    // three zeros, making 1 + 3 = 4 entries.
    mixed.AddVert(stream[0]);
    mixed.AddUIVertexTriangleStreamPIUV0(&stream);
    EXPECT_EQ(mixed.indices(), (std::vector<int>{1, 2, 3}));
    mixed.FillMesh(m);
    ASSERT_EQ(m.uvs[1].size(), 4u);
    EXPECT_EQ(m.uvs[1][3], Vector4());
    // Only the first vertex has a colour; the stream's own colours are ignored and the other three
    // become white.
    EXPECT_EQ(m.colors32[3], (Color32{255, 255, 255, 255}));
}

}  // namespace
}  // namespace engine::ui
