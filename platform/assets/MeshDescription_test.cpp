/*
 * Checks which mesh descriptions Parse accepts and which it refuses, and that CheckMeshDescription
 * names the asset in front of the reason. The refusals form a table that pairs a text with a
 * fragment of the expected message, so a case passes only when it fails for the intended reason.
 */
#include "platform/assets/MeshDescription.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(MeshDescriptionTest, ReadsStreamsAndSubMeshes) {
    std::string error;
    // A quad of two triangles uses every optional stream; the -0.5 shows that sign and fraction
    // survive.
    auto d = MeshDescription::Parse(R"({
        "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, -0.5]],
        "normals": [[0, 0, -1], [0, 0, -1], [0, 0, -1], [0, 0, -1]],
        "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
        "subMeshes": [[0, 1, 2], [2, 3, 0]]})", &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->vertices[3], Vector3(0, 1, -0.5f));
    EXPECT_EQ(d->normals.size(), 4u);
    EXPECT_EQ(d->uv[2], Vector2(1, 1));
    EXPECT_EQ(d->subMeshes, (std::vector<std::vector<int>>{{0, 1, 2}, {2, 3, 0}}));

    // The short form has no optional streams, and its flat list must come back as one sub-mesh.
    d = MeshDescription::Parse(R"({"vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0]], "triangles": [0, 1, 2]})", &error);
    ASSERT_TRUE(d) << error;
    EXPECT_TRUE(d->normals.empty() && d->uv.empty()) << "channels are optional in the description";
    EXPECT_EQ(d->subMeshes.size(), 1u);
}

TEST(MeshDescriptionTest, RefusesWhatWouldNotDrawOrWouldReadOutOfRange) {
    struct Case {
        const char* text;
        const char* reason;  // a part of the message
    };
    // Parse stops at the first fault, so the order of its checks decides which message a text
    // gets. The value 1e39 fits a double but not a float, and index 1 is one past the end of a
    // single vertex.
    const Case cases[] = {
        {R"([1, 2])", "not a JSON object"},
        {R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 0], "colors": []})", "unknown key \"colors\""},
        {R"({"triangles": []})", "\"vertices\" is missing"},
        {R"({"vertices": [[0, 0]], "triangles": []})", "array of 3 numbers"},
        {R"({"vertices": [[0, 0, "x"]], "triangles": []})", "finite numbers"},
        {R"({"vertices": [[0, 0, 1e39]], "triangles": []})", "finite numbers"},
        {R"({"vertices": [[0, 0, 0], [1, 0, 0]], "normals": [[0, 0, 1]], "triangles": []})", "one normal per vertex"},
        {R"({"vertices": [[0, 0, 0]], "uv": [[0, 0], [1, 1]], "triangles": []})", "one coordinate per vertex"},
        {R"({"vertices": [[0, 0, 0]]})", "either \"triangles\" or \"subMeshes\""},
        {R"({"vertices": [[0, 0, 0]], "triangles": [], "subMeshes": [[]]})", "either"},
        {R"({"vertices": [[0, 0, 0]], "triangles": [0, 0]})", "three indices per triangle"},
        {R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 1]})", "no vertex"},
        {R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, -1]})", "no vertex"},
        {R"({"vertices": [[0, 0, 0]], "subMeshes": []})", "non-empty array"},
        {R"({"vertices": [[0, 0, 0]], "subMeshes": [[0, 0, 0], [0, 0, 2]]})", "sub-mesh 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(MeshDescription::Parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    // An empty vertex list is accepted; the text fails because it has neither "triangles" nor
    // "subMeshes".
    EXPECT_FALSE(CheckMeshDescription("Assets/Dice/die.mesh", R"({"vertices": []})", &error));
    // With position 0, rfind can match only at the start, so this tests the prefix.
    EXPECT_EQ(error.rfind("mesh Assets/Dice/die.mesh: ", 0), 0u) << error;
}

}  // namespace
}  // namespace engine
