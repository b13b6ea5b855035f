/*
 * Checks where glyph quads land once spacing is applied. Two tests hand a synthetic vertex stream
 * to ApplySpacing and compare the left edges with hand-computed ones; the last lets the engine
 * build a real text mesh and reads it back. The fixture's text supplies the string and anchor, so
 * these must be set before spacing runs.
 */
#include "ui/text/UITextSpacer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"

namespace Corvina {
namespace {

using engine::GameObject;
using engine::UIVertex;

// Six stream vertices of a glyph box from x0 to x1 (upper left first, upper right second).
void AddGlyph(std::vector<UIVertex>& s, float x0, float x1) {
    // Two triangles sharing the x0/x1 diagonal; Space relies on the first two entries being the
    // left and right edge.
    const float xs[6] = {x0, x1, x1, x1, x0, x0};
    for (float x : xs) {
        UIVertex v;
        v.position = {x, 0, 0};
        s.push_back(v);
    }
}

struct UITextSpacerTest : ::testing::Test {
    engine::TestEngine engine;
    engine::Canvas* canvas = GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    engine::ui::Text* text = nullptr;
    UITextSpacer* spacer = nullptr;
    void SetUp() override {
        GameObject* go = engine::CreateUIObject("label", canvas->gameObject());
        // The width of 100 puts the edges at -50 and 50, which the expected values below depend
        // on.
        engine::RectTransform::Ensure(go)->set_sizeDelta({100, 30});
        text = go->AddComponent<engine::ui::Text>();
        spacer = go->AddComponent<UITextSpacer>();
    }
    // Left edges of the quads after spacing a stream of boxes with the given widths.
    std::vector<float> Space(const std::vector<float>& widths) {
        std::vector<UIVertex> s;
        // The odd start and the gaps of 7 appear in no expected value, so leftover input positions
        // would show up as failures.
        float x = 123;
        for (float w : widths) AddGlyph(s, x, x + w), x += w + 7;
        spacer->ApplySpacing(s);
        std::vector<float> left;
        for (size_t q = 0; q < s.size(); q += 6) {
            left.push_back(s[q].position.x);
            EXPECT_EQ(s[q + 1].position.x - s[q].position.x, widths[q / 6]) << "a quad keeps its shape";
        }
        return left;
    }
};

TEST_F(UITextSpacerTest, AlignsTheSpacedLineByTheTextsAnchor) {
    spacer->textSpacing = 10;
    text->set_text("ab");
    // Both boxes span 20 + 10 + 30 = 60, so the line starts at -30 when centred, at -50 on the
    // left and at 50 - 60 = -10 on the right.
    struct Case {
        engine::TextAnchor anchor;
        std::vector<float> left;
    } cases[] = {
        {engine::TextAnchor::MiddleCenter, {-30, 0}},
        {engine::TextAnchor::UpperLeft, {-50, -20}},
        {engine::TextAnchor::LowerRight, {-10, 20}},
    };
    for (const Case& c : cases) {
        text->set_alignment(c.anchor);
        EXPECT_EQ(Space({20, 30}), c.left) << int(c.anchor);
    }
    text->set_alignment(static_cast<engine::TextAnchor>(9));
    std::vector<UIVertex> s;
    AddGlyph(s, 5, 25);
    spacer->ApplySpacing(s);
    EXPECT_EQ(s[0].position.x, 5) << "an unknown anchor changes nothing";
}

TEST_F(UITextSpacerTest, WrapMeasuresOnlyWhatFitsAndStillMovesEveryGlyph) {
    spacer->textSpacing = 10;
    text->set_alignment(engine::TextAnchor::MiddleCenter);
    text->set_text("abcd");
    spacer->horizontalWrapMode = engine::HorizontalWrapMode::Wrap;
    // 30 + 40 + 40 fits 100 only up to the second glyph: W = 70.
    EXPECT_EQ(Space({30, 30, 30, 30}), (std::vector<float>{-35, 5, 45, 85}));
    // Now all four count: 4 * 30 + 3 * 10 = 150, hence the start at -75.
    spacer->horizontalWrapMode = engine::HorizontalWrapMode::Overflow;
    EXPECT_EQ(Space({30, 30, 30, 30}), (std::vector<float>{-75, -35, 5, 45}));
    // The line feed has its own zero-width quad, which still advances by the spacing: 45 to 55.
    text->set_text("ab\ncd");
    EXPECT_EQ(Space({30, 30, 0, 30, 30}), (std::vector<float>{-35, 5, 45, 55, 95})) << "measured up to the line feed";
}

TEST_F(UITextSpacerTest, GlyphPositionsOfARealTextAtTwoSpacings) {
    text->set_fontSize(20);
    text->set_alignment(engine::TextAnchor::MiddleCenter);
    text->set_horizontalOverflow(engine::HorizontalWrapMode::Overflow);
    text->set_text("AVA");
    auto lefts = [&] {
        // The mesh is read only after a frame has run, so the second reading also needs
        // set_TextSpacing to cause a rebuild.
        engine.Frames(1);
        const engine::Mesh& m = text->canvasRenderer()->mesh();
        std::vector<float> out;
        for (size_t q = 0; q < m.vertices.size(); q += 6) out.push_back(std::round(m.vertices[q].x * 100) / 100);
        return out;
    };
    spacer->set_TextSpacing(0);
    EXPECT_EQ(lefts(), (std::vector<float>{-21, -7, 7}));
    // Each 14-wide glyph now advances by 20; the line grows from 42 to 54 and starts at -27,
    // leaving the middle glyph at -7.
    spacer->set_TextSpacing(6);
    EXPECT_EQ(lefts(), (std::vector<float>{-27, -7, 13}));
    EXPECT_EQ(spacer->TextSpacing(), 6);
}

}  // namespace
}  // namespace Corvina
