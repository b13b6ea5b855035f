#include "platform/canvas/VertexHelper.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace engine::ui {
namespace {

TEST(VertexHelperChannels, UnusedChannelsStayEmptyAndUsedOnesKeepTheirBits) {
    VertexHelper vh;
    const Vector4 minusZero{std::bit_cast<float>(0x80000000u), 0, 0, 0};
    vh.AddVert(Vector3{0, 0, 0}, Color32{1, 2, 3, 4}, Vector4{});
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
    VertexHelper back(m);
    back.FillMesh(m);
    EXPECT_EQ(m.uvs[1].size(), 3u);
    vh.FillMesh(m);
    ASSERT_EQ(m.uvs[3].size(), 3u);
    EXPECT_EQ(m.uvs[3][2], Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.uvs[3][0], Vector4());
}

}  // namespace
}  // namespace engine::ui
